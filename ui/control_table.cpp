#include "ui/control_table.h"

bool CreateControls(HWND parent, ControlTable table, HFONT font) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(parent, GWLP_HINSTANCE));
  for (int i = 0; i < table.count; ++i) {
    const ControlDescription& control = table.controls[i];
    HWND made = CreateWindowExA(control.extendedStyle, control.className, control.caption,
                                WS_CHILD | WS_VISIBLE | control.style, control.left, control.top,
                                control.width, control.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)),
                                instance, nullptr);
    if (made == nullptr) return false;
    SendMessageA(made, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  return true;
}

HFONT WindowFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void KeepFocusAcrossActivation(HWND window, bool active, HWND* remembered) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window, focus)) *remembered = focus;
    return;
  }
  HWND target = *remembered;
  if (target == nullptr || !IsWindow(target) || !IsWindowEnabled(target)) {
    target = GetNextDlgTabItem(window, nullptr, FALSE);
  }
  if (target != nullptr) SetFocus(target);
}
