// The main window made in this process, with the program's own resources,
// read back control by control and driven by messages and real input.
#include "ui/main_window.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "banner_on_screen.h"
#include "current_directory.h"
#include "evidence.h"
#include "injected_fault.h"
#include "input.h"
#include "paths.h"
#include "platform/elevation.h"
#include "platform/message_dispatch.h"
#include "platform/program_title.h"
#include "platform/scoped_handle.h"
#include "process.h"
#include "screenshot.h"
#include "shown_text.h"
#include "standin_netsh.h"
#include "standin_opener.h"
#include "ui/hidden_owner.h"
#include "ui/maker_site.h"
#include "ui/picture_fit.h"
#include "window_layout.h"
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


// Real keys to this test's window, handled as the program's loop would once
// they have come through the server.
void PressAndDeliver(const std::vector<WORD>& keys) {
  ASSERT_TRUE(PressKeysOn(GetActiveWindow(), keys));
  for (int tries = 0; tries < 50; ++tries) {
    Sleep(10);
    DispatchPendingMessages();
  }
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    if (AskedDpi() != 0) {
      ASSERT_EQ(ScreenDpi(), AskedDpi());
    }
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
  EXPECT_EQ(WindowText(window_), AsAWindowGivesItBack(kProgramTitle));
  ExpectFixedCentredWindow(window_, Scaled(226), Scaled(156));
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
    EXPECT_EQ(place.left, Scaled(e.left));
    EXPECT_EQ(place.top, Scaled(e.top));
    EXPECT_EQ(place.right - place.left, Scaled(e.width));
    EXPECT_EQ(place.bottom - place.top, Scaled(e.height));
    EXPECT_EQ(WindowText(child), AsAWindowGivesItBack(e.caption));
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

// The outer size is fixed, so the client area is what this Windows' frame
// and caption leave of it. The status bar places itself along the bottom at
// its own height; every other control lies whole above it. The figures go
// into the evidence, so that a PC's report shows what is cut and by how much.
TEST_F(MainWindowTest, EveryControlLiesWholeInTheClientAreaOfThisPcsFrame) {
  const int dpi = ScreenDpi();
  RecordFrameOf(window_, "main window", dpi);
  const std::vector<PlacedControl> placed = RecordPlacesOf(window_, MainWindowLayout(), dpi);
  RECT client;
  GetClientRect(window_, &client);
  const RECT bar = PlaceInParent(Bar());
  const RECT aboveTheBar = {0, 0, client.right, bar.top};
  for (const PlacedControl& control : placed) {
    if (control.description->id == kMainStatusBarId) {
      EXPECT_TRUE(LiesWholeIn(control, client, "the client area"));
    } else {
      EXPECT_TRUE(LiesWholeIn(control, aboveTheBar, "the client area above the status bar"));
    }
  }
}

TEST_F(MainWindowTest, StartsWithOneBorderlessPaneAndItsTip) {
  EXPECT_FALSE(SendMessageA(Bar(), SB_ISSIMPLE, 0, 0));
  EXPECT_EQ(Parts(Bar()), std::vector<int>{Scaled(50)});
  EXPECT_EQ(PaneText(Bar(), 0), AsTheCodePageGivesItBack("提示信息："));
  EXPECT_EQ(PaneBorder(Bar(), 0), SBT_NOBORDERS);
  EXPECT_EQ(PaneTip(Bar(), 0), AsTheCodePageGivesItBack("成功"));
}

TEST_F(MainWindowTest, AReportLeavesExactlyOneSunkenPaneAndClearingLeavesNoText) {
  UseSwitchViewOf(window_, [&](SwitchView& view) {
    // An added pane comes after those there.
    view.AddStatusPane("一");
    view.AddStatusPane("二");
    EXPECT_EQ(Parts(Bar()), (std::vector<int>{Scaled(50), Scaled(50) + Scaled(150),
                                             Scaled(50) + 2 * Scaled(150)}));
    EXPECT_EQ(PaneText(Bar(), 0), AsTheCodePageGivesItBack("提示信息："));
    EXPECT_EQ(PaneText(Bar(), 2), AsTheCodePageGivesItBack("二"));
    EXPECT_EQ(PaneBorder(Bar(), 2), 0);

    view.ReportStatus("成功信息：内网启动成功！");
    EXPECT_FALSE(SendMessageA(Bar(), SB_ISSIMPLE, 0, 0));
    EXPECT_EQ(Parts(Bar()), std::vector<int>{Scaled(150)});
    EXPECT_EQ(PaneText(Bar(), 0), AsTheCodePageGivesItBack("成功信息：内网启动成功！"));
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

// A profile in a folder of the test's own that names 本地连接 the intranet's
// connection and 本地连接 2 the extranet's, and the stand-in netsh with the
// extranet on.
struct OnTheExtranet {
  OnTheExtranet() : inFolder(folder.Path()) {
    WriteWholeFile(folder.File("melvorin.ini"), "[network]\r\nIntranetConnectName=本地连接\r\n"
                                                "ExtranetConnectName=本地连接 2\r\n");
    netsh.Connections("本地连接=disabled\r\n本地连接 2=enabled\r\n");
  }

  TempFolder folder;
  ScopedCurrentDirectory inFolder;
  StandinNetsh netsh;
};

TEST_F(MainWindowTest, ASwitchButtonSwitchesTheConnectionsOfTheProfile) {
  const OnTheExtranet pc;
  ASSERT_TRUE(pc.inFolder.Changed());

  SendMessageA(Control(kIntranetButtonId), BM_CLICK, 0, 0);
  EXPECT_EQ(pc.netsh.Log(),
            "netsh interface set interface \"本地连接 2\" disabled\r\n"
            "netsh interface set interface \"本地连接\" enabled\r\n");
  EXPECT_EQ(Parts(Bar()), std::vector<int>{Scaled(150)});
  EXPECT_EQ(PaneText(Bar(), 0), AsTheCodePageGivesItBack("成功信息：内网启动成功！"));
  EXPECT_FALSE(IsWindowEnabled(Control(kIntranetButtonId)));
  EXPECT_TRUE(IsWindowEnabled(Control(kExtranetButtonId)));
}

// Shown, the window is in front with the focus on its first button: the
// keys go there without the test's help.
TEST_F(MainWindowTest, TabAndShiftTabWalkTheThreeButtons) {
  ASSERT_TRUE(InFront(window_, 0));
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

// Enter presses the focused button wherever the focus came from: the
// activation at the start, the program moving it off a button that a switch
// disabled, Tab and Shift+Tab.
TEST_F(MainWindowTest, EnterPressesTheFocusedButton) {
  const OnTheExtranet pc;
  ASSERT_TRUE(pc.inFolder.Changed());
  const StandinNetsh& netsh = pc.netsh;
  const std::string toIntranet = OffCommandLine("本地连接 2") + OnCommandLine("本地连接");
  const std::string toExtranet = OffCommandLine("本地连接") + OnCommandLine("本地连接 2");
  ASSERT_TRUE(InFront(window_, 0));

  ASSERT_EQ(GetFocus(), Control(kIntranetButtonId));  // from the activation
  PressAndDeliver({VK_RETURN});
  EXPECT_EQ(netsh.Log(), toIntranet);
  EXPECT_EQ(PaneText(Bar(), 0), AsTheCodePageGivesItBack("成功信息：内网启动成功！"));

  ASSERT_EQ(GetFocus(), Control(kExtranetButtonId));  // moved off the disabled 使用内网
  PressAndDeliver({VK_RETURN});
  EXPECT_EQ(netsh.Log(), toIntranet + toExtranet);

  ASSERT_EQ(GetFocus(), Control(kIntranetButtonId));
  PressAndDeliver({VK_TAB});
  PressAndDeliver({VK_SHIFT, VK_TAB});
  ASSERT_EQ(GetFocus(), Control(kIntranetButtonId));
  PressAndDeliver({VK_RETURN});
  EXPECT_EQ(netsh.Log(), toIntranet + toExtranet + toIntranet);
  EXPECT_EQ(PaneText(Bar(), 0), AsTheCodePageGivesItBack("成功信息：内网启动成功！"));
}

TEST_F(MainWindowTest, EscapeClosesTheWindow) {
  ASSERT_TRUE(InFront(window_, 0));
  PressAndDeliver({VK_ESCAPE});
  EXPECT_FALSE(IsWindow(window_));
  MSG quit;
  ASSERT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(quit.wParam, 0u);
}

// The shell hands web addresses to the stand-in opener, as it would to a browser.
TEST_F(MainWindowTest, ALeftPressOnThePictureOpensTheMakerSite) {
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
  // The opening's thread may still be letting go of the shell: a press of the
  // next test meanwhile would open nothing.
  EXPECT_TRUE(WaitFor([] { return !MakerSiteOpeningUnderWay(); }));
}

// Run as administrator (Wine runs this test so) where the desktop's shell
// cannot be reached, the press opens nothing: the address never goes to the
// browser with the administrator's rights instead.
TEST_F(MainWindowTest, APressOpensNothingWhereTheDesktopsShellCannotBeReached) {
  ASSERT_TRUE(ProcessIsElevated(GetCurrentProcess()));
  ASSERT_TRUE(WaitFor([] { return !MakerSiteOpeningUnderWay(); }));
  const StandinOpener opener;
  ASSERT_TRUE(opener.Made());
  const InjectedFault noShell("CoCreateInstance", kAllCalls);
  ASSERT_TRUE(noShell.Set());
  PostMessageA(Control(kMainPictureBoxId), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  DispatchPendingMessages();
  ASSERT_TRUE(WaitFor([&] { return noShell.Failed() > 0; }));
  EXPECT_FALSE(opener.WaitForAnOpening(3000)) << opener.Opened();
  EXPECT_TRUE(WaitFor([] { return !MakerSiteOpeningUnderWay(); }));
}

// Judged from the screen as a person sees it, once the picture is there. The
// picture reaches the screen a while after the window paints it, and later on
// a busy PC, so the test looks again for a while and fails only when the
// banner never shows.
TEST_F(MainWindowTest, DrawsTheBannerBlendedOntoTheButtonFace) {
  RECT outer;
  GetWindowRect(window_, &outer);
  RECT box;
  GetWindowRect(Control(kMainPictureBoxId), &box);
  // At 100 %: 200 × 37, 17 pixels below the top of the box.
  const PicturePlace drawn = FitPicture(box.right - box.left, box.bottom - box.top, 446, 83);
  const int top = drawn.top;
  const int bottom = drawn.top + drawn.height;
  const int right = box.right - box.left - 1;
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // Above the drawn banner and in its transparent corner.
  const POINT faceAt[] = {{1, 1}, {right, top - 1}, {0, top}, {right, bottom - 1}};
  // The emblem on the left is blue, the name to its right dark.
  const int emblemEnd = drawn.left + drawn.width * 45 / 200;
  struct Seen {
    std::vector<bool> face;  // at each point of faceAt
    int blue = 0;
    int dark = 0;
    bool Banner() const {
      return std::all_of(face.begin(), face.end(), [](bool each) { return each; }) &&
             blue > 40 && dark > 100;
    }
  };
  auto look = [&](const RgbaImage& shot) {
    Seen seen;
    if (shot.width != outer.right - outer.left || shot.height != outer.bottom - outer.top) {
      return seen;
    }
    auto pixel = [&](int x, int y) {  // in the picture box
      const int row = box.top - outer.top + y;
      return &shot.pixels[(row * shot.width + (box.left - outer.left + x)) * 4];
    };
    for (POINT at : faceAt) {
      const std::uint8_t* p = pixel(at.x, at.y);
      seen.face.push_back(p[0] == GetRValue(face) && p[1] == GetGValue(face) &&
                          p[2] == GetBValue(face));
    }
    for (int y = top; y < bottom; ++y) {
      for (int x = drawn.left; x < drawn.left + drawn.width; ++x) {
        const std::uint8_t* p = pixel(x, y);
        if (x < emblemEnd && p[2] > 150 && p[2] > p[0] + 80) ++seen.blue;
        if (x >= emblemEnd && p[0] < 60 && p[1] < 60 && p[2] < 60) ++seen.dark;
      }
    }
    return seen;
  };
  const RgbaImage shot =
      CaptureOnceShown(window_, [&](const RgbaImage& each) { return look(each).Banner(); });
  ASSERT_GT(shot.width, 0);
  SavePng(shot, ArtifactFolder() + "main-window-" + std::to_string(ScreenDpi()) + "dpi.png");
  const Seen seen = look(shot);
  ASSERT_EQ(seen.face.size(), std::size(faceAt));
  // What else the screen showed there, when the banner never came.
  const POINT centre = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  HWND inFront = WindowFromPoint(centre);
  const std::string there = "in front at the banner: " + WindowClass(inFront) + " \"" +
                            WindowText(inFront) + "\", foreground: " +
                            WindowClass(GetForegroundWindow());
  for (std::size_t i = 0; i < seen.face.size(); ++i) {
    EXPECT_TRUE(seen.face[i]) << faceAt[i].x << "," << faceAt[i].y << "; " << there;
  }
  EXPECT_GT(seen.blue, 40) << there;
  EXPECT_GT(seen.dark, 100) << there;
}

// The box draws the banner again for every scheme set while the window is
// open, and keeps its wordmark readable in a contrast theme.
TEST_F(MainWindowTest, DrawsTheBannerAgainInEachColourScheme) {
  ScopedHighContrast theme;
  ExpectTheBannerInEachScheme(Control(kMainPictureBoxId), "main-window", theme);
}

// Wine draws the title between the window's icon and the three caption
// buttons (close, a greyed maximise beside the minimise), each SM_CXSIZE
// wide. Windows 10 and 11 draw wider buttons of their own, which leave the
// title of a window of this width shortened at every scale; the pack does not
// run this.
TEST_F(MainWindowTest, TheTitleShowsWholeBetweenWinesIconAndCaptionButtons) {
  if (!RunningUnderWine()) GTEST_SKIP() << "Windows' own caption buttons";
  TITLEBARINFO bar = {sizeof bar};
  ASSERT_TRUE(GetTitleBarInfo(window_, &bar));
  NONCLIENTMETRICSA metrics = {sizeof metrics};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
  const ScopedGdiObject<HFONT> captionFont(CreateFontIndirectA(&metrics.lfCaptionFont));
  // The title bar's rectangle leaves out the icon of the window menu.
  const int room = bar.rcTitleBar.right - bar.rcTitleBar.left - 3 * GetSystemMetrics(SM_CXSIZE);
  EXPECT_LE(AdvanceOf(captionFont.Get(), kProgramTitle), room);
  SaveWindowScreenshot(window_, "main-window-title-" + std::to_string(ScreenDpi()) + "dpi");
}

// Windows tells only the top-level windows of a change of the system's
// colours, and the status bar draws with the colours it knew until it is
// told. Wine's status bar asks for the colours at each paint, so here only the
// message itself shows that the bar was told.
TEST_F(MainWindowTest, PassesAChangeOfTheSystemsColoursOnToEveryControl) {
  const std::vector<HWND> toldOfColours = WindowsToldOfAColourChange(window_);
  for (int id : {kIntranetButtonId, kExtranetButtonId, kSettingsButtonId, kMainPictureBoxId,
                 kMainStatusBarId}) {
    EXPECT_NE(std::find(toldOfColours.begin(), toldOfColours.end(), Control(id)),
              toldOfColours.end())
        << id;
  }
}

// Each caption within its button's borders, whatever the scale. (Wide
// margins: the buttons leave plenty of room at every scale.)
TEST_F(MainWindowTest, EveryCaptionFitsItsButtonAtTheScreensScale) {
  const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const int borders = 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
  for (int id : {kIntranetButtonId, kExtranetButtonId, kSettingsButtonId}) {
    RECT client;
    GetClientRect(Control(id), &client);
    const std::string caption = WindowText(Control(id));
    EXPECT_LE(AdvanceOf(font, caption), client.right - borders) << caption;
  }
}

// Each status text that a switch reports, whole in its pane, read from the
// screen. The first pane, 50 pixels at 100 %, holds 提示信息 and cuts its
// colon at every scale, as at 100 %.
TEST_F(MainWindowTest, EveryStatusTextShowsWholeInItsPaneAtTheScreensScale) {
  if (GetACP() != kChineseCodePage) GTEST_SKIP() << kNotChineseTexts;
  const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  auto shownInFirstPane = [&] {
    ShowOnTheScreen(Bar());
    RECT pane = {};
    SendMessageA(Bar(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&pane));
    MapWindowPoints(Bar(), nullptr, reinterpret_cast<POINT*>(&pane), 2);
    return InkShownIn(pane);
  };
  EXPECT_GE(shownInFirstPane().Width(), InkOfText(font, "提示信息").Width());
  std::vector<std::string> texts;
  for (SwitchDirection direction : {SwitchDirection::ToIntranet, SwitchDirection::ToExtranet}) {
    const SwitchTexts& each = SwitchTextsFor(direction);
    texts.insert(texts.end(), {each.turningOffFailure, each.turningOffSuccess,
                               each.turningOnFailure, each.turningOnSuccess});
  }
  for (const std::string& text : texts) {
    UseSwitchViewOf(window_, [&](SwitchView& view) { view.ReportStatus(text); });
    const InkBox whole = InkOfText(font, text);
    const InkBox shown = shownInFirstPane();
    // A pixel either way: the smoothed edges meet another background there.
    EXPECT_NEAR(shown.Width(), whole.Width(), 1) << text;
    EXPECT_NEAR(shown.Height(), whole.Height(), 1) << text;
  }
  SaveWindowScreenshot(window_, "main-window-report-" + std::to_string(ScreenDpi()) + "dpi");
}

}  // namespace
