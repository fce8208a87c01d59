// What the test prefixes do with a program that crashes: no crash dialog
// holds it until the test's time limit. Run captured, a console program's
// output holds Wine's backtrace. (The heap's checks are tested through
// tools/wine-run itself, wine-run-heap-test.sh: what Wine says of them goes
// to the test's own error stream, not to the program's output.)
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "paths.h"
#include "process.h"

namespace {

TEST(TestPrefix, ACrashEndsTheProgramAtOnceWithItsExceptionCodeAndBacktrace) {
  const CapturedRun run =
      RunCaptured("\"" + FixtureFolder() + "misbehaving_program.exe\" crash", 60000);
  ASSERT_TRUE(run.finished) << "still running after a minute: a crash dialog?\n" << run.output;
  EXPECT_EQ(run.exitCode, static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION));
  EXPECT_EQ(run.output.rfind("started\r\n", 0), 0u) << run.output;
  EXPECT_NE(run.output.find("Backtrace:"), std::string::npos) << run.output;
}

}  // namespace
