// A test click lands on the pixel meant, anywhere on the virtual desktop,
// and one meant for a control that would press nothing is not made.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "input.h"
#include "window_probe.h"

namespace {

constexpr char kTargetClass[] = "NetworkSwitcherClickTarget";
constexpr int kButtonId = 101;

// What reached the test's own window.
struct Seen {
  std::vector<POINT> presses;  // on the screen
  int buttonClicks = 0;
};
Seen seen;

LRESULT CALLBACK TargetProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    ClientToScreen(window, &at);
    seen.presses.push_back(at);
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kButtonId && HIWORD(wParam) == BN_CLICKED) {
    ++seen.buttonClicks;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// A top-level window of the test's own, in front of everything.
HWND MakeTarget(const RECT& place) {
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = TargetProcedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kTargetClass;
  RegisterClassA(&windowClass);  // fails harmlessly when a repeat has it already
  HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kTargetClass, "click target",
                                WS_POPUP | WS_VISIBLE, place.left, place.top,
                                place.right - place.left, place.bottom - place.top, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
  if (window != nullptr) SetForegroundWindow(window);
  seen = Seen();
  return window;
}

// Delivers what reaches the test's own windows until the condition holds or
// the time is up.
bool DeliverUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  const DWORD start = GetTickCount();
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    if (condition()) return true;
    if (GetTickCount() - start >= milliseconds) return false;
    Sleep(10);
  }
}

// The system turns the coordinate back into a pixel: it scales it by the
// desktop's size over 65536 and cuts it off. The pixel must come back, the
// desktop's first and last ones too, also on a desktop that begins left of
// or above the primary monitor.
TEST(ClickOn, TheCoordinateGivesThePixelBackOnEveryDesktop) {
  struct Desktop {
    LONG origin;
    LONG extent;
  };
  const Desktop desktops[] = {{0, 1024}, {0, 1920}, {-1920, 3840}, {-1080, 2160}, {0, 7680}, {0, 1}};
  for (const Desktop& desktop : desktops) {
    for (LONG offset : {0L, 1L, 2L, desktop.extent / 3, desktop.extent / 2, desktop.extent - 2,
                        desktop.extent - 1}) {
      if (offset < 0 || offset >= desktop.extent) continue;
      const LONG pixel = desktop.origin + offset;
      SCOPED_TRACE("pixel " + std::to_string(pixel) + " of " + std::to_string(desktop.extent) +
                   " from " + std::to_string(desktop.origin));
      const LONG normalised = NormalisedCoordinate(pixel, desktop.origin, desktop.extent);
      EXPECT_GE(normalised, 0);
      EXPECT_LE(normalised, 65535);
      const long long cut = static_cast<long long>(normalised) * desktop.extent / 65536;
      EXPECT_EQ(desktop.origin + cut, pixel);
    }
  }
}

// A window over the whole virtual desktop takes each click: the press comes
// at the pixel meant, its corners included, and the pointer stays there.
TEST(ClickOn, LandsOnThePixelMeantAnywhereOnTheVirtualDesktop) {
  const RECT desktop = {GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
                        GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN),
                        GetSystemMetrics(SM_YVIRTUALSCREEN) + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
  HWND cover = MakeTarget(desktop);
  ASSERT_NE(cover, nullptr);
  ASSERT_TRUE(DeliverUntil([&] { return GetForegroundWindow() == cover; }, 5000));
  const POINT points[] = {{desktop.left + 1, desktop.top + 1},
                          {desktop.right - 2, desktop.bottom - 2},
                          {desktop.right - 2, desktop.top + 1},
                          {desktop.left + 1, desktop.bottom - 2},
                          {(desktop.left + desktop.right) / 2, (desktop.top + desktop.bottom) / 3},
                          {desktop.left + 123, desktop.top + 77},
                          {desktop.right - 333, desktop.bottom - 5}};
  for (const POINT& at : points) {
    SCOPED_TRACE("(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")");
    const std::size_t before = seen.presses.size();
    ASSERT_TRUE(ClickOn(cover, at));
    ASSERT_TRUE(DeliverUntil([&] { return seen.presses.size() > before; }, 5000));
    EXPECT_EQ(seen.presses.back().x, at.x);
    EXPECT_EQ(seen.presses.back().y, at.y);
    POINT pointer = {};
    GetCursorPos(&pointer);
    EXPECT_EQ(pointer.x, at.x);
    EXPECT_EQ(pointer.y, at.y);
  }
  DestroyWindow(cover);
}

// A click on a disabled control would go to its parent and press nothing,
// and one in a disabled window (as under a modal box) nowhere: neither is
// made, and the result says why. Enabled again, the button is pressed.
TEST(ClickOn, IsNotMadeOnADisabledControlNorInADisabledWindow) {
  HWND window = MakeTarget({100, 100, 400, 300});
  ASSERT_NE(window, nullptr);
  HWND button = CreateWindowExA(0, "BUTTON", "press", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 50,
                                50, 120, 40, window, reinterpret_cast<HMENU>(kButtonId),
                                GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(DeliverUntil([&] { return GetForegroundWindow() == window; }, 5000));

  EnableWindow(button, FALSE);
  const ::testing::AssertionResult onDisabled = ClickOn(button);
  EXPECT_FALSE(onDisabled);
  EXPECT_NE(std::string(onDisabled.message()).find("which is disabled"), std::string::npos)
      << onDisabled.message();

  EnableWindow(button, TRUE);
  EnableWindow(window, FALSE);
  const ::testing::AssertionResult inDisabled = ClickOn(button);
  EXPECT_FALSE(inDisabled);
  EXPECT_NE(std::string(inDisabled.message()).find("lies in a disabled window"), std::string::npos)
      << inDisabled.message();
  DeliverUntil([] { return false; }, 500);
  EXPECT_TRUE(seen.presses.empty()) << "a click was made, and the window took it";
  EXPECT_EQ(seen.buttonClicks, 0);

  EnableWindow(window, TRUE);
  EXPECT_TRUE(ClickOn(button));
  EXPECT_TRUE(DeliverUntil([] { return seen.buttonClicks == 1; }, 5000));
  DestroyWindow(window);
}

}  // namespace
