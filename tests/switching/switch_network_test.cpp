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

// A lone percent sign cannot expand in cmd.exe's command line: a connection
// of that name is switched like any other.
TEST_F(SwitchNetworkTest, ALonePercentSignIsPartOfTheName) {
  netsh_.Connections(std::string("LAN 100%=disabled\r\n") + kExtranet + "=enabled\r\n");
  Profile("LAN 100%", kExtranet);
  SwitchNetwork(SwitchDirection::ToIntranet, view_);
  EXPECT_EQ(Log(), OffCommandLine(kExtranet) + OnCommandLine("LAN 100%"));
  EXPECT_EQ(view_.Sequence().back(), "buttons ToIntranet");
}

// A click on the other button during the delay runs that whole switch inside
// the first one's wait; the first then finishes and reports over it.
TEST_F(SwitchNetworkTest, ASwitchStartedDuringTheDelayRunsWholeFirst) {
  Profile(kIntranet, kExtranet);
  RecordingView inner;
  MessageWindow otherButton([&](UINT, WPARAM) { SwitchNetwork(SwitchDirection::ToIntranet, inner); });
  bool clicked = false;
  view_.onClear = [&] {
    if (clicked) return;
    clicked = true;
    otherButton.Post(WM_APP);
  };
  SwitchNetwork(SwitchDirection::ToExtranet, view_);

  EXPECT_EQ(Log(), OffCommandLine(kIntranet) + OffCommandLine(kExtranet) +
                       OnCommandLine(kIntranet) + OnCommandLine(kExtranet));
  EXPECT_EQ(inner.Sequence(), (Sequence{"clear", "pane 成功信息：外网禁用成功！", "clear",
                                        "pane 成功信息：内网启动成功！", "buttons ToIntranet"}));
  EXPECT_EQ(view_.Sequence(), (Sequence{"clear", "pane 成功信息：内网禁用成功！", "clear",
                                        "pane 成功信息：外网启动成功！", "buttons ToExtranet"}));
  ASSERT_FALSE(inner.events.empty());
  ASSERT_EQ(view_.events.size(), 5u);
  EXPECT_LE(inner.events.back().tick, view_.events[1].tick);
}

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
