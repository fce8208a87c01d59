// Decoding a PNG held in memory into 32-bit RGBA pixels, for the picture boxes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows top to bottom, 4 bytes a pixel: R, G, B, A
};

// Every colour type and bit depth comes out as 8-bit RGBA. An image that is
// not a complete, valid PNG gives an empty image (width and height 0).
RgbaImage DecodePng(const std::uint8_t* data, std::size_t size);
