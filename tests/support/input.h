// Real keyboard and mouse input, as a person gives it, to whatever window
// has the focus or lies under the pointer.
#pragma once

#include <windows.h>

#include <vector>

#include <gtest/gtest.h>

// Presses the keys in order and releases them in reverse: {VK_MENU, VK_F4}
// is Alt+F4.
void PressKeys(const std::vector<WORD>& keys);

// Keys go to the window in front. Waits until the top-level window of the
// window holds the foreground; where it does not in time, the result names
// the window that holds it instead, as a click's names what is in the way.
::testing::AssertionResult InFront(HWND window, DWORD timeoutMs = 20000);
// Presses the keys as PressKeys does, but only where the window is in front
// (InFront, without waiting): keys sent while another program's window holds
// the foreground would go to that window.
::testing::AssertionResult PressKeysOn(HWND window, const std::vector<WORD>& keys);

// Moves the pointer to the centre of the target and presses and releases the
// left button there, but only when the target, or a window inside it, is
// what lies at that point. A console window or any other window that stands
// over the target would take the click; then nothing is clicked, and the
// result says what is in the way. A disabled target, or one in a disabled
// window, is not clicked either: the click would press nothing.
::testing::AssertionResult ClickOn(HWND target);
// The same at a point of the target other than its centre, on the screen.
::testing::AssertionResult ClickOn(HWND target, POINT at);

// The coordinate of a pixel as SendInput takes it with MOUSEEVENTF_ABSOLUTE
// and MOUSEEVENTF_VIRTUALDESK: 0 to 65535 across the virtual desktop, which
// begins at origin (negative where a monitor lies left of or above the
// primary one) and spans extent pixels.
LONG NormalisedCoordinate(LONG pixel, LONG origin, LONG extent);
