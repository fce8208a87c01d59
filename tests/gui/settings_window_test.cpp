// The settings window opened in this process from its main window, as the
// "设置" button opens it, and worked by a driver thread with messages and
// real input while the window's own loop runs. The adapters are Wine's, the
// friendly names the stand-in mprapi.dll's.
#include "ui/settings_window.h"

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <oleacc.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "banner_on_screen.h"
#include "current_directory.h"
#include "evidence.h"
#include "exception_chain.h"
#include "input.h"
#include "paths.h"
#include "platform/fault_policy.h"
#include "process.h"
#include "scoped_ole.h"
#include "screenshot.h"
#include "shown_text.h"
#include "standin_mprapi.h"
#include "standin_opener.h"
#include "ui/hidden_owner.h"
#include "ui/label.h"
#include "ui/maker_site.h"
#include "ui/list_view.h"
#include "ui/main_window.h"
#include "window_layout.h"
#include "window_probe.h"

namespace {

// Until the window's thread has taken up its loop again: after the add
// handler has run on past its box.
void WaitUntilHandled(HWND window) {
  for (int round = 0; round < 3; ++round) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
    Sleep(50);
  }
}

// The procedure of each window class whose procedure is the program's own
// code, found from the windows of the thread and their controls. (The
// common controls' classes have procedures of their own library.)
struct ProgramClass {
  std::string name;
  WNDPROC procedure = nullptr;      // the class's, or one a window put in front of it
  SUBCLASSPROC subclass = nullptr;  // instead, a subclass of the common controls' on a window
};

bool IsCodeOfThisProgram(const void* address) {
  const auto* base = reinterpret_cast<const BYTE*>(GetModuleHandleA(nullptr));
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto* at = static_cast<const BYTE*>(address);
  return at >= base && at < base + nt->OptionalHeader.SizeOfImage;
}

void AddProgramProcedure(const ProgramClass& found, std::vector<ProgramClass>* classes) {
  const auto code = found.subclass != nullptr ? reinterpret_cast<const void*>(found.subclass)
                                              : reinterpret_cast<const void*>(found.procedure);
  if (!IsCodeOfThisProgram(code)) return;
  for (const ProgramClass& known : *classes) {
    if (known.name == found.name) return;
  }
  classes->push_back(found);
}

// Runs the work on the thread of the window, the one a window's subclasses
// belong to: from a hook on that thread, as the window gets a WM_NULL.
HWND workWindow = nullptr;
const std::function<void()>* workOnItsThread = nullptr;

LRESULT CALLBACK RunTheWorkOfTheWindow(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->hwnd == workWindow && call->message == WM_NULL) {
    (*workOnItsThread)();
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

bool OnThreadOf(HWND window, const std::function<void()>& work) {
  workWindow = window;
  workOnItsThread = &work;
  HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, RunTheWorkOfTheWindow, nullptr,
                                 GetWindowThreadProcessId(window, nullptr));
  if (hook != nullptr) {
    SendMessageA(window, WM_NULL, 0, 0);
    UnhookWindowsHookEx(hook);
  }
  workWindow = nullptr;
  workOnItsThread = nullptr;
  return hook != nullptr;
}

// On the label's own thread.
bool HasTheLabelSubclass(HWND label) {
  DWORD_PTR data = 0;
  return GetWindowSubclass(label, LabelSubclassProcedure(), kLabelSubclassId, &data) != FALSE;
}

bool DrawnAsLabel(HWND window) {
  bool subclassed = false;
  OnThreadOf(window, [&] { subclassed = HasTheLabelSubclass(window); });
  return subclassed;
}

// The class's procedure, and a window's own where the program has put its
// procedure in front of a class of Windows', by hand or as the labels'
// subclass.
void AddProgramClassOf(HWND window, std::vector<ProgramClass>* classes) {
  const auto procedure = reinterpret_cast<WNDPROC>(GetClassLongPtrA(window, GCLP_WNDPROC));
  const auto own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(window, GWLP_WNDPROC));
  const std::string drawnByTheProgram = WindowClass(window) + " drawn by the program";
  AddProgramProcedure({WindowClass(window), procedure}, classes);
  if (own != procedure) AddProgramProcedure({drawnByTheProgram, own}, classes);
  if (DrawnAsLabel(window)) {
    AddProgramProcedure({drawnByTheProgram, nullptr, LabelSubclassProcedure()}, classes);
  }
}

// Asks the procedure to set the probe's cursor: called as the class's
// procedure, or set as the probe's subclass and sent the message.
void AskToSetTheCursor(const ProgramClass& programClass, HWND probe) {
  const auto wParam = reinterpret_cast<WPARAM>(probe);
  const LPARAM lParam = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  if (programClass.subclass == nullptr) {
    CallWindowProcA(programClass.procedure, probe, WM_SETCURSOR, wParam, lParam);
    return;
  }
  EXPECT_TRUE(SetWindowSubclass(probe, programClass.subclass, kLabelSubclassId, 0));
  SendMessageA(probe, WM_SETCURSOR, wParam, lParam);
  RemoveWindowSubclass(probe, programClass.subclass, kLabelSubclassId);
}

BOOL CALLBACK AddProgramClassOfChild(HWND child, LPARAM classes) {
  AddProgramClassOf(child, reinterpret_cast<std::vector<ProgramClass>*>(classes));
  return TRUE;
}

