// Real keyboard and mouse input, as a person gives it, to whatever window
// has the focus or lies under the pointer.
#pragma once

#include <windows.h>

#include <vector>

// Presses the keys in order and releases them in reverse: {VK_MENU, VK_F4}
// is Alt+F4.
void PressKeys(const std::vector<WORD>& keys);

// Moves the pointer to the point of the screen, then presses and releases
// the left button there.
void ClickAt(POINT at);
