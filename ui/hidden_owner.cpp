#include "ui/hidden_owner.h"

namespace {

constexpr char kHiddenOwnerClass[] = "MelvorinHiddenOwner";

}  // namespace

HWND CreateHiddenOwnerWindow(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  if (!GetClassInfoExA(instance, kHiddenOwnerClass, &windowClass)) {
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.lpszClassName = kHiddenOwnerClass;
    RegisterClassExA(&windowClass);
  }
  return CreateWindowExA(WS_EX_TOOLWINDOW, kHiddenOwnerClass, "", 0, 0, 0, 0, 0, nullptr, nullptr,
                         instance, nullptr);
}
