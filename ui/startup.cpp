#include <windows.h>

#include "platform/library_binding.h"
#include "platform/program_title.h"
#include "ui/main_window.h"

namespace {

int RunMessageLoop() {
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (CreateMainWindow(instance) == nullptr) {
    MessageBoxA(nullptr, "无法加载启动窗口。", kProgramTitle, MB_OK | MB_ICONERROR);
    return -1;
  }
  const int exitCode = RunMessageLoop();
  FreeBoundLibraries();
  return exitCode;
}
