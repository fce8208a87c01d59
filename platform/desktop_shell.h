// The desktop's shell: Explorer, which runs with the signed-in user's own
// rights, also while the program runs as administrator, and is reached
// through the shell windows it registers. What it starts gets its rights,
// not the program's. Needs COM on the calling thread.
#pragma once

#include <windows.h>

// Opens the address with the verb "open", as the shell opens what the user
// double-clicks on the desktop. False where the desktop's shell cannot be
// reached, or refuses.
bool OpenThroughDesktopShell(const char* address);

// The process of the desktop's shell, reached as OpenThroughDesktopShell
// reaches it; 0 where it cannot be. Opens nothing.
DWORD DesktopShellProcess();
