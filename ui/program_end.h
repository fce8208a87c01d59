// When the program ends: once the last of its windows has gone.
#pragma once

#include <windows.h>

// Called by each window of the program as it is destroyed (WM_DESTROY):
// when no other main or settings window is left, the main loop gets its
// quit. The hidden owner and message boxes do not count.
void QuitAfterLastProgramWindow(HWND destroyed);
