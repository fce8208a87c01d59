// The main of every test program. The pack's programs run as administrator
// for the switch test, from wherever the tester unpacked them, and start the
// program from there: like the program, they take no library from that
// folder.
#include <gtest/gtest.h>

#include "platform/library_search.h"

int main(int argc, char** argv) {
  NarrowLibrarySearch();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
