// Registering the program's window classes, once each.
#pragma once

#include <windows.h>

// A top-level window of the program: its icon, the arrow, the button face.
bool RegisterProgramWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure);

// A control or a helper window of the program's own: the arrow, no
// background brush (it paints itself, or never shows).
bool RegisterPlainWindowClass(HINSTANCE instance, const char* name, WNDPROC procedure);
