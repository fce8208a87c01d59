#include "ui/main_window.h"

#include "platform/program_title.h"

namespace {

constexpr char kMainWindowClass[] = "NetworkSwitcherMain";
constexpr int kOuterWidth = 226;
constexpr int kOuterHeight = 156;

struct MainWindowState {
  HWND window = nullptr;
};

MainWindowState* StateOf(HWND window) {
  return reinterpret_cast<MainWindowState*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

BOOL OnNcCreate(HWND window, const CREATESTRUCTA* create) {
  auto* state = static_cast<MainWindowState*>(create->lpCreateParams);
  state->window = window;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
  return TRUE;
}

void OnDestroy(HWND window) {
  delete StateOf(window);
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  PostQuitMessage(0);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      if (!OnNcCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam))) return FALSE;
      break;
    case WM_DESTROY:
      OnDestroy(window);
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool RegisterMainWindowClass(HINSTANCE instance) {
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = MainWindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  windowClass.lpszClassName = kMainWindowClass;
  return RegisterClassExA(&windowClass) != 0;
}

}  // namespace

HWND CreateMainWindow(HINSTANCE instance) {
  if (!RegisterMainWindowClass(instance)) return nullptr;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - kOuterWidth) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - kOuterHeight) / 2;
  auto* state = new MainWindowState;
  HWND window = CreateWindowExA(0, kMainWindowClass, kProgramTitle,
                                WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, left,
                                top, kOuterWidth, kOuterHeight, nullptr, nullptr, instance, state);
  if (window == nullptr) {
    delete state;
    return nullptr;
  }
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  return window;
}
