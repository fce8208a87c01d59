// The test pack's runner, started by 运行测试.cmd: it runs every test of the
// pack's test programs in a process of its own, one after the other, shows
// each one's result as it comes, and writes the report 测试报告.txt (UTF-8
// with a byte-order mark, which Notepad reads on any Windows) and each
// test's XML result, output and evidence in test-results. It reads the
// registry and changes nothing outside the pack's folder and %TEMP%.
// Exit codes:
//   1  a check failed, a file could not be written, or the run was broken
//      off or could not begin;
//   2  another run goes on (运行测试.cmd then ends with 1 and no "pause":
//      the runner has waited);
//   0  otherwise.
// Any other code, or 1 where the run left its report unfinished, means that
// the runner was ended from outside (Task Manager ends a program with the
// code it chooses, 1 among them): 运行测试.cmd starts it again as
// "run_test_pack.exe --ended-with CODE" for any code but 0, which then
// brings the minimised console back and says so, and ends with 1 after its
// "pause".
// Double-clicked itself, with a console of its own, the runner waits for a
// key at the end as 运行测试.cmd's "pause" does.
//
// Every path is UTF-16, and long (\\?\) where a file is written: the pack
// may lie in a folder that the ANSI code page cannot spell, or deep enough
// to pass MAX_PATH. The runner is compiled with UTF-8 texts: the report is
// UTF-8 whatever the PC's code pages are.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

#include "nested_jobs.h"
#include "pack/pack_rules.h"
#include "pack/runner_checks.h"
#include "pack/runner_console.h"
#include "pack/runner_folder.h"
#include "pack/runner_pc_facts.h"
#include "pack/runner_report.h"
#include "pack/runner_state.h"
#include "pack/runner_texts.h"
#include "pack/runner_unexpected_end.h"
#include "paths.h"
#include "platform/library_search.h"
#include "process_tree.h"
#include "short_names.h"