BOOL CALLBACK AddProgramClassesOfWindow(HWND window, LPARAM classes) {
  AddProgramClassOf(window, reinterpret_cast<std::vector<ProgramClass>*>(classes));
  EnumChildWindows(window, AddProgramClassOfChild, classes);
  return TRUE;
}

std::vector<ProgramClass> ProgramClassesOfThread(DWORD threadId) {
  std::vector<ProgramClass> classes;
  EnumThreadWindows(threadId, AddProgramClassesOfWindow, reinterpret_cast<LPARAM>(&classes));
  return classes;
}

// Whether the program's fault handler was on the handler chain when a probe
// window below was asked to set the cursor. The fault handler is the one
// that a procedure run under it finds at the chain's head.
void* faultHandler = nullptr;
bool faultHandlerOnTheChain = false;
bool probeAsked = false;

LRESULT CALLBACK LearningTheFaultHandler(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) faultHandler = HandlersOnTheChain().front();
  return DefWindowProcA(window, message, wParam, lParam);
}

LRESULT CALLBACK ProbeParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_SETCURSOR) return DefWindowProcA(window, message, wParam, lParam);
  const std::vector<void*> handlers = HandlersOnTheChain();
  faultHandlerOnTheChain =
      std::find(handlers.begin(), handlers.end(), faultHandler) != handlers.end();
  probeAsked = true;
  return TRUE;
}

class SettingsWindowTest : public testing::Test {
 protected:
  SettingsWindowTest() : inFolder_(folder_.Path()) {}

  void SetUp() override {
    if (AskedDpi() != 0) {
      ASSERT_EQ(ScreenDpi(), AskedDpi());
    }
    ASSERT_TRUE(inFolder_.Changed());
    names_ = std::make_unique<StandinConnectionNames>();
    owner_ = CreateHiddenOwnerWindow(GetModuleHandleA(nullptr));
    main_ = CreateMainWindow(GetModuleHandleA(nullptr), owner_);
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    DestroyWindow(main_);
    DestroyWindow(owner_);
  }

  // Clicks "设置" and runs the script on the settings window from a thread of
  // its own; returns when the click handler has returned. The window is closed
  // afterwards if the script left it open.
  void WithSettingsWindow(const std::function<void(HWND settings)>& script) {
    handlerReturned_ = false;
    std::thread driver([&] {
      HWND settings = WaitForWindow(GetCurrentProcessId(), kSettingsWindowClass, "");
      EXPECT_NE(settings, nullptr);
      if (settings != nullptr) {
        script(settings);
        if (IsWindow(settings)) PostMessageA(settings, WM_CLOSE, 0, 0);
      }
    });
    SendMessageA(GetDlgItem(main_, kSettingsButtonId), BM_CLICK, 0, 0);
    handlerReturned_ = true;
    driver.join();
  }

  static HWND Item(HWND settings, int id) { return GetDlgItem(settings, id); }

  std::string Profile() const { return ReadWholeFile(folder_.File("melvorin.ini")); }

  TempFolder folder_;
  ScopedCurrentDirectory inFolder_;
  std::unique_ptr<StandinConnectionNames> names_;
  HWND owner_ = nullptr;
  HWND main_ = nullptr;
  volatile bool handlerReturned_ = false;
};


TEST_F(SettingsWindowTest, IsAFixedCentredWindowOwnedByTheHiddenOwner) {
  WithSettingsWindow([&](HWND settings) {
    EXPECT_EQ(WindowText(settings), AsAWindowGivesItBack("Melvorin - 网卡切换设置"));
    ExpectFixedCentredWindow(settings, Scaled(443), Scaled(291));
    EXPECT_EQ(GetWindow(settings, GW_OWNER), owner_);
    EXPECT_FALSE(GetWindowLongA(settings, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_NE(GetClassLongPtrA(settings, GCLP_HICON), 0u);
    // The main window takes no input meanwhile (disabled just after the show).
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(main_); }));
  });
  EXPECT_TRUE(IsWindowEnabled(main_));
}

