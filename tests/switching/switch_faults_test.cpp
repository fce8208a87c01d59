// Whole switches with one of the runner's Windows functions failing in the
// turning-off command or in the turning-on command: what the switch shows,
// what it ran and what the connections are left as.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "current_directory.h"
#include "injected_fault.h"
#include "leak_probe.h"
#include "paths.h"
#include "process.h"
#include "recording_view.h"
#include "standin_netsh.h"
#include "switching/switch_operation.h"

namespace {

const char kIntranet[] = "本地连接";
const char kExtranet[] = "本地连接 2";

// How the step with the fault ends: its command's answer came back whole;
// the command ran but its answer was lost; or it was never run.
enum class Step { Whole, Lost, NotRun };

struct Row {
  const char* function;
  FaultKind kind;
  FailingCalls calls;  // counted from the start of the step's command
  Step step;
};

const Row kRows[] = {
    {"CreatePipe", FaultKind::Fails, kAllCalls, Step::NotRun},
    {"CreateProcessA", FaultKind::Fails, kAllCalls, Step::NotRun},
    {"GetVersionExA", FaultKind::Fails, kAllCalls, Step::NotRun},
    {"PeekNamedPipe", FaultKind::Fails, kFirstCall, Step::Whole},
    {"PeekNamedPipe", FaultKind::Fails, kAllCalls, Step::Lost},
    {"PeekNamedPipe", FaultKind::Overstates, kAllCalls, Step::Whole},
    {"ReadFile", FaultKind::Fails, kFirstCall, Step::Whole},
    {"ReadFile", FaultKind::Fails, kAllCalls, Step::Lost},
    {"ReadFile", FaultKind::ShortRead, kAllCalls, Step::Whole},
    {"GetExitCodeProcess", FaultKind::Fails, kAllCalls, Step::Whole},
    {"WaitForSingleObject", FaultKind::Fails, kAllCalls, Step::Whole},
    {"CreateWaitableTimerA", FaultKind::Fails, kAllCalls, Step::Whole},
    {"SetWaitableTimer", FaultKind::Fails, kAllCalls, Step::Whole},
    {"MsgWaitForMultipleObjects", FaultKind::Fails, kAllCalls, Step::Whole},
};

std::string Describe(const Row& row, const char* step) {
  return std::string(row.function) + " " + FaultKindName(row.kind) +
         (row.calls.count == kEveryCall ? " from the first call" : " at the first call") +
         " of the " + step + " command";
}

std::string State(const char* intranet, const char* extranet) {
  return std::string("[connections]\r\n") + kIntranet + "=" + intranet + "\r\n" + kExtranet + "=" +
         extranet + "\r\n";
}

// What a switch to the extranet (本地连接 off, then 本地连接 2 on) shows,
// what it runs and the state it leaves.
struct Expected {
  Sequence shown;
  std::string log, state;
};

const Sequence kSucceeded{"clear", "pane 成功信息：内网禁用成功！", "clear",
                          "pane 成功信息：外网启动成功！", "buttons ToExtranet"};
const Sequence kOffFailed{"clear", "pane 失败信息：内网禁用失败！"};
const Sequence kOnFailed{"clear", "pane 成功信息：内网禁用成功！", "clear",
                         "pane 失败信息：外网启动失败！"};

const std::string kBothCommands = OffCommandLine(kIntranet) + OnCommandLine(kExtranet);

Expected WithFaultInTheOffCommand(Step step) {
  switch (step) {
    case Step::Whole:
      return {kSucceeded, kBothCommands, State("disabled", "enabled")};
    case Step::Lost:
      // Turned off, but the switch cannot know it: it goes no further, which
      // leaves neither network rather than possibly both.
      return {kOffFailed, OffCommandLine(kIntranet), State("disabled", "disabled")};
    case Step::NotRun:
      return {kOffFailed, "", State("enabled", "disabled")};
  }
  return {};
}

Expected WithFaultInTheOnCommand(Step step) {
  switch (step) {
    case Step::Whole:
      return {kSucceeded, kBothCommands, State("disabled", "enabled")};
    case Step::Lost:
      // Turned on, but the switch cannot know it.
      return {kOnFailed, kBothCommands, State("disabled", "enabled")};
    case Step::NotRun:
      return {kOnFailed, OffCommandLine(kIntranet), State("disabled", "disabled")};
  }
  return {};
}

enum class Command { TurningOff, TurningOn };

// What one switch showed, ran and left, and how many calls the fault failed.
struct Seen {
  Expected result;
  unsigned failed = 0;
};

class SwitchFaults : public testing::Test {
 protected:
  SwitchFaults() : inFolder_(folder_.Path()) {}

