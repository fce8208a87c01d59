#include "screenshot.h"

#include <png.h>

#include "paths.h"
#include "platform/scoped_handle.h"

namespace {

RgbaImage CaptureRectangle(const RECT& area) {
  RgbaImage image;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return image;

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top-down rows
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  ScopedGdiObject<HBITMAP> bitmap(
      CreateDIBSection(screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (bitmap && bits != nullptr) {
    HGDIOBJ earlier = SelectObject(memory, bitmap.Get());
    if (BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
      image.width = width;
      image.height = height;
      image.pixels.resize(static_cast<size_t>(width) * height * 4);
      const auto* bgrx = static_cast<const unsigned char*>(bits);
      for (size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i + 0] = bgrx[i + 2];
        image.pixels[i + 1] = bgrx[i + 1];
        image.pixels[i + 2] = bgrx[i + 0];
        image.pixels[i + 3] = 255;
      }
    }
    SelectObject(memory, earlier);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return image;
}

}  // namespace

RgbaImage CaptureWindow(HWND window) {
  RECT area = {};
  if (!GetWindowRect(window, &area)) return RgbaImage();
  return CaptureRectangle(area);
}

RgbaImage CaptureArea(const RECT& area) { return CaptureRectangle(area); }

RgbaImage CaptureScreen() {
  const RECT area = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  return CaptureRectangle(area);
}

bool SavePng(const RgbaImage& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  png_image description = {};
  description.version = PNG_IMAGE_VERSION;
  description.width = static_cast<png_uint_32>(image.width);
  description.height = static_cast<png_uint_32>(image.height);
  description.format = PNG_FORMAT_RGBA;
  const int ok = png_image_write_to_file(&description, path.c_str(), 0, image.pixels.data(), 0,
                                         nullptr);
  png_image_free(&description);
  return ok != 0;
}

std::string SaveWindowScreenshot(HWND window, const std::string& name) {
  const std::string path = ArtifactFolder() + name + ".png";
  return SavePng(CaptureWindow(window), path) ? path : std::string();
}