TEST_F(SettingsWindowTest, HasTheControlsOfTheLayoutInTabOrder) {
  WithSettingsWindow([&](HWND settings) {
    struct Expected {
      int id;
      const char* className;
      int left, top, width, height;
      const char* caption;
      bool tabStop;
    };
    const Expected expected[] = {
        {kAdapterListId, WC_LISTVIEWA, 8, 8, 216, 248, "网卡列表", true},
        {kFillListButtonId, "Button", 229, 10, 64, 32, "获取网卡", true},
        {kAddIntranetButtonId, "Button", 295, 10, 64, 32, "添加内网", true},
        {kAddExtranetButtonId, "Button", 360, 10, 64, 32, "添加外网", true},
        {kConnectionLabelId, "Static", 232, 56, 56, 32, "连接名称：", false},
        {kConnectionEditId, "Edit", 288, 59, 144, 24, "", true},
        {kAdapterLabelId, "Static", 230, 104, 56, 32, "网卡名称：", false},
        {kAdapterEditId, "Edit", 288, 105, 144, 24, "", true},
        {kSettingsPictureBoxId, "MelvorinPictureBox", 232, 136, 200, 96, "", false},
    };
    HWND child = GetWindow(settings, GW_CHILD);
    for (const Expected& e : expected) {
      SCOPED_TRACE(e.id);
      HWND control = Item(settings, e.id);
      ASSERT_EQ(child, control);
      EXPECT_EQ(WindowClass(control), e.className);
      const RECT place = PlaceInParent(control);
      EXPECT_EQ(place.left, Scaled(e.left));
      EXPECT_EQ(place.top, Scaled(e.top));
      EXPECT_EQ(place.right - place.left, Scaled(e.width));
      EXPECT_EQ(place.bottom - place.top, Scaled(e.height));
      EXPECT_EQ(WindowText(control), AsAWindowGivesItBack(e.caption));
      EXPECT_EQ((GetWindowLongA(control, GWL_STYLE) & WS_TABSTOP) != 0, e.tabStop);
      EXPECT_TRUE(IsWindowVisible(control) && IsWindowEnabled(control));
      if (e.id != kAdapterListId) {
        EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageA(control, WM_GETFONT, 0, 0)),
                  GetStockObject(DEFAULT_GUI_FONT));
      }
      child = GetWindow(child, GW_HWNDNEXT);
    }
    for (int id : {kConnectionEditId, kAdapterEditId}) {
      HWND edit = Item(settings, id);
      const LONG style = GetWindowLongA(edit, GWL_STYLE);
      // The edit control takes WS_BORDER off its style and draws the thin
      // border itself; a sunken edge would be WS_EX_CLIENTEDGE.
      EXPECT_TRUE(style & ES_AUTOHSCROLL);
      EXPECT_FALSE(style & (ES_READONLY | ES_PASSWORD | ES_UPPERCASE | ES_LOWERCASE |
                            ES_NOHIDESEL | ES_CENTER | ES_RIGHT));
      EXPECT_FALSE(GetWindowLongA(edit, GWL_EXSTYLE) & WS_EX_CLIENTEDGE);
      EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
    }
  });
}

// The outer size is fixed, so the client area is what this Windows' frame
// and caption leave of it; every control lies whole in it. The figures go
// into the evidence, so that a PC's report shows what is cut and by how much.
TEST_F(SettingsWindowTest, EveryControlLiesWholeInTheClientAreaOfThisPcsFrame) {
  WithSettingsWindow([&](HWND settings) {
    const int dpi = ScreenDpi();
    RecordFrameOf(settings, "settings window", dpi);
    RECT client;
    GetClientRect(settings, &client);
    for (const PlacedControl& control : RecordPlacesOf(settings, SettingsWindowLayout(), dpi)) {
      EXPECT_TRUE(LiesWholeIn(control, client, "the client area"));
    }
  });
}

TEST_F(SettingsWindowTest, TheListHasTenLeftAlignedColumnsAndItsOwnLook) {
  WithSettingsWindow([&](HWND settings) {
    HWND list = Item(settings, kAdapterListId);
    const LONG style = GetWindowLongA(list, GWL_STYLE);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_REPORT);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(style & WS_BORDER);
    EXPECT_FALSE(style & (LVS_NOSORTHEADER | LVS_NOCOLUMNHEADER | LVS_EDITLABELS |
                          LVS_SORTASCENDING | LVS_SORTDESCENDING));
    const DWORD extended = static_cast<DWORD>(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    EXPECT_EQ(extended, static_cast<DWORD>(LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP | LVS_EX_SUBITEMIMAGES));
    EXPECT_EQ(SendMessageA(list, LVM_GETTEXTCOLOR, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(SendMessageA(list, LVM_GETTEXTBKCOLOR, 0, 0), RGB(255, 255, 255));
    EXPECT_EQ(SendMessageA(list, LVM_GETBKCOLOR, 0, 0), RGB(255, 255, 255));

    LOGFONTA font = {};
    ASSERT_GT(GetObjectA(reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)), sizeof font, &font), 0);
    EXPECT_EQ(font.lfHeight, Scaled(-12));
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_STREQ(font.lfFaceName, "");
    EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(font.lfQuality, PROOF_QUALITY);

    const std::pair<const char*, int> columns[] = {
        {"序号", 40},      {"连接名称", 120}, {"网卡名称", 220}, {"网卡描述", 220},
        {"MAC地址", 150},  {"IP地址", 110},   {"子网掩码", 110}, {"网关地址", 110},
        {"首选DNS服务器", 110}, {"备用DNS服务器", 110}};
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 10);
    for (int i = 0; i < 10; ++i) {
      char title[64] = {};
      LVCOLUMNA column = {};
      column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
      column.pszText = title;
      column.cchTextMax = sizeof title;
      ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column)));
      EXPECT_EQ(title, AsTheCodePageGivesItBack(columns[i].first));
      EXPECT_EQ(column.cx, Scaled(columns[i].second)) << title;
      EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT) << title;
      EXPECT_EQ(column.iSubItem, i);
    }
    EXPECT_EQ(ListRows(list), 0);
  });
}

