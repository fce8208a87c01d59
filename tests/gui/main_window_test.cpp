// The main window made in this process, with the program's own resources,
// read back control by control and driven by messages and real input.
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "current_directory.h"
#include "input.h"
#include "paths.h"
#include "platform/message_dispatch.h"
#include "platform/program_title.h"
#include "process.h"
#include "scoped_ole.h"
#include "screenshot.h"
#include "standin_netsh.h"
#include "standin_opener.h"
#include "ui/hidden_owner.h"
#include "window_probe.h"

namespace {

std::vector<int> Parts(HWND bar) {
  const int count = static_cast<int>(SendMessageA(bar, SB_GETPARTS, 0, 0));
  std::vector<int> edges(count > 0 ? count : 0);
  if (count > 0) SendMessageA(bar, SB_GETPARTS, count, reinterpret_cast<LPARAM>(edges.data()));
  return edges;
}

std::string PaneText(HWND bar, int pane) {
  char text[512] = {};
  SendMessageA(bar, SB_GETTEXTA, pane, reinterpret_cast<LPARAM>(text));
  return text;
}

int PaneBorder(HWND bar, int pane) {
  return HIWORD(SendMessageA(bar, SB_GETTEXTLENGTHA, pane, 0)) & (SBT_NOBORDERS | SBT_POPOUT);
}

std::string PaneTip(HWND bar, int pane) {
  char tip[512] = {};
  SendMessageA(bar, SB_GETTIPTEXTA, MAKEWPARAM(pane, sizeof tip), reinterpret_cast<LPARAM>(tip));
  return tip;
}


// Real keys, handled as the program's loop would once they have come through
// the server.
void PressAndDeliver(const std::vector<WORD>& keys) {
  PressKeys(keys);
  for (int tries = 0; tries < 50; ++tries) {
    Sleep(10);
    DispatchPendingMessages();
  }
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    owner_ = CreateHiddenOwnerWindow(GetModuleHandleA(nullptr));
    window_ = CreateMainWindow(GetModuleHandleA(nullptr), owner_);
    ASSERT_NE(window_, nullptr);
    DispatchPendingMessages();
  }
  void TearDown() override {
    if (IsWindow(window_)) DestroyWindow(window_);
    DestroyWindow(owner_);
  }

  HWND Control(int id) const { return GetDlgItem(window_, id); }
  HWND Bar() const { return Control(kMainStatusBarId); }

  HWND owner_ = nullptr;
  HWND window_ = nullptr;
};

TEST_F(MainWindowTest, IsAFixedCentredWindowWithTheProgramIcon) {
  EXPECT_EQ(WindowText(window_), kProgramTitle);
  ExpectFixedCentredWindow(window_, 226, 156);
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);

  const auto bigIcon = reinterpret_cast<HICON>(GetClassLongPtrA(window_, GCLP_HICON));
  const auto smallIcon = reinterpret_cast<HICON>(GetClassLongPtrA(window_, GCLP_HICONSM));
  ASSERT_NE(bigIcon, nullptr);
  ASSERT_NE(smallIcon, nullptr);
  ICONINFO info = {};
  ASSERT_TRUE(GetIconInfo(smallIcon, &info));
  BITMAP colour = {};
  GetObjectA(info.hbmColor, sizeof colour, &colour);
  EXPECT_EQ(colour.bmWidth, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(colour.bmBitsPixel, 32);
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(MainWindowTest, HasTheControlsOfTheLayoutInTabOrder) {
  struct Expected {
    int id;
    const char* className;
    int left, top, width, height;
    const char* caption;
  };
  const Expected expected[] = {
      {kIntranetButtonId, "Button", 2, 1, 72, 32, "使用内网"},
      {kExtranetButtonId, "Button", 74, 1, 72, 32, "使用外网"},
      {kSettingsButtonId, "Button", 145, 1, 72, 32, "设置"},
      {kMainPictureBoxId, "MelvorinPictureBox", 9, 34, 200, 72, ""},
  };
  HWND child = GetWindow(window_, GW_CHILD);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.caption);
    ASSERT_EQ(child, Control(e.id));
    EXPECT_EQ(WindowClass(child), e.className);
    const RECT place = PlaceInParent(child);
    EXPECT_EQ(place.left, e.left);
    EXPECT_EQ(place.top, e.top);
    EXPECT_EQ(place.right - place.left, e.width);
    EXPECT_EQ(place.bottom - place.top, e.height);
    EXPECT_EQ(WindowText(child), e.caption);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(child, WM_GETFONT, 0, 0)),
              GetStockObject(DEFAULT_GUI_FONT));
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_TRUE(IsWindowEnabled(child));
    child = GetWindow(child, GW_HWNDNEXT);
  }
  for (int id : {kIntranetButtonId, kExtranetButtonId, kSettingsButtonId}) {
    const LONG style = GetWindowLongA(Control(id), GWL_STYLE);
    EXPECT_TRUE(style & WS_TABSTOP);
    EXPECT_EQ(style & BS_TYPEMASK, BS_PUSHBUTTON);
    EXPECT_EQ(style & BS_CENTER, BS_CENTER);
    EXPECT_EQ(style & BS_VCENTER, BS_VCENTER);
  }
  EXPECT_FALSE(GetWindowLongA(Control(kMainPictureBoxId), GWL_STYLE) & WS_TABSTOP);

  // The status bar lies along the bottom across the whole width, at its own height.
  EXPECT_EQ(WindowClass(Bar()), STATUSCLASSNAMEA);
  const LONG barStyle = GetWindowLongA(Bar(), GWL_STYLE);
  EXPECT_TRUE(barStyle & SBT_TOOLTIPS);
  EXPECT_FALSE(barStyle & SBARS_SIZEGRIP);
  RECT client;
  GetClientRect(window_, &client);
  const RECT bar = PlaceInParent(Bar());
  EXPECT_EQ(bar.left, 0);
  EXPECT_EQ(bar.right, client.right);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(Bar(), WM_GETFONT, 0, 0)),
            GetStockObject(DEFAULT_GUI_FONT));
}

