#include "pack/runner_unexpected_end.h"

#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "pack/runner_console.h"
#include "pack/runner_state.h"
#include "pack/runner_texts.h"
#include "paths.h"
#include "platform/scoped_handle.h"
#include "process_tree.h"

namespace {

// When the process that started this one began (运行测试.cmd's cmd.exe,
// which waits for it), as a FILETIME's count; 0 where it cannot be read.
ULONGLONG ParentStarted() {
  DWORD parent = 0;
  for (const PROCESSENTRY32W& entry : RunningProcesses()) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  const ScopedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parent));
  FILETIME created, exited, kernel, user;
  if (!process || !GetProcessTimes(process.Get(), &created, &exited, &kernel, &user)) return 0;
  return (static_cast<ULONGLONG>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

ULONGLONG LastWritten(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!GetFileAttributesExW(ExtendedPath(path).c_str(), GetFileExInfoStandard, &data)) return 0;
  return (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
         data.ftLastWriteTime.dwLowDateTime;
}

// Whether the report is the unfinished one that a run started by this
// 运行测试.cmd left: a run that ends by itself has replaced it.
bool UnfinishedSinceTheCmdStarted(const std::wstring& report) {
  const std::string text = ReadFileAt(report);
  const bool unfinished =
      text.substr(0, text.find('\r')).find("测试报告（未完成）") != std::string::npos;
  const ULONGLONG cmdStarted = ParentStarted();
  return unfinished && cmdStarted != 0 && LastWritten(report) >= cmdStarted;
}

}  // namespace

// 运行测试.cmd's words after the runner ended with `code` (as cmd gives
// it, in decimal), where it was ended from outside: the console it had
// minimised is brought back, and the tester pointed to the report that run
// left. Task Manager and taskkill /f may end it with 1, the runner's own
// code for a failed check: 1 is told only where the run left its report
// unfinished.
int TellTheUnexpectedEnd(const std::wstring& code) {
  const long value = std::wcstol(code.c_str(), nullptr, 10);
  const std::wstring root = FullPathOf(ThisProgramsFolder() + L"..\\");
  const bool unfinished = UnfinishedSinceTheCmdStarted(root + Wide(kReportName));
  if (value == 1 && !unfinished) return 1;
  BringBackConsole();
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%08lX", static_cast<unsigned long>(value));
  Say("");
  Say("！！！测试程序 run_test_pack.exe 意外结束了（退出码 " + Utf8(code) + "，" + hex +
      "）：它也许在任务管理器里被结束了。这次运行没有做完。");
  Say(unfinished ? std::string("“") + kReportName +
                       "”是这次没有写完的报告“测试报告（未完成）”："
                       "它写着这次停在哪一项；停在切换测试时，请照它说的把网络连接改回来。"
                 : std::string("这次运行还没有写报告。"));
  Say("请再运行一次“运行测试.cmd”，等这个窗口显示汇总。");
  Say("The test runner ended unexpectedly (exit code " + Utf8(code) +
      "): this run is unfinished. See the unfinished report and run the .cmd file again.");
  return 1;
}