// Each text of the window whole at the screen's scale: the labels' read
// from the screen, the buttons' captions within their borders and the
// columns' titles within the header's margins (three edges each side).
TEST_F(SettingsWindowTest, EveryTextShowsWholeAtTheScreensScale) {
  if (GetACP() != kChineseCodePage) GTEST_SKIP() << kNotChineseTexts;
  WithSettingsWindow([&](HWND settings) {
    const auto font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    ShowOnTheScreen(settings);
    SaveWindowScreenshot(settings, "settings-window-" + std::to_string(ScreenDpi()) + "dpi");
    for (int id : {kConnectionLabelId, kAdapterLabelId}) {
      HWND label = Item(settings, id);
      const std::string text = WindowText(label);
      const InkBox whole = InkOfText(font, text);
      const InkBox shown = InkShownIn(ScreenRectOf(label));
      // A pixel either way: the smoothed edges meet another background there.
      EXPECT_NEAR(shown.Width(), whole.Width(), 1) << text;
      EXPECT_NEAR(shown.Height(), whole.Height(), 1) << text;
      // Its line vertically centred in the label, as DrawText centres it.
      RECT client;
      GetClientRect(label, &client);
      const int lineTop = (client.bottom - LineHeightOf(font)) / 2;
      EXPECT_NEAR(shown.top, lineTop + whole.top, Scaled(1)) << text;
    }
    const int borders = 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
    for (int id : {kFillListButtonId, kAddIntranetButtonId, kAddExtranetButtonId}) {
      RECT client;
      GetClientRect(Item(settings, id), &client);
      const std::string caption = WindowText(Item(settings, id));
      EXPECT_LE(AdvanceOf(font, caption), client.right - borders) << caption;
    }
    HWND list = Item(settings, kAdapterListId);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const auto headerFont = reinterpret_cast<HFONT>(SendMessageA(header, WM_GETFONT, 0, 0));
    const int margins = 2 * 3 * GetSystemMetrics(SM_CXEDGE);
    for (int i = 0; i < 10; ++i) {
      char title[64] = {};
      LVCOLUMNA column = {};
      column.mask = LVCF_WIDTH | LVCF_TEXT;
      column.pszText = title;
      column.cchTextMax = sizeof title;
      ASSERT_TRUE(SendMessageA(list, LVM_GETCOLUMNA, i, reinterpret_cast<LPARAM>(&column)));
      EXPECT_LE(AdvanceOf(headerFont, title), column.cx - margins) << title;
    }
  });
}

// The name that Active Accessibility gives the control, as Narrator and NVDA
// read it; empty for none.
std::wstring AccessibleName(HWND control) {
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&accessible)))) {
    return std::wstring();
  }
  VARIANT self = {};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  std::wstring text;
  if (accessible->get_accName(self, &name) == S_OK && name != nullptr) text = name;
  SysFreeString(name);
  accessible->Release();
  return text;
}

// Each edit box is named by the label before it, the list by its own
// (unseen) caption, each button by its caption. Windows may leave the
// label's closing colon out of the name.
TEST_F(SettingsWindowTest, AScreenReaderNamesEveryControlThatTakesTheFocus) {
  WithSettingsWindow([&](HWND settings) {
    const ScopedOle ole;
    const struct {
      int id;
      const char* name;
    } controls[] = {
        {kAdapterListId, "网卡列表"},         {kFillListButtonId, "获取网卡"},
        {kAddIntranetButtonId, "添加内网"},   {kAddExtranetButtonId, "添加外网"},
        {kConnectionEditId, "连接名称："},    {kAdapterEditId, "网卡名称："},
    };
    for (const auto& control : controls) {
      const std::wstring expected = AsAWindowHoldsIt(control.name);
      std::wstring withoutColon = expected;
      if (!withoutColon.empty() && withoutColon.back() == L'\xFF1A') withoutColon.pop_back();
      const std::wstring name = AccessibleName(Item(settings, control.id));
      EXPECT_TRUE(name == expected || name == withoutColon)
          << Utf8Of(control.name, 936) << ": " << BytesOf(name, CP_UTF8);
    }
  });
}

// A dark contrast theme makes the button face black and its text white,
// here while the window is open: the labels follow. The window's colours
// are the other way round, white with black text, so that a label drawn in
// them shows neither the face nor the text.
TEST_F(SettingsWindowTest, TheLabelsShowInTheButtonTextColourOfTheTheme) {
  WithSettingsWindow([&](HWND settings) {
    ShowOnTheScreen(settings);
    const COLORREF grey = GetSysColor(COLOR_BTNFACE);
    for (int id : {kConnectionLabelId, kAdapterLabelId}) {
      EXPECT_GT(CountPixels(ScreenRectOf(Item(settings, id)), RGB(0, 0, 0), grey).nearer, 20) << id;
    }
    const ScopedSystemColours contrast(
        {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_WINDOW, COLOR_WINDOWTEXT},
        {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 255, 255), RGB(0, 0, 0)});
    ASSERT_TRUE(contrast.Made());
    ShowOnTheScreen(settings);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    for (int id : {kConnectionLabelId, kAdapterLabelId}) {
      const AreaPixels label = CountPixels(ScreenRectOf(Item(settings, id)), white, black);
      EXPECT_GT(label.nearer, 20) << id;
      EXPECT_GT(label.background, label.all / 2) << id;
    }
    // The list and its header are told of the change: Windows tells only the
    // top-level windows, and Wine's controls ask for the colours at each paint.
    HWND list = Item(settings, kAdapterListId);
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    const std::vector<HWND> told = WindowsToldOfAColourChange(settings);
    for (HWND control : {list, header}) {
      EXPECT_NE(std::find(told.begin(), told.end(), control), told.end()) << WindowClass(control);
    }
  });
}