TEST_F(MainWindowTest, StartsWithOneBorderlessPaneAndItsTip) {
  EXPECT_FALSE(SendMessageA(Bar(), SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Parts(Bar()), std::vector<int>{50});
  EXPECT_EQ(PaneText(Bar(), 0), "提示信息：");
  EXPECT_EQ(PaneBorder(Bar(), 0), SBT_NOBORDERS);
  EXPECT_EQ(PaneTip(Bar(), 0), "成功");
}

TEST_F(MainWindowTest, AReportLeavesExactlyOneSunkenPaneAndClearingLeavesNoText) {
  UseSwitchViewOf(window_, [&](SwitchView& view) {
    // An added pane comes after those there.
    view.AddStatusPane("一");
    view.AddStatusPane("二");
    EXPECT_EQ(Parts(Bar()), (std::vector<int>{50, 200, 350}));
    EXPECT_EQ(PaneText(Bar(), 0), "提示信息：");
    EXPECT_EQ(PaneText(Bar(), 2), "二");
    EXPECT_EQ(PaneBorder(Bar(), 2), 0);

    view.ReportStatus("成功信息：内网启动成功！");
    EXPECT_FALSE(SendMessageA(Bar(), SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(Parts(Bar()), std::vector<int>{150});
    EXPECT_EQ(PaneText(Bar(), 0), "成功信息：内网启动成功！");
    EXPECT_EQ(PaneBorder(Bar(), 0), 0);
    EXPECT_EQ(PaneTip(Bar(), 0), "");

    view.ClearStatus();
    EXPECT_TRUE(SendMessageA(Bar(), SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(PaneText(Bar(), SB_SIMPLEID), "");
  });
}

TEST_F(MainWindowTest, SetSwitchButtonsDisablesTheNetworkInUse) {
  HWND intranet = Control(kIntranetButtonId);
  HWND extranet = Control(kExtranetButtonId);
  const SwitchDirection sequence[] = {SwitchDirection::ToIntranet, SwitchDirection::ToIntranet,
                                      SwitchDirection::ToExtranet, SwitchDirection::ToExtranet,
                                      SwitchDirection::ToIntranet};
  for (SwitchDirection direction : sequence) {
    UseSwitchViewOf(window_, [&](SwitchView& view) { view.SetSwitchButtons(direction); });
    const bool toIntranet = direction == SwitchDirection::ToIntranet;
    EXPECT_EQ(IsWindowEnabled(intranet) != FALSE, !toIntranet);
    EXPECT_EQ(IsWindowEnabled(extranet) != FALSE, toIntranet);
  }
  EXPECT_TRUE(IsWindowEnabled(Control(kSettingsButtonId)));
}

TEST_F(MainWindowTest, ASwitchButtonSwitchesTheConnectionsOfTheProfile) {
  TempFolder folder;
  ScopedCurrentDirectory inFolder(folder.Path());
  ASSERT_TRUE(inFolder.Changed());
  WriteWholeFile(folder.File("melvorin.ini"),
                 "[network]\r\nIntranetConnectName=本地连接\r\nExtranetConnectName=本地连接 2\r\n");
  StandinNetsh netsh;
  netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");

  SendMessageA(Control(kIntranetButtonId), BM_CLICK, 0, 0);
  EXPECT_EQ(netsh.Log(),
            "netsh interface set interface \"本地连接 2\" disabled\r\n"
            "netsh interface set interface \"本地连接\" enabled\r\n");
  EXPECT_EQ(Parts(Bar()), std::vector<int>{150});
  EXPECT_EQ(PaneText(Bar(), 0), "成功信息：内网启动成功！");
  EXPECT_FALSE(IsWindowEnabled(Control(kIntranetButtonId)));
  EXPECT_TRUE(IsWindowEnabled(Control(kExtranetButtonId)));
}

// Shown, the window is in front with the focus on its first button: the
// keys go there without the test's help.
TEST_F(MainWindowTest, TabAndShiftTabWalkTheThreeButtons) {
  ASSERT_EQ(GetForegroundWindow(), window_);
  ASSERT_EQ(GetFocus(), Control(kIntranetButtonId));
  PressAndDeliver({VK_TAB});
  EXPECT_EQ(GetFocus(), Control(kExtranetButtonId));
  PressAndDeliver({VK_TAB});
  EXPECT_EQ(GetFocus(), Control(kSettingsButtonId));
  PressAndDeliver({VK_TAB});
  EXPECT_EQ(GetFocus(), Control(kIntranetButtonId));
  PressAndDeliver({VK_SHIFT, VK_TAB});
  EXPECT_EQ(GetFocus(), Control(kSettingsButtonId));
}

TEST_F(MainWindowTest, EscapeClosesTheWindow) {
  ASSERT_EQ(GetForegroundWindow(), window_);
  PressAndDeliver({VK_ESCAPE});
  EXPECT_FALSE(IsWindow(window_));
  MSG quit;
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
}

// The shell hands web addresses to the stand-in opener, as it would to a browser.
TEST_F(MainWindowTest, ALeftPressOnThePictureOpensTheMakerSite) {
  const ScopedOle ole;
  const StandinOpener opener;
  ASSERT_TRUE(opener.Made());
  HWND picture = Control(kMainPictureBoxId);
  // Neither a release nor the right button opens anything; a press beside the
  // drawn banner does.
  PostMessageA(picture, WM_LBUTTONUP, 0, MAKELPARAM(100, 40));
  PostMessageA(picture, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(100, 40));
  PostMessageA(picture, WM_RBUTTONUP, 0, MAKELPARAM(100, 40));
  PostMessageA(picture, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  DispatchPendingMessages();
  EXPECT_TRUE(opener.WaitForAnOpening());
  EXPECT_EQ(opener.Opened(), "https://www.melvorin.com/\r\n");
}

TEST_F(MainWindowTest, DrawsTheBannerBlendedOntoTheButtonFace) {
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE | RDW_ALLCHILDREN);
  const RgbaImage shot = CaptureWindow(window_);
  ASSERT_GT(shot.width, 0);
  SaveWindowScreenshot(window_, "main-window");
  RECT outer;
  GetWindowRect(window_, &outer);
  RECT box;
  GetWindowRect(Control(kMainPictureBoxId), &box);
  auto pixel = [&](int x, int y) {  // in the picture box
    return &shot.pixels[((box.top - outer.top + y) * shot.width + (box.left - outer.left + x)) * 4];
  };
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Above the drawn banner (17 pixels below the top) and in its transparent corner.
  for (POINT at : {POINT{1, 1}, POINT{199, 16}, POINT{0, 17}, POINT{199, 53}}) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.y);
    EXPECT_EQ(pixel(at.x, at.y)[0], GetRValue(face));
    EXPECT_EQ(pixel(at.x, at.y)[1], GetGValue(face));
    EXPECT_EQ(pixel(at.x, at.y)[2], GetBValue(face));
  }
  // The emblem on the left is blue, the name to its right dark.
  int blue = 0, dark = 0;
  for (int y = 17; y < 54; ++y) {
    for (int x = 0; x < 200; ++x) {
      const std::uint8_t* p = pixel(x, y);
      if (x < 45 && p[2] > 150 && p[2] > p[0] + 80) ++blue;
      if (x >= 45 && p[0] < 60 && p[1] < 60 && p[2] < 60) ++dark;
    }
  }
  EXPECT_GT(blue, 40);
  EXPECT_GT(dark, 100);
}

}  // namespace
