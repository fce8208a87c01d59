// Pictures of what the virtual screen shows, read back from the screen as a
// person would see it, and saved as PNG files.
#pragma once

#include <windows.h>

#include <string>

#include "ui/png_image.h"

// The pixels of the window's outer rectangle (frame and title bar included).
RgbaImage CaptureWindow(HWND window);
// The pixels of a rectangle of the screen, in screen coordinates.
RgbaImage CaptureArea(const RECT& area);
RgbaImage CaptureScreen();

bool SavePng(const RgbaImage& image, const std::string& path);

// Saves the window as ArtifactFolder()\NAME.png; returns the path, or empty.
std::string SaveWindowScreenshot(HWND window, const std::string& name);