// What a subclass set on a label after the program's own saw as the label
// went: the program's subclass, which comes next, had taken itself off by
// the time WM_NCDESTROY came back from it, as the common controls ask of a
// subclass before its window is gone.
struct LabelEnd {
  bool seen = false;
  bool labelSubclassLeft = false;
};
LabelEnd labelEnds[2];

LRESULT CALLBACK WatchTheLabelEnd(HWND label, UINT message, WPARAM wParam, LPARAM lParam,
                                  UINT_PTR id, DWORD_PTR end) {
  if (message != WM_NCDESTROY) return DefSubclassProc(label, message, wParam, lParam);
  const LRESULT result = DefSubclassProc(label, message, wParam, lParam);
  auto* seen = reinterpret_cast<LabelEnd*>(end);
  seen->seen = true;
  seen->labelSubclassLeft = HasTheLabelSubclass(label);
  RemoveWindowSubclass(label, WatchTheLabelEnd, id);
  return result;
}

TEST_F(SettingsWindowTest, EachLabelTakesItsSubclassOffAsItGoes) {
  const int labels[] = {kConnectionLabelId, kAdapterLabelId};
  for (LabelEnd& end : labelEnds) end = LabelEnd();
  WithSettingsWindow([&](HWND settings) {
    for (int i = 0; i < 2; ++i) {
      HWND label = Item(settings, labels[i]);
      bool watched = false;
      ASSERT_TRUE(OnThreadOf(label, [&] {
        watched = HasTheLabelSubclass(label) &&
                  SetWindowSubclass(label, WatchTheLabelEnd, 1,
                                    reinterpret_cast<DWORD_PTR>(&labelEnds[i]));
      }));
      EXPECT_TRUE(watched) << labels[i] << ": not drawn as a label, or not watched";
    }
    PostMessageA(settings, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  });
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(labelEnds[i].seen) << labels[i];
    EXPECT_FALSE(labelEnds[i].labelSubclassLeft)
        << labels[i] << ": the label's subclass was still on at WM_NCDESTROY's end";
  }
}

TEST_F(SettingsWindowTest, DrawsTheBannerAgainInEachColourScheme) {
  // Made here, on the windows' thread: it replaces a bound function, and
  // binding belongs to the thread that binds, not to the script's.
  ScopedHighContrast theme;
  WithSettingsWindow([&](HWND settings) {
    ExpectTheBannerInEachScheme(Item(settings, kSettingsPictureBoxId), "settings-window", theme);
  });
}

// Enter presses the focused button, whether Tab took the focus there or a
// click did and the window gave it back after the box of an add; in an edit
// box it presses nothing. (Not 获取网卡: without the stand-in, Wine's router
// library ends the program that asks it for the connections' names.)
TEST_F(SettingsWindowTest, EnterPressesTheFocusedButton) {
  WithSettingsWindow([&](HWND settings) {
    HWND addIntranet = Item(settings, kAddIntranetButtonId);
    HWND addExtranet = Item(settings, kAddExtranetButtonId);
    // Enter, then the box of the add that it pressed, dismissed with Enter;
    // the window gives the focus back to the button itself.
    auto enterAddsAndComesBack = [&](HWND button, const char* title) {
      ASSERT_TRUE(PressKeysOn(settings, {VK_RETURN}));
      const MessageBoxSeen box = ReadMessageBox(GetCurrentProcessId());
      ASSERT_NE(box.box, nullptr);
      EXPECT_EQ(box.title, AsAWindowGivesItBack(title));
      ASSERT_TRUE(InFront(box.box));
      ASSERT_TRUE(PressKeysOn(box.box, {VK_RETURN}));
      ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.box); }));
      ASSERT_TRUE(InFront(settings));
      ASSERT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == button; }));
    };
    ASSERT_TRUE(InFront(settings));
    ASSERT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == Item(settings, kAdapterListId); }));
    ASSERT_TRUE(PressKeysOn(settings, {VK_TAB}));
    ASSERT_TRUE(PressKeysOn(settings, {VK_TAB}));
    ASSERT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == addIntranet; }));
    enterAddsAndComesBack(addIntranet, "内网网卡信息添加成功");

    ASSERT_TRUE(ClickOn(addExtranet));
    const MessageBoxSeen clicked = ReadAndDismissMessageBox(GetCurrentProcessId());
    ASSERT_EQ(clicked.title, AsAWindowGivesItBack("外网网卡信息添加成功"));
    ASSERT_TRUE(InFront(settings));
    ASSERT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == addExtranet; }));
    enterAddsAndComesBack(addExtranet, "外网网卡信息添加成功");

    ASSERT_TRUE(PressKeysOn(settings, {VK_TAB}));
    ASSERT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == Item(settings, kConnectionEditId); }));
    ASSERT_TRUE(PressKeysOn(settings, {VK_RETURN}));
    // A box that it opened would hold the window's thread, and with it the
    // test, until the box is gone: it is named, and dismissed.
    const MessageBoxSeen opened = ReadAndDismissMessageBox(GetCurrentProcessId(), "", 3000);
    EXPECT_EQ(opened.box, nullptr) << "Enter in the edit box opened the box \"" << opened.title
                                   << "\": \"" << opened.text << "\"";
    EXPECT_TRUE(InFront(settings));
  });
}

