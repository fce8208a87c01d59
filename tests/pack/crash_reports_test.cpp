// The checks that crash a program on purpose must not wait on a person. On
// Windows a crash goes to Windows Error Reporting, whose "已停止工作" box
// holds the process until someone closes it, unless the process's error mode
// has SEM_NOGPFAULTERRORBOX. The pack's runner sets that mode, with
// SEM_FAILCRITICALERRORS, before it starts anything, and gtest sets both in
// every test program as it starts its tests; Windows hands a process's error
// mode down to the processes it starts: so a program that a test starts, the
// one that crashes, has it too.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "evidence.h"
#include "paths.h"
#include "process.h"

namespace {

std::string ModeText(UINT mode) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", mode);
  return text;
}

TEST(CrashReports, AProgramThatATestStartsInheritsTheErrorModeWithoutTheFaultBox) {
  const CapturedRun run =
      RunCaptured("\"" + FixtureFolder() + "faulting_window.exe\" error-mode", 20000);
  ASSERT_TRUE(run.finished) << run.output;
  ASSERT_EQ(run.exitCode, 0u) << run.output;
  const std::string::size_type said = run.output.find("error mode: 0x");
  ASSERT_NE(said, std::string::npos) << run.output;
  const UINT started = static_cast<UINT>(std::strtoul(run.output.c_str() + said + 14, nullptr, 16));
  RecordEvidence("error mode of the test program: " + ModeText(GetErrorMode()) +
                 "; of a program it started: " + ModeText(started));

  if (RunningUnderWine()) {
    GTEST_SKIP() << "Wine 不把错误模式传给子进程，也不理会它：这里读到的模式说明不了 Windows "
                    "上的情况（读到的已记录）";
  }
  EXPECT_EQ(started & SEM_NOGPFAULTERRORBOX, static_cast<UINT>(SEM_NOGPFAULTERRORBOX))
      << "启动的程序没有 SEM_NOGPFAULTERRORBOX：故意崩溃的检查会弹出“已停止工作”框并停在那里";
  EXPECT_EQ(started & SEM_FAILCRITICALERRORS, static_cast<UINT>(SEM_FAILCRITICALERRORS))
      << "启动的程序没有 SEM_FAILCRITICALERRORS：严重错误会弹框等人处理";
}

}  // namespace
