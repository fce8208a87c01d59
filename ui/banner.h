// The maker's banner that both picture boxes show, from the program's resources.
#pragma once

#include <windows.h>

#include "platform/scoped_handle.h"
#include "ui/png_image.h"

// The decoded banner PNG; empty when the resource is missing or broken.
RgbaImage LoadBannerImage(HINSTANCE instance);

// A 32-bit bitmap of the picture blended onto the background colour; null
// for an empty picture.
ScopedGdiObject<HBITMAP> MakeBlendedBitmap(const RgbaImage& picture, COLORREF background);
