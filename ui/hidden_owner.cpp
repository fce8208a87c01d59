/*
 * Creates a zero-sized window without WS_VISIBLE, whose procedure leaves every message to the
 * default handling, since it exists only to be named as another window's owner.
 */
#include "ui/hidden_owner.h"

#include "ui/window_class.h"

namespace {

constexpr char kHiddenOwnerClass[] = "MelvorinHiddenOwner";

LRESULT CALLBACK HiddenOwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

HWND CreateHiddenOwnerWindow(HINSTANCE instance) {
  RegisterPlainWindowClass<HiddenOwnerProc>(instance, kHiddenOwnerClass);
  return CreateWindowExA(WS_EX_TOOLWINDOW, kHiddenOwnerClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}
