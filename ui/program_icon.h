// The program icon at the sizes Windows asks a window class for.
#pragma once

#include <windows.h>

// Shared icons of the program's resources: never destroyed.
HICON LargeProgramIcon(HINSTANCE instance);
HICON SmallProgramIcon(HINSTANCE instance);
