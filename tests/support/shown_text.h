// Whether a text shows whole, judged by its ink as a person would: the dark
// pixels of the text drawn alone in its font, against the dark pixels that
// the screen shows where a control draws it. Fonts are smoothed and a
// control keeps margins of its own, so neither the text's advance nor the
// control's rectangle alone tells whether the last stroke is cut off.
#pragma once

#include <windows.h>

#include <string>

struct InkBox {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The text in the font, black on white, drawn alone.
InkBox InkOfText(HFONT font, const std::string& text);
// The dark pixels that the screen shows in the area (screen coordinates),
// relative to the area's corner.
InkBox InkShownIn(const RECT& area);
// The text's width as the font lays it out (GetTextExtentPoint32).
int AdvanceOf(HFONT font, const std::string& text);

// Painted, and on the screen: the picture of a window reaches the screen a
// little after its painting, with Wine's window surfaces as with Windows'
// compositor. From the window's thread or another.
void ShowOnTheScreen(HWND window);

// A figure of the layout (pixels at 96 DPI) at the dots per inch that
// Windows gives this process, as the program's windows scale it.
int Scaled(int pixels);

// The dots per inch that a run of the window tests at another scale asks
// for (NETWORKSWITCHER_TEST_DPI), or 0 for whatever the screen has.
int AskedDpi();
