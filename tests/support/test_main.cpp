// The main of every test program. The pack's programs run as administrator
// for the switch test, from wherever the tester unpacked them, and start the
// program from there: like the program, they take no library from that
// folder. Like the program too, they say they are DPI-aware before they make
// a window. A test then sees its own windows and the program's in the
// screen's own pixels, at 125 % and 150 % as well. Otherwise Windows would
// stretch the test's own windows and translate the coordinates of the
// program's.
// Where the run stands for Windows 7 (nested_jobs.h), a second job is
// refused in every test, also after a test that put the system's functions
// back.
#include <gtest/gtest.h>
#include <windows.h>

#include "nested_jobs.h"
#include "platform/library_search.h"

namespace {

class NestedJobsRefused : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { RefuseNestedJobs(); }
};

}  // namespace

int main(int argc, char** argv) {
  NarrowLibrarySearch();
  SetProcessDPIAware();
  testing::InitGoogleTest(&argc, argv);
  if (RefuseNestedJobsWhereAsked()) {
    testing::UnitTest::GetInstance()->listeners().Append(new NestedJobsRefused);
  }
  return RUN_ALL_TESTS();
}