TEST_F(SettingsWindowTest, FillsEachAdapterOnceNumberedAndStartsEmptyEveryTime) {
  int adapters = 0;
  WithSettingsWindow([&](HWND settings) {
    HWND list = Item(settings, kAdapterListId);
    SendMessageA(Item(settings, kFillListButtonId), BM_CLICK, 0, 0);
    SendMessageA(Item(settings, kFillListButtonId), BM_CLICK, 0, 0);
    adapters = ListRows(list);
    ASSERT_GT(adapters, 0);
    for (int row = 0; row < adapters; ++row) {
      EXPECT_EQ(ListCellText(list, row, 0), std::to_string(row + 1));
      EXPECT_EQ(ListCellText(list, row, 2).front(), '{');
      EXPECT_EQ(ListCellText(list, row, 1).rfind("本地连接", 0), 0u) << ListCellText(list, row, 1);
    }
    SetWindowTextA(Item(settings, kConnectionEditId), "typed");
    RedrawWindow(settings, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(300);
    SaveWindowScreenshot(settings, "settings-window-filled");
  });
  WithSettingsWindow([&](HWND settings) {
    EXPECT_EQ(ListRows(Item(settings, kAdapterListId)), 0);
    EXPECT_EQ(WindowText(Item(settings, kConnectionEditId)), "");
    EXPECT_EQ(WindowText(Item(settings, kAdapterEditId)), "");
  });
}

TEST_F(SettingsWindowTest, OnlyAClickOnARowFillsTheBoxes) {
  WithSettingsWindow([&](HWND settings) {
    HWND list = Item(settings, kAdapterListId);
    HWND connection = Item(settings, kConnectionEditId);
    HWND adapter = Item(settings, kAdapterEditId);
    SendMessageA(Item(settings, kFillListButtonId), BM_CLICK, 0, 0);
    const int rows = ListRows(list);
    ASSERT_GE(rows, 1);
    const std::string firstName = ListCellText(list, 0, 1);
    const std::string firstAdapter = ListCellText(list, 0, 2);

    ASSERT_TRUE(ClickOn(list, ListRowCentre(list, 0)));
    ASSERT_TRUE(WaitFor([&] { return WindowText(adapter) == firstAdapter; }));
    EXPECT_EQ(WindowText(connection), firstName);

    // The arrow keys move the selection, not the boxes' texts.
    if (rows >= 2) {
      PressKeys({VK_DOWN});
      ASSERT_TRUE(WaitFor([&] { return FirstSelectedListRow(list) == 1; }));
      EXPECT_EQ(WindowText(adapter), firstAdapter);
    }

    // A header click sorts nothing and changes no box.
    HWND header = reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0));
    RECT column = {};
    SendMessageA(header, HDM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&column));
    // The column runs on past the list's right edge, where the "获取网卡"
    // button stands: the click goes to the part of it that shows.
    RECT shown;
    GetClientRect(header, &shown);
    column.right = std::min(column.right, shown.right);
    ASSERT_LT(column.left + 10, column.right) << "no part of the column shows";
    POINT onHeader = {(column.left + column.right) / 2, (column.top + column.bottom) / 2};
    ClientToScreen(header, &onHeader);
    ASSERT_TRUE(ClickOn(header, onHeader));
    Sleep(300);
    EXPECT_EQ(ListCellText(list, 0, 2), firstAdapter);
    EXPECT_EQ(ListCellText(list, 0, 0), "1");
    EXPECT_EQ(WindowText(adapter), firstAdapter);

    // A click below the last row leaves none selected, and empties both boxes.
    RECT client;
    GetClientRect(list, &client);
    POINT below = {20, client.bottom - 10};
    ClientToScreen(list, &below);
    ASSERT_LT(ListRowCentre(list, rows - 1).y, below.y - 10) << "no room below the rows";
    ASSERT_TRUE(ClickOn(list, below));
    ASSERT_TRUE(WaitFor([&] { return WindowText(adapter).empty(); }));
    EXPECT_EQ(WindowText(connection), "");
    EXPECT_EQ(FirstSelectedListRow(list), -1);
  });
}

TEST_F(SettingsWindowTest, AddsBothSidesAsTheBoxesHoldThem) {
  WithSettingsWindow([&](HWND settings) {
    // Empty boxes give empty values, and the box says so all the same.
    PostMessageA(Item(settings, kAddIntranetButtonId), BM_CLICK, 0, 0);
    MessageBoxSeen box = ReadAndDismissMessageBox(GetCurrentProcessId(), "settings-added");
    EXPECT_EQ(box.title, AsAWindowGivesItBack("内网网卡信息添加成功"));
    EXPECT_EQ(box.text, AsAWindowGivesItBack("添加成功"));
    WaitUntilHandled(settings);
    EXPECT_EQ(Profile(), "[network]\r\nIntranetConnectName=\r\nIntranetName=\r\n");

    // Typed by hand: stored byte for byte, and both boxes empty afterwards.
    SetWindowTextA(Item(settings, kConnectionEditId), "无线网络连接");
    ASSERT_TRUE(ClickOn(Item(settings, kAdapterEditId)));
    Sleep(200);
    ASSERT_TRUE(PressKeysOn(settings, {'L'}));
    ASSERT_TRUE(PressKeysOn(settings, {'A'}));
    ASSERT_TRUE(PressKeysOn(settings, {'N'}));
    ASSERT_TRUE(WaitFor([&] { return WindowText(Item(settings, kAdapterEditId)).size() == 3; }))
        << WindowText(Item(settings, kAdapterEditId));
    PostMessageA(Item(settings, kAddExtranetButtonId), BM_CLICK, 0, 0);
    box = ReadAndDismissMessageBox(GetCurrentProcessId());
    EXPECT_EQ(box.title, AsAWindowGivesItBack("外网网卡信息添加成功"));
    WaitUntilHandled(settings);
    EXPECT_EQ(WindowText(Item(settings, kConnectionEditId)), "");
    EXPECT_EQ(WindowText(Item(settings, kAdapterEditId)), "");
    EXPECT_EQ(Profile(),
              "[network]\r\nIntranetConnectName=\r\nIntranetName=\r\n"
              "ExtranetConnectName=无线网络连接\r\nExtranetName=lan\r\n");
  });
}

