// A label: its text drawn with DrawTextA on one line, left-aligned and
// vertically centred, black on the button face, without prefix characters.
#pragma once

#include <windows.h>

extern const char kLabelClass[];

bool RegisterLabelClass(HINSTANCE instance);
