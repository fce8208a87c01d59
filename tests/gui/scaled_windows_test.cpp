// The window tests once more where the program is given 120 and 144 dots per
// inch: Windows 7's 125 % (its windows' own scaling, "XP style") and what
// Windows 10 and 11 give a program declared DPI-aware at 125 % and 150 %.
// Wine reads the figure as a program starts, so each run sets it for the
// test programs it starts and gives the earlier one back; nothing else runs
// meanwhile.
#include <gtest/gtest.h>
#include <windows.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "paths.h"
#include "process.h"
#include "wine_settings.h"

namespace {

struct ScaledRun {
  DWORD dpi;
  const char* program;
  const char* suite;
};

constexpr ScaledRun kRuns[] = {
    {120, "main_window_tests.exe", "MainWindowTest"},
    {120, "settings_window_tests.exe", "SettingsWindowTest"},
    {144, "main_window_tests.exe", "MainWindowTest"},
    {144, "settings_window_tests.exe", "SettingsWindowTest"},
};

// The names of the suite's tests, as gtest lists them: the suite's name
// ending in a period, then each test indented by two blanks.
std::vector<std::string> TestsOf(const std::string& listing, const std::string& suite) {
  std::vector<std::string> names;
  std::istringstream lines(listing);
  std::string line;
  bool inSuite = false;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("  ", 0) == 0) {
      if (inSuite) names.push_back(suite + "." + line.substr(2));
    } else {
      inSuite = line == suite + ".";
    }
  }
  return names;
}

void PrintTo(const ScaledRun& run, std::ostream* out) {
  *out << run.suite << " at " << run.dpi << " DPI";
}

class WindowTestsAtAScale : public testing::TestWithParam<ScaledRun> {};

// Each test in a process of its own, as ctest runs them.
TEST_P(WindowTestsAtAScale, PassOneByOne) {
  const ScaledRun& run = GetParam();
  const ScopedScreenDpi scale(run.dpi);
  ASSERT_TRUE(scale.Made());
  const ScopedEnvironment asked("NETWORKSWITCHER_TEST_DPI", std::to_string(run.dpi));
  const std::string program = "\"" + AnsiPathOf(ThisProgramsFolder()) + run.program + "\"";
  const CapturedRun listed =
      RunCaptured(program + " --gtest_list_tests --gtest_filter=" + run.suite + ".*", 20000);
  ASSERT_TRUE(listed.finished && listed.exitCode == 0) << listed.output;
  const std::vector<std::string> tests = TestsOf(listed.output, run.suite);
  ASSERT_GT(tests.size(), 5u) << listed.output;
  for (const std::string& test : tests) {
    const CapturedRun one = RunCaptured(program + " --gtest_filter=" + test, 30000);
    EXPECT_TRUE(one.finished && one.exitCode == 0) << test << ":\n" << one.output;
    // It ran, and did not skip.
    EXPECT_NE(one.output.find("[  PASSED  ] 1 test."), std::string::npos) << one.output;
  }
}

INSTANTIATE_TEST_SUITE_P(, WindowTestsAtAScale, testing::ValuesIn(kRuns),
                         [](const testing::TestParamInfo<ScaledRun>& info) {
                           return std::string(info.param.suite) + "At" +
                                  std::to_string(info.param.dpi) + "Dpi";
                         });

}  // namespace
