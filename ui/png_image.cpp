#include "ui/png_image.h"

#include <png.h>

namespace {

bool IsPng(const std::uint8_t* data, std::size_t size) {
  return data != nullptr && size >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

}  // namespace

RgbaImage DecodePng(const std::uint8_t* data, std::size_t size) {
  if (!IsPng(data, size)) return RgbaImage();

  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) return RgbaImage();

  image.format = PNG_FORMAT_RGBA;
  RgbaImage result;
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0: rows packed; the simplified API frees its own state on
  // failure as well as on success.
  if (!png_image_finish_read(&image, nullptr, result.pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return RgbaImage();
  }
  return result;
}
