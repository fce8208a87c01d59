// The layout's figures are pixels at 96 dots per inch, Windows' 100 %. Where
// Windows gives the program more (120 at 125 %, 144 at 150 %), its fonts are
// drawn larger, and every position, size and width grows by the same ratio so
// that each text keeps the room it has at 100 %. Pure: no Windows calls here.
#pragma once

inline constexpr int kLayoutDpi = 96;

// The figure at that many dots per inch, rounded to the nearest pixel with
// halves away from zero, as MulDiv rounds; unchanged at 96, and where the
// screen gave no figure (0 or less).
int ScaledPixels(int pixels, int dpi);
