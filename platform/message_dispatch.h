// The program's one way of handing window messages to their windows, used by
// the main loop and by every wait that keeps the window responsive.
#pragma once

#include <windows.h>

// Lets the active window handle its dialog keys (Tab, Shift+Tab, Esc), or
// else translates and dispatches the message.
void DeliverMessage(MSG* message);

// Delivers every message that waits in the thread's queue and returns when
// the queue is empty or holds a WM_QUIT at its head, which stays there for
// the main loop.
void DispatchPendingMessages();

// The main loop: delivers messages until WM_QUIT and returns its exit code.
int RunMessageLoop();