TEST_F(SettingsWindowTest, AWriteThatFailsIsSaidAndTheBoxesKeepTheirTexts) {
  // A folder where the file should be cannot be written as a file.
  ASSERT_TRUE(CreateDirectoryA(folder_.File("melvorin.ini").c_str(), nullptr));
  WithSettingsWindow([&](HWND settings) {
    SetWindowTextA(Item(settings, kConnectionEditId), "本地连接");
    SetWindowTextA(Item(settings, kAdapterEditId), "{GUID}");
    PostMessageA(Item(settings, kAddIntranetButtonId), BM_CLICK, 0, 0);
    const MessageBoxSeen box = ReadAndDismissMessageBox(GetCurrentProcessId(), "settings-add-failed");
    EXPECT_EQ(box.title, AsAWindowGivesItBack("内网网卡信息添加失败"));
    EXPECT_EQ(box.text, AsAWindowGivesItBack("添加失败"));
    WaitUntilHandled(settings);
    EXPECT_EQ(WindowText(Item(settings, kConnectionEditId)), AsAWindowGivesItBack("本地连接"));
    EXPECT_EQ(WindowText(Item(settings, kAdapterEditId)), "{GUID}");
  });
}

// The main window's enabled state at each moment that the settings window
// is hidden or loses the activation, as a hook on this thread (where both
// windows live) sees them. Windows gives the activation to a window that is
// enabled when the settings window goes: the main window must be enabled
// again by then, or another program's window comes to the front. Wine
// activates the main window either way, so the focus afterwards cannot show
// the order; these moments can.
class CloseOrderProbe {
 public:
  struct Moment {
    std::string what;
    bool mainEnabled;
  };

  explicit CloseOrderProbe(HWND main) : main_(main) {
    probe_ = this;
    hook_ = SetWindowsHookExA(WH_CALLWNDPROC, &Hook, nullptr, GetCurrentThreadId());
  }
  ~CloseOrderProbe() {
    UnhookWindowsHookEx(hook_);
    probe_ = nullptr;
  }
  CloseOrderProbe(const CloseOrderProbe&) = delete;
  CloseOrderProbe& operator=(const CloseOrderProbe&) = delete;

  bool Hooked() const { return hook_ != nullptr; }
  std::vector<Moment> moments;

 private:
  static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
    const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && probe_ != nullptr && WindowClass(sent->hwnd) == kSettingsWindowClass) {
      if (sent->message == WM_WINDOWPOSCHANGING &&
          (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_HIDEWINDOW)) {
        probe_->Note("hidden");
      } else if (sent->message == WM_ACTIVATE && LOWORD(sent->wParam) == WA_INACTIVE) {
        probe_->Note("deactivated");
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  void Note(const char* what) { moments.push_back({what, IsWindowEnabled(main_) != FALSE}); }

  static CloseOrderProbe* probe_;
  HWND main_;
  HHOOK hook_ = nullptr;
};

CloseOrderProbe* CloseOrderProbe::probe_ = nullptr;

// The keys go where the program leaves the activation and the focus: the
// test sets neither.
TEST_F(SettingsWindowTest, EscClosesItAndGivesTheMainWindowItsStateBack) {
  CloseOrderProbe order(main_);
  ASSERT_TRUE(order.Hooked());
  WithSettingsWindow([&](HWND settings) {
    ASSERT_TRUE(InFront(settings));
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(main_); }));
    EXPECT_FALSE(handlerReturned_);
    ASSERT_TRUE(PressKeysOn(settings, {VK_ESCAPE}));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
    // Enabled before the settings window went, the main window is active again.
    EXPECT_TRUE(InFront(main_));
    EXPECT_TRUE(IsChild(main_, FocusInThreadOf(main_)));
  });
  EXPECT_TRUE(IsWindowEnabled(main_));
  ASSERT_TRUE(std::any_of(order.moments.begin(), order.moments.end(),
                          [](const CloseOrderProbe::Moment& m) { return m.what == "hidden"; }))
      << "the settings window was never seen going";
  for (const CloseOrderProbe::Moment& moment : order.moments) {
    EXPECT_TRUE(moment.mainEnabled) << "the main window was still disabled when the settings "
                                       "window was "
                                    << moment.what;
  }
}

