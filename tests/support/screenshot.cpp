/*
 * Copies rectangles of the screen into a 32-bit bitmap in memory, turns them into RGBA pixels and
 * writes those as PNG. A capture makes a DrawingCanvas, blits the screen into its DC and reads the
 * pixels from the bitmap's own memory. A capture that fails gives an empty RgbaImage, which
 * SavePng refuses, so SaveWindowScreenshot then returns an empty path.
 */
#include "screenshot.h"

#include <png.h>

#include "paths.h"

DrawingCanvas::DrawingCanvas(int width, int height) : width_(width), height_(height) {
  if (width <= 0 || height <= 0) return;
  const ScopedScreenDc screen(GetDC(nullptr));
  memory_ = ScopedMemoryDc(CreateCompatibleDC(screen.Get()));
  BITMAPINFO format = {};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = width;
  format.bmiHeader.biHeight = -height;  // top-down rows
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  bitmap_ = ScopedGdiObject<HBITMAP>(
      CreateDIBSection(screen.Get(), &format, DIB_RGB_COLORS, &bits_, nullptr, 0));
  // earlier_ is set last, once the DC, the bitmap and its pixel memory all exist, because Dc()
  // takes it as the sign that the canvas can be used.
  if (!memory_ || !bitmap_ || bits_ == nullptr) return;
  earlier_ = SelectObject(memory_.Get(), bitmap_.Get());
}

DrawingCanvas::~DrawingCanvas() {
  // A bitmap cannot be deleted while a DC has it selected, and bitmap_ is destroyed before
  // memory_, so the DC gets its own bitmap back first.
  if (earlier_ != nullptr) SelectObject(memory_.Get(), earlier_);
}

RgbaImage DrawingCanvas::Pixels() const {
  RgbaImage image;
  if (Dc() == nullptr) return image;
  // GDI may hold drawing calls back in a batch; the flush finishes them before the pixel memory is
  // read directly.
  GdiFlush();
  image.width = width_;
  image.height = height_;
  image.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  const auto* bgrx = static_cast<const unsigned char*>(bits_);
  // GDI keeps a pixel as blue, green, red and an unused byte, so bytes 10 20 30 0 become 30 20 10
  // 255. Rows of 32-bit pixels have no padding, so one index serves both buffers.
  for (size_t i = 0; i < image.pixels.size(); i += 4) {
    image.pixels[i + 0] = bgrx[i + 2];
    image.pixels[i + 1] = bgrx[i + 1];
    image.pixels[i + 2] = bgrx[i + 0];
    image.pixels[i + 3] = 255;
  }
  return image;
}

namespace {

RgbaImage CaptureRectangle(const RECT& area) {
  const DrawingCanvas canvas(area.right - area.left, area.bottom - area.top);
  if (canvas.Dc() == nullptr) return RgbaImage();
  const ScopedScreenDc screen(GetDC(nullptr));
  if (!BitBlt(canvas.Dc(), 0, 0, area.right - area.left, area.bottom - area.top, screen.Get(),
              area.left, area.top, SRCCOPY)) {
    return RgbaImage();
  }
  return canvas.Pixels();
}

}  // namespace

RgbaImage CaptureWindow(HWND window) {
  RECT area = {};
  if (!GetWindowRect(window, &area)) return RgbaImage();
  return CaptureRectangle(area);
}

RgbaImage CaptureArea(const RECT& area) { return CaptureRectangle(area); }

RgbaImage CaptureScreen() {
  // These metrics give the primary monitor alone, whose top left corner is at 0, 0.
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
  // A row stride of 0 tells libpng that the rows follow each other without gaps, as Pixels lays
  // them out.
  const int ok = png_image_write_to_file(&description, path.c_str(), 0, image.pixels.data(), 0,
                                         nullptr);
  png_image_free(&description);
  return ok != 0;
}

std::string SaveWindowScreenshot(HWND window, const std::string& name) {
  const std::string path = ArtifactFolder() + name + ".png";
  return SavePng(CaptureWindow(window), path) ? path : std::string();
}
