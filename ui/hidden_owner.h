// The never-shown tool window that owns the settings window, so that the
// settings window has no taskbar button of its own.
#pragma once

#include <windows.h>

HWND CreateHiddenOwnerWindow(HINSTANCE instance);
