#include <windows.h>

#include "platform/library_binding.h"
#include "platform/message_dispatch.h"
#include "platform/program_title.h"
#include "ui/main_window.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (CreateMainWindow(instance) == nullptr) {
    MessageBoxA(nullptr, "无法加载启动窗口。", kProgramTitle, MB_OK | MB_ICONERROR);
    return -1;
  }
  const int exitCode = RunMessageLoop();
  FreeBoundLibraries();
  return exitCode;
}
