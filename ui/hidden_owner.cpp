#include "ui/hidden_owner.h"

#include "ui/window_class.h"

namespace {

constexpr char kHiddenOwnerClass[] = "MelvorinHiddenOwner";

}  // namespace

HWND CreateHiddenOwnerWindow(HINSTANCE instance) {
  RegisterPlainWindowClass(instance, kHiddenOwnerClass, DefWindowProcA);
  return CreateWindowExA(WS_EX_TOOLWINDOW, kHiddenOwnerClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}
