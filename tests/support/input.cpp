#include "input.h"

#include <string>

#include "evidence.h"
#include "window_probe.h"

namespace {

// On the whole virtual desktop, which every monitor is part of: without
// MOUSEEVENTF_VIRTUALDESK the coordinates would span the primary monitor
// alone. The documentation maps 0 to the desktop's upper-left corner and
// 65535 to its lower-right one; the system scales the coordinate by the
// desktop's size over 65536 and cuts it off. Aimed at the middle of the
// pixel, as far from both its edges as can be, the click lands on it.
void ClickAt(POINT at) {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
  const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  INPUT inputs[3] = {};
  for (INPUT& input : inputs) {
    input.type = INPUT_MOUSE;
    input.mi.dx = NormalisedCoordinate(at.x, left, width);
    input.mi.dy = NormalisedCoordinate(at.y, top, height);
    input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_VIRTUALDESK | MOUSEEVENTF_MOVE;
  }
  inputs[1].mi.dwFlags |= MOUSEEVENTF_LEFTDOWN;
  inputs[2].mi.dwFlags |= MOUSEEVENTF_LEFTUP;
  SendInput(3, inputs, sizeof(INPUT));
}

// WindowFromPoint names the parent where a control's hit test passes the
// point on to it; a disabled target is refused before (DisabledOnTheWay).
bool ClickReaches(HWND hit, HWND target, POINT at) {
  if (hit == target || IsChild(target, hit)) return true;
  RECT place;
  return IsChild(hit, target) && IsWindowVisible(target) && GetWindowRect(target, &place) &&
         PtInRect(&place, at);
}

// The target, or the first window it lies in, that is disabled; null where
// none is. A click on a disabled control goes to its parent and presses
// nothing, and one on a window of a disabled top-level window (as under a
// modal box) goes nowhere.
HWND DisabledOnTheWay(HWND target) {
  for (HWND window = target; window != nullptr; window = GetAncestor(window, GA_PARENT)) {
    if (!IsWindowEnabled(window)) return window;
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0) break;
  }
  return nullptr;
}

// Windows' console window, Windows Terminal's, or the one of the console
// that this test shares with the pack's runner (Wine's console has a class
// of its own).
bool IsConsole(HWND window, const std::string& className) {
  return className == "ConsoleWindowClass" || className == "CASCADIA_HOSTING_WINDOW_CLASS" ||
         (GetConsoleWindow() != nullptr && GetAncestor(window, GA_ROOT) == GetConsoleWindow());
}

// Class, title, process and whether it is a console, in UTF-8.
std::string Described(HWND window) {
  if (window == nullptr) return "no window";
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  const std::string className = WindowClass(window);
  std::string said = "class \"" + className + "\", title \"" + Utf8Of(WindowText(window), CP_ACP) +
                     "\", process " + std::to_string(processId);
  if (processId == GetCurrentProcessId()) said += " (this test's own)";
  said += IsConsole(window, className) ? ", a console window" : ", not a console window";
  return said;
}

// A control is named with the top-level window it belongs to.
std::string DescribedWithTopLevel(HWND window) {
  HWND top = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  if (top == nullptr || top == window) return Described(window);
  return Described(window) + ", inside the top-level window with " + Described(top);
}

std::string PointText(POINT at) {
  return "(" + std::to_string(at.x) + ", " + std::to_string(at.y) + ")";
}

}  // namespace

LONG NormalisedCoordinate(LONG pixel, LONG origin, LONG extent) {
  if (extent <= 0) return 0;
  return MulDiv(2 * (pixel - origin) + 1, 32768, extent);
}

void PressKeys(const std::vector<WORD>& keys) {
  std::vector<INPUT> inputs;
  for (WORD key : keys) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    inputs.push_back(input);
  }
  for (auto key = keys.rbegin(); key != keys.rend(); ++key) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = *key;
    input.ki.dwFlags = KEYEVENTF_KEYUP;
    inputs.push_back(input);
  }
  SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

::testing::AssertionResult InFront(HWND window, DWORD timeoutMs) {
  HWND top = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
  if (top == nullptr) return ::testing::AssertionFailure() << "not in front: the window meant is gone";
  if (WaitFor([&] { return GetForegroundWindow() == top; }, timeoutMs)) {
    return ::testing::AssertionSuccess();
  }
  // In UTF-8, as the pack's runner reads a line that is well-formed UTF-8.
  const std::string said = "not in front: keys are meant for " + DescribedWithTopLevel(window) +
                           "; in the way there is " + Described(GetForegroundWindow()) +
                           ", which holds the foreground";
  return ::testing::AssertionFailure() << said;
}

::testing::AssertionResult PressKeysOn(HWND window, const std::vector<WORD>& keys) {
  const ::testing::AssertionResult front = InFront(window, 0);
  if (front) PressKeys(keys);
  return front;
}

::testing::AssertionResult ClickOn(HWND target) { return ClickOn(target, CentreOf(target)); }

::testing::AssertionResult ClickOn(HWND target, POINT at) {
  if (target == nullptr || !IsWindow(target)) {
    return ::testing::AssertionFailure() << "not clicked at " << PointText(at)
                                         << ": the window meant is gone";
  }
  HWND disabled = DisabledOnTheWay(target);
  if (disabled != nullptr) {
    const std::string said =
        "not clicked at " + PointText(at) + ": it was meant for " + DescribedWithTopLevel(target) +
        (disabled == target ? ", which is disabled"
                            : ", which lies in a disabled window with " + Described(disabled)) +
        ": a click there presses nothing";
    return ::testing::AssertionFailure() << said;
  }
  HWND hit = WindowFromPoint(at);
  if (!ClickReaches(hit, target, at)) {
    // In UTF-8, as the pack's runner reads a line that is well-formed UTF-8.
    const std::string said = "not clicked at " + PointText(at) + ": it was meant for " +
                             DescribedWithTopLevel(target) + "; in the way there is " +
                             DescribedWithTopLevel(hit);
    return ::testing::AssertionFailure() << said;
  }
  ClickAt(at);
  return ::testing::AssertionSuccess();
}
