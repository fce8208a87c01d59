// The runner with each of its Windows functions failing in turn, at its first
// call and at a later one, around the real cmd.exe and the stand-in netsh.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "exec/captured_command.h"
#include "injected_fault.h"
#include "leak_probe.h"
#include "process.h"
#include "standin_netsh.h"

namespace {

const char kNetsh[] = "netsh interface set interface \"本地连接\" disabled";
// Two chunks with a pause between them, so that the loop takes many passes.
const char kScript[] = "stdout one,;sleep 300;stdout two";
const char kWhole[] = "one,two";

// What the two runs of a row give. Missing: the command did not run at all,
// and the run returned empty.
enum class Outcome { Whole, Empty, Missing };

struct Row {
  const char* function;
  FaultKind kind;
  FailingCalls calls;
  Outcome first, second;
};

std::string Describe(const Row& row) {
  return std::string(row.function) + " " + FaultKindName(row.kind) + " from call " +
         std::to_string(row.calls.first) +
         (row.calls.count == kEveryCall ? " on" : " for " + std::to_string(row.calls.count));
}

// Calls made once per run (pipe, process, platform) fail in the first run or,
// as their second call, in the second. Calls of the loop and its waits fail at
// the first pass, at a later pass, or from the first pass on.
const Row kRows[] = {
    {"CreatePipe", FaultKind::Fails, kFirstCall, Outcome::Missing, Outcome::Whole},
    {"CreatePipe", FaultKind::Fails, OnlyCall(2), Outcome::Whole, Outcome::Missing},
    {"CreateProcessA", FaultKind::Fails, kFirstCall, Outcome::Missing, Outcome::Whole},
    {"CreateProcessA", FaultKind::Fails, OnlyCall(2), Outcome::Whole, Outcome::Missing},
    // Without the platform family the interpreter is command.com, which
    // 64-bit Windows and Wine do not have: nothing runs.
    {"GetVersionExA", FaultKind::Fails, kFirstCall, Outcome::Missing, Outcome::Whole},
    {"GetVersionExA", FaultKind::Fails, OnlyCall(2), Outcome::Whole, Outcome::Missing},
    {"PeekNamedPipe", FaultKind::Fails, kFirstCall, Outcome::Whole, Outcome::Whole},
    {"PeekNamedPipe", FaultKind::Fails, OnlyCall(5), Outcome::Whole, Outcome::Whole},
    {"PeekNamedPipe", FaultKind::Fails, kAllCalls, Outcome::Empty, Outcome::Empty},
    {"PeekNamedPipe", FaultKind::Overstates, kAllCalls, Outcome::Whole, Outcome::Whole},
    {"ReadFile", FaultKind::Fails, kFirstCall, Outcome::Whole, Outcome::Whole},
    {"ReadFile", FaultKind::Fails, OnlyCall(2), Outcome::Whole, Outcome::Whole},
    {"ReadFile", FaultKind::Fails, kAllCalls, Outcome::Empty, Outcome::Empty},
    {"ReadFile", FaultKind::ShortRead, kAllCalls, Outcome::Whole, Outcome::Whole},
    {"GetExitCodeProcess", FaultKind::Fails, kFirstCall, Outcome::Whole, Outcome::Whole},
    {"GetExitCodeProcess", FaultKind::Fails, OnlyCall(5), Outcome::Whole, Outcome::Whole},
    {"GetExitCodeProcess", FaultKind::Fails, kAllCalls, Outcome::Whole, Outcome::Whole},
    {"WaitForSingleObject", FaultKind::Fails, kAllCalls, Outcome::Whole, Outcome::Whole},
    {"CreateWaitableTimerA", FaultKind::Fails, kFirstCall, Outcome::Whole, Outcome::Whole},
    {"CreateWaitableTimerA", FaultKind::Fails, OnlyCall(5), Outcome::Whole, Outcome::Whole},
    {"CreateWaitableTimerA", FaultKind::Fails, kAllCalls, Outcome::Whole, Outcome::Whole},
    {"SetWaitableTimer", FaultKind::Fails, kFirstCall, Outcome::Whole, Outcome::Whole},
    {"SetWaitableTimer", FaultKind::Fails, OnlyCall(5), Outcome::Whole, Outcome::Whole},
    {"SetWaitableTimer", FaultKind::Fails, kAllCalls, Outcome::Whole, Outcome::Whole},
    {"MsgWaitForMultipleObjects", FaultKind::Fails, kFirstCall, Outcome::Whole, Outcome::Whole},
    {"MsgWaitForMultipleObjects", FaultKind::Fails, OnlyCall(5), Outcome::Whole, Outcome::Whole},
    {"MsgWaitForMultipleObjects", FaultKind::Fails, kAllCalls, Outcome::Whole, Outcome::Whole},
};

std::string Expected(Outcome outcome) { return outcome == Outcome::Whole ? kWhole : ""; }

std::string LogOf(const Row& row) {
  std::string log;
  for (Outcome outcome : {row.first, row.second}) {
    if (outcome != Outcome::Missing) log += std::string(kNetsh) + "\r\n";
  }
  return log;
}

TEST(RunnerFaults, EachCallFailingGivesThePlannedOutputAndReturnsWithNothingLeft) {
  SettleHoldings();
  {
    // Binds every function and loads its library before anything is counted.
    HangGuard guard("the first run", 60000);
    StandinNetsh netsh;
    ScopedEnvironment script("NETSH_STANDIN_SCRIPT", kScript);
    ASSERT_EQ(RunCapturedCommand(kNetsh), kWhole);
  }
  for (const Row& row : kRows) {
    const std::string what = Describe(row);
    StandinNetsh rowNetsh;
    ScopedEnvironment script("NETSH_STANDIN_SCRIPT", kScript);
    const std::string holdings = Holdings();
    std::string first, second;
    {
      InjectedFault fault(row.function, row.calls, row.kind);
      ASSERT_TRUE(fault.Set()) << what;
      HangGuard guard(what, 60000);
      first = RunCapturedCommand(kNetsh);
      second = RunCapturedCommand(kNetsh);
      EXPECT_GT(fault.Failed(), 0u) << what << ": never reached";
    }
    EXPECT_EQ(first, Expected(row.first)) << what << ", first run";
    EXPECT_EQ(second, Expected(row.second)) << what << ", second run";
    EXPECT_EQ(rowNetsh.Log(), LogOf(row)) << what;
    EXPECT_EQ(Holdings(), holdings) << what;
  }
}

}  // namespace
