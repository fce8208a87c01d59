/*
 * Creates a window's controls from a table and does for them some of the keyboard and message
 * handling a dialog would do. The functions keep no state of their own: the focus to restore lives
 * in the caller's variable, which KeepFocusAcrossActivation writes on deactivation and reads on
 * activation.
 */
#include "ui/control_table.h"

#include "platform/scoped_handle.h"
#include "ui/scaling.h"

bool CreateControls(HWND parent, ControlTable table, HFONT font, int dpi) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  for (int i = 0; i < table.count; ++i) {
    const ControlDescription& control = table.controls[i];
    // For a child window the menu argument carries the control's id.
    HWND made = CreateWindowExA(control.extendedStyle, control.className, control.caption,
                                WS_CHILD | WS_VISIBLE | control.style,
                                ScaledPixels(control.left, dpi), ScaledPixels(control.top, dpi),
                                ScaledPixels(control.width, dpi),
                                ScaledPixels(control.height, dpi), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                instance, nullptr);
    // Controls already made stay, and are destroyed with the parent.
    if (made == nullptr) return false;
    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return true;
}

// The screen's LOGPIXELSY: where Windows stretches the windows of a program
// that does not say it scales itself, it tells that program 96.
int ScreenDpi() {
  const ScopedScreenDc screen(GetDC(nullptr));
  const int dpi = screen ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
  return dpi > 0 ? dpi : kLayoutDpi;
}

HFONT WindowFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void KeepFocusAcrossActivation(HWND window, bool active, HWND* remembered) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window, focus)) *remembered = focus;
    return;
  }
  HWND target = *remembered;
  // The remembered control may have been destroyed or disabled meanwhile; the search from null
  // then looks for the first one with a tab stop.
  if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(window, nullptr, FALSE);
  }
  if (target != nullptr) SetFocus(target);
}

HWND FocusedPushButton(HWND window) {
  HWND focus = GetFocus();
  if (focus == nullptr || GetParent(focus) != window || !IsWindowEnabled(focus)) return nullptr;
  char className[16] = {};
  GetClassNameA(focus, className, sizeof className);
  // The low style bits mean other things in other classes: a plain left-aligned edit box can have
  // 0 there, the same as BS_PUSHBUTTON, so the class name is checked too.
  const LONG type = GetWindowLongA(focus, GWL_STYLE) & BS_TYPEMASK;
  const bool pushButton = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
  return lstrcmpiA(className, "Button") == 0 && pushButton ? focus : nullptr;
}

namespace {

struct PassedMessage {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

BOOL CALLBACK PassToControl(HWND control, LPARAM passed) {
  const auto* message = reinterpret_cast<const PassedMessage*>(passed);
  SendMessageA(control, message->message, message->wParam, message->lParam);
  return TRUE;
}

}  // namespace

void PassToControls(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The enumeration hands on a single LPARAM, so the three values travel by address. A local is
  // enough because EnumChildWindows and SendMessageA both finish before they return.
  PassedMessage passed{message, wParam, lParam};
  EnumChildWindows(window, PassToControl, reinterpret_cast<LPARAM>(&passed));
}
