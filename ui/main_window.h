#pragma once

#include <windows.h>

// Creates and shows the main window; null when it cannot be created.
HWND CreateMainWindow(HINSTANCE instance);