  void SetUp() override {
    ASSERT_TRUE(inFolder_.Changed());
    WriteWholeFile(folder_.File("melvorin.ini"), std::string("[network]\r\nIntranetConnectName=") +
                                                     kIntranet + "\r\nExtranetConnectName=" +
                                                     kExtranet + "\r\n");
    // Binds every function before anything is counted.
    SettleHoldings();
    HangGuard guard("the first switch", 60000);
    ASSERT_EQ(SwitchToTheExtranet(nullptr, Command::TurningOff).result.shown, kSucceeded);
  }

  // One switch to the extranet, with a fresh stand-in netsh that answers
  // after a pause so that the runner waits. The row's fault is set for one
  // of the switch's commands only. For the turning-off command it lasts from
  // the start to the first report, which comes right after that command. For
  // the turning-on command it lasts from the turning-off success text, shown
  // just before that command, to the end.
  static Seen SwitchToTheExtranet(const Row* row, Command command) {
    StandinNetsh netsh;
    ScopedEnvironment script("NETSH_STANDIN_SCRIPT", "sleep 100;standard");
    RecordingView view;
    std::optional<InjectedFault> fault;
    Seen seen;
    auto takeAway = [&] {
      if (!fault) return;
      seen.failed = fault->Failed();
      fault.reset();
    };
    if (row != nullptr && command == Command::TurningOff) {
      fault.emplace(row->function, row->calls, row->kind);
      view.onClear = takeAway;
    }
    if (row != nullptr && command == Command::TurningOn) {
      view.onPane = [&](const std::string& message) {
        if (message == "成功信息：内网禁用成功！") fault.emplace(row->function, row->calls, row->kind);
      };
    }
    SwitchNetwork(SwitchDirection::ToExtranet, view);
    takeAway();
    seen.result = {view.Sequence(), netsh.Log(), netsh.State()};
    return seen;
  }

  static void CheckEveryRow(Command command) {
    for (const Row& row : kRows) {
      const std::string what =
          Describe(row, command == Command::TurningOff ? "turning-off" : "turning-on");
      const std::string holdings = Holdings();
      Seen seen;
      {
        HangGuard guard(what, 60000);
        seen = SwitchToTheExtranet(&row, command);
      }
      const Expected planned = command == Command::TurningOff ? WithFaultInTheOffCommand(row.step)
                                                              : WithFaultInTheOnCommand(row.step);
      EXPECT_GT(seen.failed, 0u) << what << ": never reached";
      EXPECT_EQ(seen.result.shown, planned.shown) << what;
      EXPECT_EQ(seen.result.log, planned.log) << what;
      EXPECT_EQ(seen.result.state, planned.state) << what;
      EXPECT_EQ(Holdings(), holdings) << what;
    }
  }

  TempFolder folder_;
  ScopedCurrentDirectory inFolder_;
};

TEST_F(SwitchFaults, InTheTurningOffCommand) { CheckEveryRow(Command::TurningOff); }

TEST_F(SwitchFaults, InTheTurningOnCommand) { CheckEveryRow(Command::TurningOn); }

}  // namespace
