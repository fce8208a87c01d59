// The main of every test program. The pack's programs run as administrator
// for the switch test, from wherever the tester unpacked them, and start the
// program from there: like the program, they take no library from that
// folder. Like the program too, they say they are DPI-aware before they make
// a window: a test then sees the windows it makes, and the program's, in the
// screen's own pixels at 125 % and 150 % as well, where Windows would
// otherwise stretch the one and translate the coordinates of the other.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/library_search.h"

int main(int argc, char** argv) {
  NarrowLibrarySearch();
  SetProcessDPIAware();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
