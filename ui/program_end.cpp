#include "ui/program_end.h"

#include <cstring>

#include "ui/main_window.h"
#include "ui/settings_window.h"

namespace {

struct WindowSearch {
  HWND destroyed;
  bool otherFound;
};

BOOL CALLBACK FindOtherProgramWindow(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<WindowSearch*>(context);
  char className[64] = {};
  GetClassNameA(window, className, sizeof className);
  if (window != search->destroyed && (std::strcmp(className, kMainWindowClass) == 0 ||
                                      std::strcmp(className, kSettingsWindowClass) == 0)) {
    search->otherFound = true;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

void QuitAfterLastProgramWindow(HWND destroyed) {
  WindowSearch search = {destroyed, false};
  EnumThreadWindows(GetCurrentThreadId(), FindOtherProgramWindow,
                    reinterpret_cast<LPARAM>(&search));
  if (!search.otherFound) PostQuitMessage(0);
}
