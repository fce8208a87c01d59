#include "window_probe.h"

#include <vector>

#include "screenshot.h"

namespace {

struct WindowQuery {
  DWORD processId;
  const std::string* className;
  const std::string* title;
  HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter) {
  auto* query = reinterpret_cast<WindowQuery*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != query->processId || !IsWindowVisible(window)) return TRUE;
  if (!query->className->empty() && WindowClass(window) != *query->className) return TRUE;
  if (!query->title->empty() && WindowText(window) != *query->title) return TRUE;
  query->found = window;
  return FALSE;
}

// The static control that holds a message box's text.
constexpr int kMessageBoxTextId = 0xFFFF;

}  // namespace

HWND WaitForWindow(DWORD processId, const std::string& className, const std::string& title,
                   DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    WindowQuery query = {processId, &className, &title, nullptr};
    EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&query));
    if (query.found != nullptr || GetTickCount() - start > timeoutMs) return query.found;
    Sleep(20);
  }
}

std::string WindowText(HWND window) {
  const int length = GetWindowTextLengthA(window);
  std::vector<char> text(length + 2);
  GetWindowTextA(window, text.data(), static_cast<int>(text.size()));
  return text.data();
}

std::string AnsweredText(HWND window) {
  char text[1024] = {};
  DWORD_PTR copied = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  return text;
}

std::string WindowClass(HWND window) {
  char name[256] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

std::string DialogItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? WindowText(item) : std::string();
}

MessageBoxSeen ReadAndDismissMessageBox(DWORD processId, const std::string& screenshotName,
                                        DWORD timeoutMs) {
  MessageBoxSeen seen;
  HWND box = WaitForWindow(processId, "#32770", "", timeoutMs);
  if (box == nullptr) return seen;
  seen.found = true;
  seen.title = WindowText(box);
  seen.text = DialogItemText(box, kMessageBoxTextId);
  if (!screenshotName.empty()) {
    RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    SaveWindowScreenshot(box, screenshotName);
  }
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return seen;
}
