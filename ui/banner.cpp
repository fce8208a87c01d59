/*
 * Turns a PNG held in the program's resources into a GDI bitmap in two steps, decoding and
 * blending. A failed load gives an empty image, which the second step answers with a null bitmap,
 * so a caller can chain them and check the final result.
 */
#include "ui/banner.h"

#include <cstring>
#include <vector>

#include "resources/resource_ids.h"
#include "ui/picture_fit.h"

RgbaImage LoadBannerImage(HINSTANCE instance) {
  HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(IDR_BANNER), RT_RCDATA);
  if (found == nullptr) return RgbaImage();
  HGLOBAL loaded = LoadResource(instance, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return RgbaImage();
  return DecodePng(static_cast<const std::uint8_t*>(bytes), SizeofResource(instance, found));
}

ScopedGdiObject<HBITMAP> MakeBlendedBitmap(const RgbaImage& picture, COLORREF background) {
  if (picture.width <= 0 || picture.height <= 0) return ScopedGdiObject<HBITMAP>();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // rows top to bottom
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedGdiObject<HBITMAP> bitmap(
      CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || bits == nullptr) return ScopedGdiObject<HBITMAP>();
  const std::vector<std::uint8_t> rows = BlendOnBackground(
      picture, GetRValue(background), GetGValue(background), GetBValue(background));
  // At 32 bits a pixel the rows need no padding, 446 pixels being 1784 bytes, so one copy fills
  // the bitmap. It relies on the blend returning width × height × 4 bytes.
  std::memcpy(bits, rows.data(), rows.size());
  return bitmap;
}