namespace {

// To 运行测试.cmd: the runner has said why it did not run and given the
// tester time to read it, so no "pause" follows.
constexpr int kRefusedAndShown = 2;

int StopBeforeTheChecks(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Say(line);
  BringBackConsole();
  ForgetPressedKeys();
  return 1;
}

// This window must not stand over the windows of the run that goes on: it
// minimises itself and waits there, its words on the screen and in its
// title, until that run has ended, the tester closes it or presses a key in
// it.
int RefuseASecondRun(const std::string& why, const std::function<bool()>& ended) {
  Say(why + "。");
  Say("这次不运行，也不动任何文件，不挡那一次的检查；那一次照常进行。请等它的控制台窗口显示汇总，"
      "不要同时运行两次。双击本身动了鼠标：正赶上一项用鼠标或键盘的检查时，那一项可能失败，"
      "报告会写明挡住它的窗口；那样请在汇总出来后再运行一次。");
  Say("A test run is already going on this PC: this one does not run. This window stays "
      "minimised out of its way and closes when that run ends; you may also close it.");
  Say("这个窗口已经最小化，不挡那一次的检查；那一次结束时它自己关闭，也可以把它关掉。");
  GetOutOfTheWay("NetworkSwitcher 测试包：" + why.substr(0, why.find("（")) + "，这次没有运行");
  WaitForAKey(INFINITE, ended);
  return kRefusedAndShown;
}

int Run(PackRun* run) {
  WatchConsoleEvents();
  run->started = LocalTimeText();
  Say("NetworkSwitcher " NETWORKSWITCHER_VERSION " 测试包");
  if (!TakeThePc(run)) {
    return RefuseASecondRun("这台电脑上已经有一次测试在运行（也许是另一个文件夹里的测试包）",
                            [run] { return RunLockFreed(*run); });
  }
  const DWORD lockError = TakeTheFolder(run);
  if (lockError == ERROR_SHARING_VIOLATION) {
    const std::wstring lock = run->root + kLockName;
    return RefuseASecondRun(
        "这个文件夹里已经有一次测试在运行（在另一个用户登录的会话里）：" + Utf8(run->root),
        [lock] { return !ExistsAt(lock); });
  }
  if (lockError != ERROR_SUCCESS) {
    return StopBeforeTheChecks(
        {"写不进测试包的文件夹：" + Utf8(run->root) + "（错误 " + Decimal(lockError) + "）",
         kNowhereToWrite});
  }
  Say("测试时请不要使用鼠标和键盘：窗口检查要用到它们。这个窗口会先最小化，检查完后回来。");
  run->facts = PcFacts();
  for (const std::string& fact : run->facts) Say("  " + fact);
  if (GetACP() != 936) Say(CodePageWarning(GetACP()));
  // The programs' paths before anything is removed, the results' folder
  // once it is made: a path is looked up where it exists.
  const std::vector<PackedProgram> packed =
      ParsePackList(ReadFileAt(run->tests + L"pack-tests.txt"));
  std::vector<std::wstring> programs;
  for (const PackedProgram& program : packed)
    programs.push_back(run->tests + Wide(program.program));
  std::string unusable = UnusablePath(programs);
  std::vector<std::string> unprepared;
  if (unusable.empty()) unprepared = PrepareResults(*run);
  if (!unprepared.empty()) return StopBeforeTheChecks(unprepared);
  if (unusable.empty()) unusable = UnusablePath({run->results});
  if (!unusable.empty()) return StopBeforeTheChecks(UnusablePathWords(unusable));
  RemoveLeftCopies(*run);
  ReadKeptSwitchNotice(run);
  WriteUnfinishedReport(run, run->checks.size());
  RequestSwitchTest(*run);
  ListChecks(run, packed);
  Say("共 " + Decimal(static_cast<unsigned long>(run->checks.size())) + " 项检查。");
  MinimiseConsole();
  for (std::size_t k = 0; k < run->checks.size() && !RunInterrupted(); ++k) {
    WriteUnfinishedReport(run, k);
    RunOne(run, k);
  }
  RemoveLeftCopies(*run);
  BringBackConsole();
  const int result = Finish(*run);
  ForgetPressedKeys();
  return result;
}

// The command line's arguments after the program, in UTF-16.
std::vector<std::wstring> Arguments() {
  int count = 0;
  wchar_t** given = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> arguments;
  for (int k = 1; given != nullptr && k < count; ++k) arguments.push_back(given[k]);
  LocalFree(given);
  return arguments;
}

}  // namespace

int main() {
  const std::vector<std::wstring> arguments = Arguments();
  if (arguments.size() == 2 && arguments[0] == L"--ended-with") {
    return TellTheUnexpectedEnd(arguments[1]);
  }
  // Where the pack's own proof stands for Windows 7 or a volume without
  // short names; nothing otherwise.
  RefuseNestedJobsWhereAsked();
  KeepNoShortNamesWhereAsked();
  // Ended by Task Manager while it starts a test program, it takes that
  // program along.
  JoinJobEndingWithThisProcess();
  // Run as administrator for the switch test, from a folder the tester
  // downloaded into: no library may come from there.
  NarrowLibrarySearch();
  // Before anything starts: a check that crashes a program on purpose must
  // not bring up Windows Error Reporting's box, which would hold the crashed
  // program until someone answers it. Children inherit the mode.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  const bool ownConsole = ConsoleIsOwn();
  PackRun run;
  run.tests = ThisProgramsFolder();
  run.root = FullPathOf(run.tests + L"..\\");
  run.results = run.root + L"test-results\\";
  const int result = Run(&run);
  // As 运行测试.cmd's "pause" does, or the window would close unread. A
  // refused start has waited already.
  if (ownConsole && result != kRefusedAndShown) {
    Say("");
    Say("请按任意键关闭这个窗口。");
    WaitForAKey(INFINITE);
  }
  return result;
}
