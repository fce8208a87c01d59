#include "message_window.h"

namespace {

constexpr char kClassName[] = "NetworkSwitcherTestMessages";

void RegisterOnce() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);
  registered = true;
}

}  // namespace

MessageWindow::MessageWindow(Handler handler, bool visible) : handler_(std::move(handler)) {
  RegisterOnce();
  window_ = visible ? CreateWindowExA(0, kClassName, "test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100,
                                      100, 200, 120, nullptr, nullptr, GetModuleHandleA(nullptr),
                                      nullptr)
                    : CreateWindowExA(0, kClassName, "test", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
  SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrA(window_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageWindow::Procedure));
}

MessageWindow::~MessageWindow() {
  DestroyWindow(window_);
  DiscardPendingMessages();
}

LRESULT CALLBACK MessageWindow::Procedure(HWND window, UINT message, WPARAM wParam,
                                          LPARAM lParam) {
  auto* self = reinterpret_cast<MessageWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  const bool forTest = message >= WM_APP || message == WM_KEYDOWN || message == WM_CHAR;
  if (self != nullptr && forTest) {
    self->handler_(message, wParam);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

void DiscardPendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    // A paint message comes back until the window is painted.
    if (message.message == WM_PAINT) DispatchMessageA(&message);
  }
}
