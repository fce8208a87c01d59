/*
 * Builds small PNG files in memory and checks what DecodePng makes of them. EncodePng turns a
 * PngFixture into a complete file, with AppendChunk framing each part and zlib packing the rows,
 * and Decode hands the bytes over. The first test compares pixels across colour formats; the
 * second expects an empty image from damaged input.
 */
#include "ui/png_image.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

// A small PNG writer of the test's own, so the fixtures stand in the test.
void AppendBigEndian(std::string* out, std::uint32_t value) {
  // The cast keeps just the low eight bits after each shift, so the highest byte goes first: 13
  // becomes 00 00 00 0D.
  for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<char>(value >> shift));
}

void AppendChunk(std::string* out, const char* type, const std::string& data) {
  // The length counts the data alone, while the CRC below covers type and data together.
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::string typed = std::string(type, 4) + data;
  out->append(typed);
  AppendBigEndian(out, static_cast<std::uint32_t>(
                           crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

struct PngFixture {
  int width;
  int height;
  int bitDepth;
  int colorType;                  // 0 gray, 2 RGB, 3 palette, 6 RGBA
  std::vector<std::string> rows;  // unfiltered rows, without the filter byte
  std::string palette;            // PLTE
  std::string transparency;       // tRNS
};

std::string EncodePng(const PngFixture& png) {
  std::string header;
  AppendBigEndian(&header, png.width);
  AppendBigEndian(&header, png.height);
  header += static_cast<char>(png.bitDepth);
  header += static_cast<char>(png.colorType);
  header += std::string(3, '\0');  // deflate, adaptive filtering, no interlace

  std::string raw;
  // A char plus a string prepends one byte, so a 2-pixel RGBA row of 8 bytes goes in as 9.
  for (const std::string& row : png.rows) raw += '\0' + row;  // filter type None
  // packedSize goes in as the room available and comes back as the bytes written, hence the
  // resize.
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
           reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(packedSize);

  std::string file = "\x89PNG\r\n\x1a\n";
  AppendChunk(&file, "IHDR", header);
  if (!png.palette.empty()) AppendChunk(&file, "PLTE", png.palette);
  if (!png.transparency.empty()) AppendChunk(&file, "tRNS", png.transparency);
  AppendChunk(&file, "IDAT", packed);
  AppendChunk(&file, "IEND", "");
  return file;
}

RgbaImage Decode(const std::string& file) {
  return DecodePng(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
}

std::vector<std::uint8_t> Pixels(std::initializer_list<int> values) {
  return std::vector<std::uint8_t>(values.begin(), values.end());
}

struct DecodeCase {
  const char* name;
  PngFixture png;
  std::vector<std::uint8_t> rgba;
};

}  // namespace

TEST(DecodePng, GivesRgbaForEveryColourType) {
  // tRNS lists two alphas for three palette entries, so the third pixel comes out opaque, 255.
  // Literals with zero bytes carry an explicit length, or the string would end at the first zero.
  const DecodeCase cases[] = {
      {"RGBA, 8 bits",
       {2, 2, 8, 6, {std::string("\xff\x00\x00\xff\x00\xff\x00\x80", 8),
                     std::string("\x00\x00\xff\x00\x0a\x14\x1e\x28", 8)}, "", ""},
       Pixels({255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40})},
      {"palette with transparency",
       {3, 1, 8, 3, {std::string("\x00\x01\x02", 3)},
        std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9), std::string("\x00\x7f", 2)},
       Pixels({16, 32, 48, 0, 64, 80, 96, 127, 112, 128, 144, 255})},
      {"gray, 8 bits", {2, 1, 8, 0, {std::string("\x00\xc8", 2)}, "", ""},
       Pixels({0, 0, 0, 255, 200, 200, 200, 255})},
      {"RGB, 16 bits", {1, 1, 16, 2, {std::string("\xff\xff\x00\x00\xff\xff", 6)}, "", ""},
       Pixels({255, 0, 255, 255})},
  };
  for (const DecodeCase& c : cases) {
    const RgbaImage image = Decode(EncodePng(c.png));
    EXPECT_EQ(image.width, c.png.width) << c.name;
    EXPECT_EQ(image.height, c.png.height) << c.name;
    EXPECT_EQ(image.pixels, c.rgba) << c.name;
  }
}

TEST(DecodePng, GivesAnEmptyImageForWhatIsNotAWholePng) {
  const std::string whole =
      EncodePng({4, 4, 8, 6, std::vector<std::string>(4, std::string(16, '\x11')), "", ""});
  // Shows that the undamaged file decodes; otherwise the empty results below would say nothing
  // about the damage.
  ASSERT_EQ(Decode(whole).width, 4);

  // IEND takes 12 bytes and the CRC before it 4, so dropping 30 reaches past both into the IDAT
  // chunk.
  const std::string inputs[] = {
      "",
      "GIF89a not a png at all",
      whole.substr(0, 8),                 // the signature alone
      whole.substr(0, whole.size() - 30), // cut inside the image data
  };
  for (const std::string& input : inputs) {
    const RgbaImage image = Decode(input);
    EXPECT_EQ(image.width, 0) << input.size() << " bytes";
    EXPECT_EQ(image.height, 0) << input.size() << " bytes";
    EXPECT_TRUE(image.pixels.empty()) << input.size() << " bytes";
  }
  // The null pointer has to be noticed by itself, since the size claims 100 bytes.
  EXPECT_EQ(DecodePng(nullptr, 100).width, 0);
}
