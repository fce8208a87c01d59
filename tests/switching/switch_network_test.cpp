// Whole switches: the profile file in the current directory, the real cmd.exe,
// and the stand-in netsh as the system's netsh, recording every command line.
#include "switching/switch_operation.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "current_directory.h"
#include "message_window.h"
#include "paths.h"
#include "process.h"
#include "recording_view.h"
#include "standin_netsh.h"

namespace {

const char kIntranet[] = "本地连接";
const char kExtranet[] = "本地连接 2";

class SwitchNetworkTest : public testing::Test {
 protected:
  SwitchNetworkTest() : inFolder_(folder_.Path()) {}

  // The stand-in knows 本地连接 enabled and 本地连接 2 disabled.
  void SetUp() override { ASSERT_TRUE(inFolder_.Changed()); }

  void Profile(const std::string& intranet, const std::string& extranet) const {
    WriteWholeFile(folder_.File("melvorin.ini"), "[network]\r\nIntranetConnectName=" + intranet +
                                                     "\r\nExtranetConnectName=" + extranet +
                                                     "\r\n");
  }
  std::string Log() const { return netsh_.Log(); }

  TempFolder folder_;
  ScopedCurrentDirectory inFolder_;
  StandinNetsh netsh_;
  RecordingView view_;
};

TEST_F(SwitchNetworkTest, ToExtranetTurnsTheIntranetOffWaitsAndTurnsTheExtranetOn) {
  Profile(kIntranet, kExtranet);
  SwitchNetwork(SwitchDirection::ToExtranet, view_);
  EXPECT_EQ(Log(), OffCommandLine(kIntranet) + OnCommandLine(kExtranet));
  EXPECT_EQ(netsh_.State(), std::string("[connections]\r\n") + kIntranet + "=disabled\r\n" +
                                kExtranet + "=enabled\r\n");
  EXPECT_EQ(view_.Sequence(), (Sequence{"clear", "pane 成功信息：内网禁用成功！", "clear",
                                        "pane 成功信息：外网启动成功！", "buttons ToExtranet"}));
  // The bar stays empty for the whole delay.
  ASSERT_EQ(view_.events.size(), 5u);
  EXPECT_GT(view_.events[1].tick - view_.events[0].tick, 2000u);
}

TEST_F(SwitchNetworkTest, ToIntranetTurnsTheExtranetOffWaitsAndTurnsTheIntranetOn) {
  netsh_.Connections(std::string(kIntranet) + "=disabled\r\n" + kExtranet + "=enabled\r\n");
  Profile(kIntranet, kExtranet);
  SwitchNetwork(SwitchDirection::ToIntranet, view_);
  EXPECT_EQ(Log(), OffCommandLine(kExtranet) + OnCommandLine(kIntranet));
  EXPECT_EQ(view_.Sequence(), (Sequence{"clear", "pane 成功信息：外网禁用成功！", "clear",
                                        "pane 成功信息：内网启动成功！", "buttons ToIntranet"}));
  ASSERT_EQ(view_.events.size(), 5u);
  EXPECT_GT(view_.events[1].tick - view_.events[0].tick, 2000u);
}

TEST_F(SwitchNetworkTest, WithoutAProfileFileTheEmptyNameFailsAtOnce) {
  SwitchNetwork(SwitchDirection::ToIntranet, view_);
  SwitchNetwork(SwitchDirection::ToExtranet, view_);
  EXPECT_EQ(Log(), OffCommandLine("") + OffCommandLine(""));
  EXPECT_EQ(view_.Sequence(), (Sequence{"clear", "pane 失败信息：外网禁用失败！", "clear",
                                        "pane 失败信息：内网禁用失败！"}));
  EXPECT_FALSE(FileExists(folder_.File("melvorin.ini")));
}

TEST_F(SwitchNetworkTest, AnythingButExactlyCarriageReturnLineFeedFailsTheFirstStep) {
  Profile(kIntranet, kExtranet);
  const char* scripts[] = {"exit 0", "stdout \\r\\n\\r\\n", "stdout \\r\\nok",
                           "stdout ok\\r\\n", "stderr \\r\\n;stdout \\r\\n", "stdout \\n"};
  for (const char* script : scripts) {
    ScopedEnvironment answer("NETSH_STANDIN_SCRIPT", script);
    RecordingView view;
    SwitchNetwork(SwitchDirection::ToIntranet, view);
    EXPECT_EQ(view.Sequence(), (Sequence{"clear", "pane 失败信息：外网禁用失败！"})) << script;
  }
  // One command each: no delay, no second command.
  std::string expected;
  for (std::size_t i = 0; i < std::size(scripts); ++i) expected += OffCommandLine(kExtranet);
  EXPECT_EQ(Log(), expected);
}

TEST_F(SwitchNetworkTest, AFailedSecondStepLeavesTheFirstDoneAndTheButtonsAlone) {
  Profile("没有这个连接", kExtranet);
  SwitchNetwork(SwitchDirection::ToIntranet, view_);
  EXPECT_EQ(Log(), OffCommandLine(kExtranet) + OnCommandLine("没有这个连接"));
  EXPECT_EQ(view_.Sequence(), (Sequence{"clear", "pane 成功信息：外网禁用成功！", "clear",
                                        "pane 失败信息：内网启动失败！"}));

  RecordingView back;
  Profile(kIntranet, "没有这个连接");
  SwitchNetwork(SwitchDirection::ToExtranet, back);
  EXPECT_EQ(back.Sequence(), (Sequence{"clear", "pane 成功信息：内网禁用成功！", "clear",
                                       "pane 失败信息：外网启动失败！"}));
}

TEST_F(SwitchNetworkTest, BothKeysNamingOneConnectionTurnItOffAndOnAgain) {
  Profile(kIntranet, kIntranet);
  SwitchNetwork(SwitchDirection::ToExtranet, view_);
  EXPECT_EQ(Log(), OffCommandLine(kIntranet) + OnCommandLine(kIntranet));
  EXPECT_EQ(view_.Sequence().back(), "buttons ToExtranet");
}

TEST_F(SwitchNetworkTest, AnUnsafeNameRunsNothing) {
  struct Case {
    std::string intranet, extranet;
    SwitchDirection direction;
    const char* report;
  };
  const Case cases[] = {
      {kIntranet, "x\" & echo planted & \"", SwitchDirection::ToIntranet,
       "pane 失败信息：外网禁用失败！"},
      {"%PATH%", kExtranet, SwitchDirection::ToExtranet, "pane 失败信息：内网禁用失败！"},
      // Only the name to turn on is unsafe: nothing is turned off either.
      {"本地\t连接", kExtranet, SwitchDirection::ToIntranet, "pane 失败信息：内网启动失败！"},
      {kIntranet, "1%TEMP%", SwitchDirection::ToExtranet, "pane 失败信息：外网启动失败！"},
      {"\"", "\"", SwitchDirection::ToIntranet, "pane 失败信息：外网禁用失败！"},
  };
  for (const Case& c : cases) {
    Profile(c.intranet, c.extranet);
    RecordingView view;
    SwitchNetwork(c.direction, view);
    EXPECT_EQ(view.Sequence(), (Sequence{"clear", c.report})) << c.intranet << " / " << c.extranet;
  }
  EXPECT_EQ(Log(), "");
}

// An add with empty boxes stores an empty name. Switching to it would turn
// the working connection off and find nothing to turn on.
TEST_F(SwitchNetworkTest, AnEmptyNameToTurnOnRunsNothingWhileTheOtherWouldBeTurnedOff) {
  const struct {
    const char* intranet;
    const char* extranet;
    SwitchDirection direction;
    const char* report;
  } cases[] = {
      {"", kExtranet, SwitchDirection::ToIntranet, "pane 失败信息：内网启动失败！"},
      {kIntranet, "", SwitchDirection::ToExtranet, "pane 失败信息：外网启动失败！"},
  };
  for (const auto& c : cases) {
    Profile(c.intranet, c.extranet);
    RecordingView view;
    SwitchNetwork(c.direction, view);
    EXPECT_EQ(view.Sequence(), (Sequence{"clear", c.report})) << c.intranet << " / " << c.extranet;
  }
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(netsh_.State(), std::string("[connections]\r\n") + kIntranet + "=enabled\r\n" +
                                kExtranet + "=disabled\r\n");
}

// A lone percent sign cannot expand in cmd.exe's command line, and an
// exclamation mark does not either, with delayed expansion switched off: a
// connection of such a name is switched like any other.
TEST_F(SwitchNetworkTest, ALonePercentSignOrAnExclamationMarkIsPartOfTheName) {
  for (const std::string name : {"LAN 100%", "LAN!2", "内网!"}) {
    netsh_.Connections(name + "=disabled\r\n" + kExtranet + "=enabled\r\n");
    Profile(name, kExtranet);
    RecordingView view;
    const std::string logBefore = Log();
    SwitchNetwork(SwitchDirection::ToIntranet, view);
    EXPECT_EQ(Log(), logBefore + OffCommandLine(kExtranet) + OnCommandLine(name)) << name;
    EXPECT_EQ(view.Sequence().back(), "buttons ToIntranet") << name;
    EXPECT_EQ(netsh_.State(),
              "[connections]\r\n" + name + "=enabled\r\n" + kExtranet + "=disabled\r\n");
  }
}

// Clicks during a switch, while each command takes about a second. Every
// switch starts on the extranet with a click on 使用内网; the later clicks
// come as the main window passes them on: SwitchNetwork with the same view,
// run by a posted message inside one of the switch's waits.

// When a click comes: once the view has shown this many events. With the
// first switch still on its own steps, 0 is during its turning-off command,
// 1 during its delay (after the clear) and 2 during its turning-on command
// (after the turning-off success).
constexpr std::size_t kInTheTurningOff = 0, kInTheDelay = 1, kInTheTurningOn = 2;

struct LaterClick {
  std::size_t afterEvents;
  SwitchDirection direction;
  // A profile that the user stored in the settings just before this click.
  const char* intranet = nullptr;
  const char* extranet = nullptr;
  // How long after those events the click comes; 0 for at once, so that it
  // waits in the queue as the step begins.
  DWORD laterMs = 0;
};

const char kUnknown[] = "没有这个连接";

struct ClicksCase {
  const char* what;
  std::vector<LaterClick> clicks;
  std::vector<std::string> commands;  // the command lines, in the order they ran
  const char* intranetState;          // what the stand-in's connections end as
  const char* extranetState;
  Sequence shown;
  // The command that begins when a click cuts a delay short: well before the
  // delay would have ended after the command before it. 0 for none.
  std::size_t beginsInACutDelay = 0;
  // The profile of the first switch.
  const char* intranet = kIntranet;
  const char* extranet = kExtranet;
};

void PrintTo(const ClicksCase& c, std::ostream* out) { *out << c.what; }

constexpr SwitchDirection kToIntranet = SwitchDirection::ToIntranet;
constexpr SwitchDirection kToExtranet = SwitchDirection::ToExtranet;

const ClicksCase kClicksCases[] = {
    {"OtherButtonDuringTheTurningOffCommand",
     {{kInTheTurningOff, kToExtranet}},
     {OffCommandLine(kExtranet), OffCommandLine(kIntranet), OnCommandLine(kExtranet)},
     "disabled", "enabled",
     {"clear", "pane 成功信息：内网禁用成功！", "clear", "pane 成功信息：外网启动成功！",
      "buttons ToExtranet"}},
    // The delay ends at the click: the other switch starts at once.
    {"OtherButtonDuringTheDelay",
     {{kInTheDelay, kToExtranet}},
     {OffCommandLine(kExtranet), OffCommandLine(kIntranet), OnCommandLine(kExtranet)},
     "disabled", "enabled",
     {"clear", "clear", "pane 成功信息：内网禁用成功！", "clear", "pane 成功信息：外网启动成功！",
      "buttons ToExtranet"},
     1},
    {"OtherButtonDuringTheTurningOnCommand",
     {{kInTheTurningOn, kToExtranet}},
     {OffCommandLine(kExtranet), OnCommandLine(kIntranet), OffCommandLine(kIntranet),
      OnCommandLine(kExtranet)},
     "disabled", "enabled",
     {"clear", "pane 成功信息：外网禁用成功！", "clear", "pane 成功信息：内网禁用成功！", "clear",
      "pane 成功信息：外网启动成功！", "buttons ToExtranet"}},
    // The click comes while the delay sleeps, rather than waiting in the
    // queue as the delay begins: it ends the delay too.
    {"OtherButtonInTheMiddleOfTheDelay",
     {{kInTheDelay, kToExtranet, nullptr, nullptr, 400}},
     {OffCommandLine(kExtranet), OffCommandLine(kIntranet), OnCommandLine(kExtranet)},
     "disabled", "enabled",
     {"clear", "clear", "pane 成功信息：内网禁用成功！", "clear", "pane 成功信息：外网启动成功！",
      "buttons ToExtranet"},
     1},
    // Nothing runs twice, and the delay is not cut short.
    {"SameButtonAgainDuringTheDelay",
     {{kInTheDelay, kToIntranet}},
     {OffCommandLine(kExtranet), OnCommandLine(kIntranet)},
     "enabled", "disabled",
     {"clear", "pane 成功信息：外网禁用成功！", "clear", "pane 成功信息：内网启动成功！",
      "buttons ToIntranet"}},
    // Both clicks are taken in the same command: the last one is the running
    // switch's own direction, so it goes on.
    {"OtherButtonThenTheSameAgainInOneCommand",
     {{kInTheTurningOff, kToExtranet}, {kInTheTurningOff, kToIntranet}},
     {OffCommandLine(kExtranet), OnCommandLine(kIntranet)},
     "enabled", "disabled",
     {"clear", "pane 成功信息：外网禁用成功！", "clear", "pane 成功信息：内网启动成功！",
      "buttons ToIntranet"}},
    // The first switch is dropped before it shows anything, so the second
    // switch's clear, the start of its delay, is the 1st event.
    {"OtherButtonThenTheFirstAgainInTheNextDelay",
     {{kInTheTurningOff, kToExtranet}, {1, kToIntranet}},
     {OffCommandLine(kExtranet), OffCommandLine(kIntranet), OffCommandLine(kExtranet),
      OnCommandLine(kIntranet)},
     "enabled", "disabled",
     {"clear", "clear", "pane 成功信息：外网禁用成功！", "clear", "pane 成功信息：内网启动成功！",
      "buttons ToIntranet"},
     2},
    // The running switch's own command fails while the other button is
    // clicked: that failure is dropped with the rest of its steps, and only
    // the other switch reports.
    {"OtherButtonWhileTheTurningOffFails",
     {{kInTheTurningOff, kToExtranet, kIntranet, kExtranet}},
     {OffCommandLine(kUnknown), OffCommandLine(kIntranet), OnCommandLine(kExtranet)},
     "disabled", "enabled",
     {"clear", "pane 成功信息：内网禁用成功！", "clear", "pane 成功信息：外网启动成功！",
      "buttons ToExtranet"},
     0, kIntranet, kUnknown},
    {"OtherButtonWhileTheTurningOnFails",
     {{kInTheTurningOn, kToExtranet, kIntranet, kExtranet}},
     {OffCommandLine(kExtranet), OnCommandLine(kUnknown), OffCommandLine(kIntranet),
      OnCommandLine(kExtranet)},
     "disabled", "enabled",
     {"clear", "pane 成功信息：外网禁用成功！", "clear", "pane 成功信息：内网禁用成功！", "clear",
      "pane 成功信息：外网启动成功！", "buttons ToExtranet"},
     0, kUnknown, kExtranet},
    {"OtherButtonWhoseTurningOffFails",
     {{kInTheTurningOff, kToExtranet, kUnknown, kExtranet}},
     {OffCommandLine(kExtranet), OffCommandLine(kUnknown)},
     "disabled", "disabled",
     {"clear", "pane 失败信息：内网禁用失败！"}},
    {"OtherButtonWhoseTurningOnFails",
     {{kInTheTurningOn, kToExtranet, kIntranet, kUnknown}},
     {OffCommandLine(kExtranet), OnCommandLine(kIntranet), OffCommandLine(kIntranet),
      OnCommandLine(kUnknown)},
     "disabled", "disabled",
     {"clear", "pane 成功信息：外网禁用成功！", "clear", "pane 成功信息：内网禁用成功！", "clear",
      "pane 失败信息：外网启动失败！"}},
};

class ClicksDuringASwitch : public SwitchNetworkTest,
                            public testing::WithParamInterface<ClicksCase> {};

TEST_P(ClicksDuringASwitch, TheLastClickDecidesAndOneCommandRunsAtATime) {
  const ClicksCase& c = GetParam();
  netsh_.Connections(std::string(kIntranet) + "=disabled\r\n" + kExtranet + "=enabled\r\n");
  Profile(c.intranet, c.extranet);
  ScopedEnvironment slow("NETSH_STANDIN_SCRIPT", kSlowCommandScript);

  std::size_t handled = 0;
  MessageWindow button([&](UINT, WPARAM index) {
    const LaterClick& click = c.clicks[index];
    if (click.intranet != nullptr) Profile(click.intranet, click.extranet);
    ++handled;
    SwitchNetwork(click.direction, view_);
  });
  std::vector<std::thread> laterClicks;
  auto postClicksAfter = [&](std::size_t events) {
    for (std::size_t i = 0; i < c.clicks.size(); ++i) {
      const LaterClick& click = c.clicks[i];
      if (click.afterEvents != events) continue;
      if (click.laterMs == 0) {
        button.Post(WM_APP, i);
        continue;
      }
      laterClicks.emplace_back([&button, &click, i] {
        Sleep(click.laterMs);
        button.Post(WM_APP, i);
      });
    }
  };
  view_.onEvent = [&] { postClicksAfter(view_.events.size()); };
  postClicksAfter(0);
  SwitchNetwork(SwitchDirection::ToIntranet, view_);
  for (std::thread& later : laterClicks) later.join();

  EXPECT_EQ(handled, c.clicks.size());
  EXPECT_EQ(view_.Sequence(), c.shown);
  const CommandRuns runs = netsh_.Runs();
  EXPECT_TRUE(runs.oneAtATime);
  std::vector<std::string> commands;
  for (const CommandRun& run : runs.runs) commands.push_back(run.line + "\r\n");
  EXPECT_EQ(commands, c.commands);
  for (std::size_t i = 1; i < runs.runs.size(); ++i) {
    const CommandRun &before = runs.runs[i - 1], &run = runs.runs[i];
    if (i == c.beginsInACutDelay) {
      EXPECT_LT(run.begin - before.end, 2000u) << "the delay ran on after the click";
    }
    if (run.line.find("enabled") == std::string::npos) continue;
    EXPECT_NE(before.line.find("disabled"), std::string::npos) << run.line;
    EXPECT_GE(run.begin - before.end, 2000u) << "no delay before " << run.line;
  }
  EXPECT_EQ(netsh_.State(), std::string("[connections]\r\n") + kIntranet + "=" + c.intranetState +
                                "\r\n" + kExtranet + "=" + c.extranetState + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(, ClicksDuringASwitch, testing::ValuesIn(kClicksCases),
                         [](const testing::TestParamInfo<ClicksCase>& info) {
                           return std::string(info.param.what);
                         });

TEST(DispatchingDelay, DispatchesEveryMessageAsItComesAndLastsMoreThanTheTime) {
  std::vector<UINT> handled;
  MessageWindow window([&](UINT message, WPARAM) { handled.push_back(message); });
  window.Post(WM_APP);
  // One more that comes while the delay sleeps.
  std::thread later([&] {
    Sleep(100);
    window.Post(WM_APP + 1);
  });
  const DWORD start = GetTickCount();
  DispatchingDelay(300);
  const DWORD elapsed = GetTickCount() - start;
  later.join();
  EXPECT_GT(elapsed, 300u);
  EXPECT_EQ(handled, (std::vector<UINT>{WM_APP, WM_APP + 1}));
}

// Another thread's SendMessage waits until this thread takes the message:
// the delay answers it as it comes, not when its time is over.
TEST(DispatchingDelay, AnswersAMessageSentFromAnotherThreadLongBeforeItEnds) {
  MessageWindow window([](UINT, WPARAM) {});
  const DWORD start = GetTickCount();
  DWORD answered = 0;
  std::thread sender([&] {
    Sleep(100);
    SendMessageA(window.Handle(), WM_APP, 0, 0);
    answered = GetTickCount() - start;
  });
  DispatchingDelay(2000);
  sender.join();
  EXPECT_LT(answered, 1000u);  // within the first half of the delay
}

TEST(DispatchingDelay, ReturnsAtOnceForNoTime) {
  std::vector<UINT> handled;
  MessageWindow window([&](UINT message, WPARAM) { handled.push_back(message); });
  window.Post(WM_APP);
  DispatchingDelay(0);
  DispatchingDelay(-5);
  EXPECT_TRUE(handled.empty());
}

}  // namespace
