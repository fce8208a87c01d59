#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "exec/capture_rules.h"
#include "exec/wait_arithmetic.h"

namespace {

using namespace std::string_literals;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int32_t kMaxAmount = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinAmount = std::numeric_limits<std::int32_t>::min();

TEST(WaitUnits, NamedUnitsAndAnyOtherCodeAsItsOwnMultiplier) {
  struct Case {
    std::int64_t code, multiplier;
  };
  const Case cases[] = {{0, 1},     {1, 1000},  {2, 60000},         {3, 3600000},
                        {4, 4},     {250, 250}, {-1, -1},           {kMax, kMax},
                        {-7, -7}};
  for (const Case& c : cases) EXPECT_EQ(WaitUnitMultiplier(c.code), c.multiplier) << c.code;
}

TEST(WaitDueTime, RelativeHundredNanosecondIntervalsClampedToTheRange) {
  struct Case {
    std::int32_t amount;
    std::int64_t unit, due;
  };
  const Case cases[] = {
      {1, 0, -10000},             // the runner's one millisecond
      {2000, 0, -20000000},
      {1, 1, -10000000},
      {1, 2, -600000000},
      {1, 3, -36000000000},
      {0, 0, 0},
      {-1, 0, 10000},             // a point in time long past: ends at once
      {-1, 3, 36000000000},
      {3, -5, 150000},            // a negative unit code is its own multiplier too
      {kMaxAmount, 1, -21474836470000000},
      {kMaxAmount, 3, kMin},      // 7.7e19 is beyond the range: the longest relative wait
      {kMaxAmount, kMax, kMin},
      {kMinAmount, kMax, kMax},   // the far end of absolute time
      {kMinAmount, -kMax, kMin},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PumpingDueTime(c.amount, c.unit), c.due) << c.amount << " x " << c.unit;
  }
}

TEST(Interpreter, CmdOnTheNtFamilyCommandComOnEveryOtherPlatform) {
  struct Case {
    unsigned long platformId;
    const char* line;
  };
  const Case cases[] = {
      // No AutoRun commands first, and no delayed expansion of "!" whatever
      // the registry says: that only a Windows PC shows (Wine's cmd.exe reads
      // neither setting), so the line itself is pinned.
      {2, "cmd.exe /d /v:off /c netsh interface show interface"},
      {0, "command.com /c netsh interface show interface"},   // Win32s
      {1, "command.com /c netsh interface show interface"},   // Windows 95/98/Me
      {3, "command.com /c netsh interface show interface"},
      {0xFFFFFFFF, "command.com /c netsh interface show interface"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(InterpreterCommandLine(c.platformId, "netsh interface show interface"), c.line);
  }
  EXPECT_EQ(InterpreterCommandLine(2, ""), "cmd.exe /d /v:off /c ");
  EXPECT_EQ(InterpreterCommandLine(2, "a \"%x%\" & b"), "cmd.exe /d /v:off /c a \"%x%\" & b");
}

TEST(Interpreter, StartedByItsFullPathInTheSystemDirectory) {
  EXPECT_EQ(InterpreterPath("C:\\Windows\\system32", 2), "C:\\Windows\\system32\\cmd.exe");
  EXPECT_EQ(InterpreterPath("C:\\WINDOWS\\SYSTEM\\", 1), "C:\\WINDOWS\\SYSTEM\\command.com");
  EXPECT_EQ(InterpreterPath("", 2), "");
}

TEST(OutputChunk, EndsAtTheFirstZeroByte) {
  struct Case {
    std::string bytes, text;
  };
  const Case cases[] = {
      {"\r\n", "\r\n"},
      {"abc", "abc"},
      {"ab\0cd"s, "ab"},
      {"\0abc"s, ""},
      {"abc\0"s, "abc"},
      {"\xB3\xC9\xB9\xA6", "\xB3\xC9\xB9\xA6"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChunkText(c.bytes.data(), c.bytes.size()), c.text) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
