#include "pack/runner_checks.h"

#include <windows.h>

#include <cwchar>

#include "pack/runner_console.h"
#include "pack/runner_folder.h"
#include "pack/runner_texts.h"
#include "pack/test_output.h"
#include "paths.h"
#include "process.h"

namespace {

// Longer than the switch test's own waits together (two steps, the end of
// the program, the commands that put the connections back), so that it is
// never ended before it has put them back.
constexpr DWORD kTestTimeoutMs = 420000;
constexpr char kSwitchTestSuite[] = "SwitchOnThisPc.";
constexpr char kEarlierSwitchCheckName[] = "TestPack.NoConnectionLeftChangedByAnEarlierSwitchTest";
constexpr char kOwnCheckName[] = "TestPack.LeavesNoProcessOfItsOwnRunning";

// A failure of the runner's own on top of what the test said.
void AddFailure(TestOutcome* result, const std::string& what) {
  result->outcome = Outcome::Failed;
  result->reason += (result->reason.empty() ? "" : "\n") + what;
}

std::wstring TestCommand(const PackRun& run, const std::string& program,
                         const std::wstring& arguments) {
  return L"\"" + StartablePath(run.tests + Wide(program)) + L"\" " + arguments;
}

std::string NotStarted(const std::wstring& program, DWORD error) {
  return "测试程序启动不了：" + Utf8(program) + "（错误 " + Decimal(error) + "）";
}

// A file of an earlier run that could not be removed would pass for this
// run's.
std::string LeftFromEarlier(const std::vector<std::wstring>& files) {
  std::string left;
  for (const std::wstring& file : files) {
    if (ExistsAt(file)) left += "上一次的结果删不掉：" + Utf8(file) + "\n";
  }
  return left;
}

void RunTest(PackRun* run, std::size_t k) {
  Check& check = run->checks[k];
  const std::wstring stem = run->results + Stem(k);
  const std::wstring evidence = stem + L".evidence.txt";
  const std::wstring notice = stem + L".notice.txt";
  const std::wstring xml = stem + L".xml";
  const std::wstring log = stem + L".log";
  const std::string earlier = LeftFromEarlier({evidence, notice, xml, log});
  SetEnvironmentVariableW(L"NETWORKSWITCHER_EVIDENCE", evidence.c_str());
  SetEnvironmentVariableW(L"NETWORKSWITCHER_TESTER_NOTICE", notice.c_str());
  // gtest writes its XML by an ANSI path: a name relative to the working
  // folder, which CreateProcess takes in UTF-16.
  SetTestRunning(true);
  const CapturedRun ran =
      RunCaptured(TestCommand(*run, check.program,
                              L"\"--gtest_filter=" + Wide(check.name) +
                                  L"\" \"--gtest_output=xml:" + Stem(k) + L".xml\""),
                  kTestTimeoutMs, StartablePath(run->results));
  SetTestRunning(false);
  check.evidence = ReadFileAt(evidence);
  // The states that a later switch test reads back are not for the
  // tester: the notice keeps them in its file.
  check.notice = WithoutStatesBefore(ReadFileAt(notice));
  if (!ran.started) {
    AddFailure(&check.result, NotStarted(run->tests + Wide(check.program), ran.startError));
    return;
  }
  check.result = OutcomeOfRun(check.name, TestOutputAsUtf8(ran.output), ran.exitCode, ran.finished);
  // Ctrl+C reaches every process of the console: the test program was
  // ended with the runner's run, and what it left unwritten (its result,
  // its XML) is no fault of the check.
  const bool brokenOff =
      RunInterrupted() && (check.result.outcome == Outcome::Failed || !ExistsAt(xml));
  if (brokenOff) {
    check.result.outcome = Outcome::Failed;
    check.result.reason =
        "运行被中断了（Ctrl+C、Ctrl+Break 或关闭了控制台窗口），这项检查没有做完。";
  }
  if (!earlier.empty()) AddFailure(&check.result, earlier);
  const std::string logged = Written(log, ran.output);
  if (!logged.empty()) AddFailure(&check.result, logged);
  if (ran.outlived) {
    AddFailure(&check.result, "测试程序结束了，但它启动的程序到时限还在运行，被强行结束了。");
  }
  if (ran.finished && !brokenOff && !ExistsAt(xml)) {
    AddFailure(&check.result, "gtest 写不进它的 XML 结果：" + Utf8(xml));
  }
  // Ended by force, it may not have put the connections back.
  if (!ran.finished && IsSwitchTest(check)) {
    check.notice +=
        "切换测试没有在时限内结束，被强行结束了，两个连接可能没有恢复原样。请打开"
        "“网络连接”（Win+R，输入 ncpa.cpl），照“切换测试.ini”里的两个名称查看它们，"
        "把测试前启用的那个启用，测试前禁用的那个禁用。\r\n";
  }
}

// In this session: another user's programs are none of this run's.
std::vector<std::string> RunningOnes(const std::vector<std::wstring>& ours) {
  std::vector<std::string> left;
  DWORD ownSession = 0;
  ProcessIdToSessionId(GetCurrentProcessId(), &ownSession);
  for (const PROCESSENTRY32W& entry : RunningProcesses()) {
    if (entry.th32ProcessID == GetCurrentProcessId()) continue;
    DWORD session = 0;
    if (ProcessIdToSessionId(entry.th32ProcessID, &session) && session != ownSession) continue;
    std::wstring name = entry.szExeFile;
    if (name.empty()) continue;
    CharLowerW(&name[0]);
    for (const std::wstring& own : ours) {
      if (name == own) {
        left.push_back(Utf8(entry.szExeFile) + "（进程 " + Decimal(entry.th32ProcessID) + "）");
      }
    }
  }
  return left;
}

// The pack's own programs, by file name: none of them may still run once
// the tests are over, wherever its file lies (the tests copy the program
// into a folder of their own). Not the runner: no check starts it, and a
// start that it refused may still wait, minimised, for this run's end.
TestOutcome NoProcessLeft(const PackRun& run) {
  std::vector<std::wstring> ours = {L"networkswitcher.exe"};
  for (const wchar_t* folder : {L"", L"..\\fixtures\\"}) {
    WIN32_FIND_DATAW entry;
    HANDLE search =
        FindFirstFileW(ExtendedPath(FullPathOf(run.tests + folder) + L"*.exe").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      std::wstring name = entry.cFileName;
      CharLowerW(&name[0]);
      if (name != L"run_test_pack.exe") ours.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
  }
  std::vector<std::string> left;
  for (int attempt = 0; attempt < 50; ++attempt) {
    left = RunningOnes(ours);
    if (left.empty()) break;
    Sleep(100);
  }
  TestOutcome result;
  result.outcome = left.empty() ? Outcome::Passed : Outcome::Failed;
  for (const std::string& name : left) result.reason += "还在运行：" + name + "\n";
  return result;
}

// The kept notice at the end of a run that began with one: gone only
// where the switch test found both connections as they were before the
// earlier test.
TestOutcome EarlierSwitchPutBack(const PackRun& run) {
  TestOutcome result;
  result.outcome = ExistsAt(KeptSwitchNotice(run)) ? Outcome::Failed : Outcome::Passed;
  if (result.outcome == Outcome::Failed) {
    result.reason = "上一次的切换测试改动的连接还没有核对恢复：见报告开头和“" +
                    std::string(kKeptSwitchNoticeName) + "”。";
  }
  return result;
}

}  // namespace

void ListChecks(PackRun* run, const std::vector<PackedProgram>& packed) {
  const std::wstring listPath = run->tests + L"pack-tests.txt";
  if (packed.empty()) {
    Check check;
    check.kind = CheckKind::Listing;
    check.name = "pack-tests.txt";
    check.result.reason = "测试包的测试程序清单不在或是空的：" + Utf8(listPath);
    run->checks.push_back(check);
  }
  for (const PackedProgram& program : packed) {
    const CapturedRun listing = RunCaptured(
        TestCommand(*run, program.program,
                    L"--gtest_list_tests \"--gtest_filter=" + Wide(program.filter) + L"\""),
        60000, std::wstring());
    const std::vector<std::string> listed = ListedTestNames(listing.output);
    if (!listing.finished || listing.exitCode != 0 || listed.empty()) {
      Check check;
      check.kind = CheckKind::Listing;
      check.name = program.program + " --gtest_list_tests";
      check.result.reason = !listing.started
                                ? NotStarted(run->tests + Wide(program.program), listing.startError)
                                : "测试程序列不出它的检查（退出码 " + Decimal(listing.exitCode) +
                                      "）：" + TestOutputAsUtf8(listing.output);
      run->checks.push_back(check);
      continue;
    }
    for (const std::string& name : listed) {
      Check check;
      check.name = name;
      check.program = program.program;
      run->checks.push_back(check);
    }
  }
  if (!run->earlierSwitch.empty()) {
    Check earlier;
    earlier.kind = CheckKind::EarlierSwitch;
    earlier.name = kEarlierSwitchCheckName;
    run->checks.push_back(earlier);
  }
  Check own;
  own.kind = CheckKind::Own;
  own.name = kOwnCheckName;
  run->checks.push_back(own);
}

std::wstring Stem(std::size_t k) {
  wchar_t number[16];
  swprintf(number, 16, L"%03u", static_cast<unsigned>(k + 1));
  return number;
}

void RunOne(PackRun* run, std::size_t k) {
  Check& check = run->checks[k];
  const DWORD start = GetTickCount();
  if (check.kind == CheckKind::Test) RunTest(run, k);
  if (check.kind == CheckKind::Own) check.result = NoProcessLeft(*run);
  if (check.kind == CheckKind::EarlierSwitch) check.result = EarlierSwitchPutBack(*run);
  check.ran = true;
  check.milliseconds = GetTickCount() - start;
  Say(ProgressLine(k, run->checks.size(), check.name, check.result.outcome, check.milliseconds));
  if (check.result.outcome == Outcome::Failed) {
    std::string reason = Indented(check.result.reason, "      ");
    reason.resize(reason.size() - 2);
    Say(reason);
  }
}

bool IsSwitchTest(const Check& check) {
  return check.name.compare(0, sizeof kSwitchTestSuite - 1, kSwitchTestSuite) == 0;
}
