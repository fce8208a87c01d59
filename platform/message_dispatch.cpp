#include "platform/message_dispatch.h"

void DeliverMessage(MSG* message) {
  HWND active = GetActiveWindow();
  if (active != nullptr && IsDialogMessageA(active, message)) return;
  TranslateMessage(message);
  DispatchMessageA(message);
}

void DispatchPendingMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE) && message.message != WM_QUIT) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got < 0) return;
    if (got == 0) {
      // A handler of a sent message asked to quit after the look: the quit
      // belongs to the main loop, so it goes back into the queue.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DeliverMessage(&message);
  }
}

int RunMessageLoop() {
  MSG message;
  for (;;) {
    const BOOL got = GetMessageA(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got < 0) return -1;
    DeliverMessage(&message);
  }
}