// Each box keeps the settings window from input while the box is up.
// Dismissed with Enter, the box leaves the settings window active with the
// focus on the button that was pressed, so Tab and Esc work on at once.
TEST_F(SettingsWindowTest, AfterEitherBoxTheKeyboardIsBackInTheSettingsWindow) {
  struct Case {
    bool writable;
    int button;
    const char* title;
  };
  const Case cases[] = {{false, kAddIntranetButtonId, "内网网卡信息添加失败"},
                        {true, kAddExtranetButtonId, "外网网卡信息添加成功"}};
  WithSettingsWindow([&](HWND settings) {
    ASSERT_TRUE(InFront(settings));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.title);
      // A folder where the file should be cannot be written as a file.
      const std::string profile = folder_.File("melvorin.ini");
      if (c.writable) {
        RemoveDirectoryA(profile.c_str());
      } else {
        ASSERT_TRUE(CreateDirectoryA(profile.c_str(), nullptr));
      }
      HWND button = Item(settings, c.button);
      ASSERT_TRUE(ClickOn(button));
      const MessageBoxSeen box = ReadMessageBox(GetCurrentProcessId());
      ASSERT_NE(box.box, nullptr);
      EXPECT_EQ(box.title, AsAWindowGivesItBack(c.title));
      EXPECT_FALSE(IsWindowEnabled(settings));
      ASSERT_TRUE(PressKeysOn(box.box, {VK_RETURN}));
      ASSERT_TRUE(WaitFor([&] { return !IsWindow(box.box); }));
      ASSERT_TRUE(InFront(settings));
      EXPECT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == button; }));
      EXPECT_TRUE(IsWindowEnabled(settings));
    }
    ASSERT_TRUE(PressKeysOn(settings, {VK_TAB}));
    EXPECT_TRUE(WaitFor([&] { return FocusInThreadOf(settings) == Item(settings, kConnectionEditId); }));
    ASSERT_TRUE(PressKeysOn(settings, {VK_ESCAPE}));
    EXPECT_TRUE(WaitFor([&] { return !IsWindow(settings); }));
  });
}

TEST_F(SettingsWindowTest, ALeftPressOnThePictureOpensTheMakerSite) {
  const StandinOpener opener;
  ASSERT_TRUE(opener.Made());
  WithSettingsWindow([&](HWND settings) {
    PostMessageA(Item(settings, kSettingsPictureBoxId), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_TRUE(WaitFor([&] { return !opener.Opened().empty(); }, 20000));
  });
  EXPECT_EQ(opener.Opened(), "https://www.melvorin.com/\r\n");
  EXPECT_TRUE(WaitFor([] { return !MakerSiteOpeningUnderWay(); }));
}

// Every procedure of the program runs under its fault handler, whichever
// window class it is registered for: a procedure registered bare would pass
// every other test as long as it does not fault. Each class's procedure is
// called on a probe child window of the test's, from a thread of the test's
// on which no handler of the program's is on the chain; the labels'
// subclass is set on the probe and runs as the probe gets the message. The
// procedure's default handling asks the probe's parent first to set the
// cursor, as DefWindowProc does for a child window. The parent then looks at
// the chain from inside the procedure.
TEST_F(SettingsWindowTest, EveryWindowClassOfTheProgramRunsItsProcedureUnderTheFaultHandler) {
  EndingOnFault<LearningTheFaultHandler>(nullptr, WM_APP, 0, 0);
  ASSERT_NE(faultHandler, nullptr);
  const DWORD windowsThread = GetCurrentThreadId();
  std::vector<ProgramClass> classes;
  WithSettingsWindow([&](HWND) { classes = ProgramClassesOfThread(windowsThread); });
  std::vector<std::string> names;
  std::string found;
  for (const ProgramClass& programClass : classes) {
    names.push_back(programClass.name);
    found += programClass.name + " ";
  }
  for (const char* expected : {"MelvorinHiddenOwner", "MelvorinMainWindow", "MelvorinPictureBox",
                               "MelvorinSettingsWindow", "Static drawn by the program"}) {
    EXPECT_TRUE(std::find(names.begin(), names.end(), expected) != names.end())
        << expected << " is not among the classes found: " << found;
  }

  std::thread prober([&] {
    WNDCLASSA probeClass = {};
    probeClass.lpfnWndProc = ProbeParentProc;
    probeClass.hInstance = GetModuleHandleA(nullptr);
    probeClass.lpszClassName = "ProbeParent";
    EXPECT_NE(RegisterClassA(&probeClass), 0);
    HWND parent = CreateWindowExA(0, "ProbeParent", "", WS_OVERLAPPED, 0, 0, 50, 50, nullptr,
                                  nullptr, probeClass.hInstance, nullptr);
    HWND child = CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                                 probeClass.hInstance, nullptr);
    EXPECT_NE(child, nullptr);
    const std::vector<void*> outside = HandlersOnTheChain();
    const bool probeWorks = child != nullptr &&
                            std::find(outside.begin(), outside.end(), faultHandler) == outside.end();
    EXPECT_TRUE(probeWorks) << "no probe window, or the fault handler on the chain already";
    for (const ProgramClass& programClass : probeWorks ? classes : std::vector<ProgramClass>()) {
      probeAsked = false;
      faultHandlerOnTheChain = false;
      AskToSetTheCursor(programClass, child);
      EXPECT_TRUE(probeAsked) << programClass.name
                              << ": its procedure kept WM_SETCURSOR from DefWindowProc, where the "
                                 "probe looks at the chain";
      EXPECT_TRUE(faultHandlerOnTheChain) << programClass.name;
    }
    DestroyWindow(parent);
    UnregisterClassA("ProbeParent", probeClass.hInstance);
  });
  prober.join();
}

}  // namespace
