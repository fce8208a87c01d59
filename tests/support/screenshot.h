// Pictures of what the virtual screen shows, read back from the screen as a
// person would see it, and saved as PNG files.
#pragma once

#include <windows.h>

#include <string>

#include "platform/scoped_handle.h"
#include "ui/png_image.h"

// A 32-bit picture in memory to draw on with GDI, read back as RGBA pixels.
class DrawingCanvas {
 public:
  DrawingCanvas(int width, int height);
  ~DrawingCanvas();
  DrawingCanvas(const DrawingCanvas&) = delete;
  DrawingCanvas& operator=(const DrawingCanvas&) = delete;

  // Null when the picture could not be made.
  HDC Dc() const { return earlier_ != nullptr ? memory_.Get() : nullptr; }
  RgbaImage Pixels() const;

 private:
  int width_;
  int height_;
  ScopedMemoryDc memory_;
  ScopedGdiObject<HBITMAP> bitmap_;
  void* bits_ = nullptr;
  HGDIOBJ earlier_ = nullptr;  // the memory DC's own bitmap, put back at the end
};

// The pixels of the window's outer rectangle (frame and title bar included).
RgbaImage CaptureWindow(HWND window);
// The pixels of a rectangle of the screen, in screen coordinates.
RgbaImage CaptureArea(const RECT& area);
RgbaImage CaptureScreen();

bool SavePng(const RgbaImage& image, const std::string& path);

// Saves the window as ArtifactFolder()\NAME.png; returns the path, or empty.
std::string SaveWindowScreenshot(HWND window, const std::string& name);
