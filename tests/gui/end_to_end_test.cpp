// The whole program as a person uses it: installed in a folder of its own,
// worked only through its windows with real input, the stand-in netsh
// switching and the stand-in mprapi.dll naming the connections.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>

#include "input.h"
#include "paths.h"
#include "platform/program_title.h"
#include "process.h"
#include "screenshot.h"
#include "standin_mprapi.h"
#include "standin_netsh.h"
#include "ui/main_window.h"
#include "ui/settings_window.h"
#include "window_probe.h"

namespace {

std::string Off(const std::string& name) {
  return "netsh interface set interface \"" + name + "\" disabled\r\n";
}
std::string On(const std::string& name) {
  return "netsh interface set interface \"" + name + "\" enabled\r\n";
}

// The keys go where the program leaves the activation and the focus: the
// test never sets either itself.
TEST(EndToEnd, PickBothConnectionsInTheSettingsThenSwitchBothWays) {
  StandinConnectionNames names;
  ASSERT_GE(names.Names().size(), 2u) << "Wine lists fewer than two interfaces";
  StandinNetsh netsh;
  netsh.Connections(names.NetshConnections());
  TempFolder installed;
  ASSERT_TRUE(CopyFileA(ProgramPath().c_str(), installed.File("NetworkSwitcher.exe").c_str(), FALSE));

  StartedProgram program("\"" + installed.File("NetworkSwitcher.exe") + "\"", installed.Path());
  ASSERT_TRUE(program.Started());
  HWND main = WaitForWindow(program.ProcessId(), "", kProgramTitle);
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(InFront(main))
      << "started, the program is not in front: " << WindowText(GetForegroundWindow());

  // The settings: list the adapters, add the first row as the intranet and
  // the second as the extranet.
  HWND settingsButton = GetDlgItem(main, kSettingsButtonId);
  ASSERT_TRUE(ClickOn(settingsButton));
  HWND settings = WaitForWindow(program.ProcessId(), kSettingsWindowClass, "");
  ASSERT_NE(settings, nullptr);
  EXPECT_TRUE(InFront(settings));
  HWND list = GetDlgItem(settings, kAdapterListId);
  ASSERT_TRUE(ClickOn(GetDlgItem(settings, kFillListButtonId)));
  ASSERT_TRUE(WaitFor([&] { return ListRows(list) >= 2; }));
  const std::string intranet = ListText(list, 0, 1), intranetAdapter = ListText(list, 0, 2);
  const std::string extranet = ListText(list, 1, 1), extranetAdapter = ListText(list, 1, 2);
  ASSERT_FALSE(intranet.empty());
  ASSERT_FALSE(extranet.empty());
  RedrawWindow(settings, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(300);
  SaveWindowScreenshot(settings, "end-to-end-settings");

  struct Add {
    int row, button;
    const char* title;
  };
  for (const Add& add : {Add{0, kAddIntranetButtonId, "内网网卡信息添加成功"},
                         Add{1, kAddExtranetButtonId, "外网网卡信息添加成功"}}) {
    SCOPED_TRACE(add.title);
    ASSERT_TRUE(ClickOn(list, ListRowCentre(list, add.row)));
    const std::string adapter = ListText(list, add.row, 2);
    ASSERT_TRUE(WaitFor([&] { return AnsweredText(GetDlgItem(settings, kAdapterEditId)) == adapter; }));
    HWND button = GetDlgItem(settings, add.button);
    ASSERT_TRUE(ClickOn(button));
    const MessageBoxSeen box = ReadMessageBox(program.ProcessId());
    ASSERT_NE(box.box, nullptr);
    EXPECT_EQ(box.title, add.title);
    EXPECT_EQ(box.text, "添加成功");
    // Task-modal: the settings window takes no input while the box is up.
    EXPECT_FALSE(IsWindowEnabled(settings));
    ASSERT_TRUE(InFront(box.box));
    PressKeys({VK_RETURN});
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.box); }));
    ASSERT_TRUE(WaitFor([&] { return AnsweredText(GetDlgItem(settings, kAdapterEditId)).empty(); }));
    // The keyboard is back where it was before the box.
    EXPECT_TRUE(WaitFor([&] {
      return GetForegroundWindow() == settings && FocusInThreadOf(settings) == button;
    })) << "in front: " << WindowText(GetForegroundWindow());
  }
  // Tab goes on from the last button to the first edit box.
  PressKeys({VK_TAB});
  EXPECT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == GetDlgItem(settings, kConnectionEditId); }));
  PressKeys({VK_ESCAPE});
  const bool closed = WaitFor([&] { return !IsWindow(settings); });
  if (!closed) SavePng(CaptureScreen(), ArtifactFolder() + "end-to-end-not-closed.png");
  ASSERT_TRUE(closed);
  ASSERT_TRUE(WaitFor([&] { return IsWindowEnabled(main) != FALSE; }));
  // The main window is in front again, its focus on the button that opened the settings.
  EXPECT_TRUE(WaitFor([&] {
    return GetForegroundWindow() == main && FocusInThreadOf(main) == settingsButton;
  })) << "in front: " << WindowText(GetForegroundWindow());
  EXPECT_EQ(ReadWholeFile(installed.File("melvorin.ini")),
            "[network]\r\n"
            "IntranetConnectName=" + intranet + "\r\n"
            "IntranetName=" + intranetAdapter + "\r\n"
            "ExtranetConnectName=" + extranet + "\r\n"
            "ExtranetName=" + extranetAdapter + "\r\n");

  // The switches, by what the settings stored.
  HWND bar = GetDlgItem(main, kMainStatusBarId);
  HWND toIntranet = GetDlgItem(main, kIntranetButtonId);
  HWND toExtranet = GetDlgItem(main, kExtranetButtonId);
  ASSERT_TRUE(ClickOn(toIntranet));
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(bar) == "成功信息：内网启动成功！"; })) << AnsweredText(bar);
  EXPECT_EQ(netsh.Log(), Off(extranet) + On(intranet));
  EXPECT_FALSE(IsWindowEnabled(toIntranet));
  EXPECT_TRUE(IsWindowEnabled(toExtranet));

  ASSERT_TRUE(ClickOn(toExtranet));
  ASSERT_TRUE(WaitFor([&] { return AnsweredText(bar) == "成功信息：外网启动成功！"; })) << AnsweredText(bar);
  EXPECT_EQ(netsh.Log(), Off(extranet) + On(intranet) + Off(intranet) + On(extranet));
  EXPECT_TRUE(IsWindowEnabled(toIntranet));
  EXPECT_FALSE(IsWindowEnabled(toExtranet));
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Sleep(300);
  SaveWindowScreenshot(main, "end-to-end-main");

  EXPECT_EQ(GetForegroundWindow(), main);
  PressKeys({VK_MENU, VK_F4});
  EXPECT_EQ(program.WaitForExit(20000), 0u);
}

}  // namespace
