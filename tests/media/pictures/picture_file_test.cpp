/*
 * Tests the BMP decoder against files built in memory, so the expected pixels and colours are
 * known exactly. A small writer lays out headers, colour entries and padded rows; the
 * parameterised tests decode its output and compare every field, for indexed and for true-colour
 * files. The refusal test damages a good file in several ways and expects an exception that
 * mentions BMP. Pixels are given to the writer, and expected back, top row first, whatever order
 * the file stores.
 */
#include "platform/picture_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace tornello {
namespace {

// Writes BMP files byte by byte, as a paint program stores them: 14-byte file header, 40-byte
// info header, colour entries, rows padded to four bytes, bottom row first unless top-down.
class BmpWriter {
 public:
  // Takes one index per pixel and packs them to the given bit depth. The bytes collect in the
  // writer's buffer and are not cleared, so each writer can build one file only. A colorsUsed of 0
  // means the full table of 2 to the power of bits entries.
  std::vector<std::byte> Indexed(int width, int height, int bits, int colorsUsed,
                                 const std::vector<RgbQuad>& colors,
                                 const std::vector<std::uint8_t>& pixels, bool topDown) {
    const int entries = colorsUsed > 0 ? colorsUsed : 1 << bits;
    // Rounds the row up to whole 32-bit units: 5 pixels of 8 bits are 40 bits, (40 + 31) / 32 = 2,
    // so 8 bytes with 3 of padding.
    const int rowBytes = ((width * bits + 31) / 32) * 4;
    // A negative height is how a BMP says that its top row comes first.
    Header(width, topDown ? -height : height, bits, entries, rowBytes * height, colorsUsed);
    for (int i = 0; i < entries; ++i) {
      // Entries beyond the colours supplied are written as zeros, so the table always has the
      // length the header implies.
      const RgbQuad c = i < static_cast<int>(colors.size()) ? colors[i] : RgbQuad{};
      Bytes({c.blue, c.green, c.red, 0});
    }
    for (int r = 0; r < height; ++r) {
      const int y = topDown ? r : height - 1 - r;
      std::vector<std::uint8_t> row(rowBytes, 0);
      for (int x = 0; x < width; ++x) {
        const unsigned index = pixels[static_cast<std::size_t>(y) * width + x];
        const int bit = x * bits;
        // The leftmost pixel takes the highest bits of its byte. At 4 bits, pixel 0 is shifted by
        // 4 and pixel 1 by 0; at 1 bit, pixel 9 goes into byte 1 shifted by 6.
        row[bit / 8] |= static_cast<std::uint8_t>(index << (8 - bits - bit % 8));
      }
      Bytes(row);
    }
    return out_;
  }

  std::vector<std::byte> TrueColour(int width, int height, int bits,
                                    const std::vector<RgbQuad>& pixels) {
    const int bytesPerPixel = bits / 8;
    // Three 24-bit pixels take 9 bytes and are padded to 12; three 32-bit pixels fill 12 exactly.
    const int rowBytes = ((width * bytesPerPixel + 3) / 4) * 4;
    // No colour entries are written, so the pixel data starts right after the two headers, at byte
    // 54.
    Header(width, height, bits, 0, rowBytes * height, 0);
    for (int y = height - 1; y >= 0; --y) {
      std::vector<std::uint8_t> row;
      for (int x = 0; x < width; ++x) {
        const RgbQuad c = pixels[static_cast<std::size_t>(y) * width + x];
        row.insert(row.end(), {c.blue, c.green, c.red});
        if (bytesPerPixel == 4) row.push_back(0);
      }
      row.resize(rowBytes, 0);
      Bytes(row);
    }
    return out_;
  }

 private:
  // The order and width of these fields are fixed by the BMP format. The pixel offset counts both
  // headers and 4 bytes per colour entry: with 2 entries it is 14 + 40 + 8 = 62.
  void Header(int width, int height, int bits, int entries, int imageBytes, int colorsUsed) {
    const int offset = 14 + 40 + 4 * entries;
    Bytes({'B', 'M'});
    Le(offset + imageBytes, 4);
    Le(0, 4);
    Le(offset, 4);
    Le(40, 4);
    Le(width, 4);
    Le(height, 4);
    Le(1, 2);
    Le(bits, 2);
    Le(0, 4);  // uncompressed
    Le(imageBytes, 4);
    Le(2835, 4);
    Le(2835, 4);
    Le(colorsUsed, 4);
    Le(0, 4);
  }
  // Writes the lowest byte first. Negative values come out in two's complement, so a height of -4
  // becomes FC FF FF FF.
  void Le(long long value, int bytes) {
    for (int i = 0; i < bytes; ++i)
      out_.push_back(static_cast<std::byte>((value >> (8 * i)) & 255));
  }
  void Bytes(const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t b : bytes) out_.push_back(static_cast<std::byte>(b));
  }

  std::vector<std::byte> out_;
};

struct IndexedCase {
  const char* name;
  int bits;
  int width;
  int height;
  int colorsUsed;
  bool topDown;
};

class DecodeIndexedBmp : public testing::TestWithParam<IndexedCase> {};

// Widths that leave padding at the end of each row, and both row orders, must give back exactly
// the pixels and colours written.
TEST_P(DecodeIndexedBmp, GivesItsColoursAndIndicesTopRowFirst) {
  const IndexedCase& c = GetParam();
  // Must follow the same rule as the writer, or the expected colours would not match the table in
  // the file.
  const int entries = c.colorsUsed > 0 ? c.colorsUsed : 1 << c.bits;
  std::vector<RgbQuad> colors;
  colors.reserve(static_cast<std::size_t>(entries));
  for (int i = 0; i < entries; ++i) {
    // The casts wrap modulo 256, but 200 - i still differs for each of up to 256 entries, so no
    // two entries share a colour and a wrong index shows.
    colors.push_back(Rgb(static_cast<std::uint8_t>(i * 3 + 1), static_cast<std::uint8_t>(200 - i),
                         static_cast<std::uint8_t>(i * 7)));
  }
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < c.height; ++y) {
    // The remainder keeps each index inside the table. The shift of 3 per row makes neighbouring
    // rows differ, so a flipped picture is noticed: with two colours row 0 starts 0, 1 and row 1
    // starts 1, 0.
    for (int x = 0; x < c.width; ++x)
      pixels.push_back(static_cast<std::uint8_t>((x + 3 * y) % entries));
  }
  const auto file =
      BmpWriter().Indexed(c.width, c.height, c.bits, c.colorsUsed, colors, pixels, c.topDown);

  const IndexedBitmap bitmap = DecodeBmp(file);

  EXPECT_EQ(bitmap.width, c.width);
  EXPECT_EQ(bitmap.height, c.height);
  EXPECT_EQ(bitmap.bitsPerPixel, c.bits);
  EXPECT_TRUE(bitmap.IsIndexed());
  EXPECT_EQ(bitmap.pixels, pixels);
  EXPECT_TRUE(bitmap.truePixels.empty());
  // Entries the file does not hold must be zero; with 7 colours used that is 7 to 255.
  for (int i = 0; i < 256; ++i) {
    EXPECT_EQ(bitmap.colors[i], i < entries ? colors[i] : RgbQuad{}) << "entry " << i;
  }
}

// Each width leaves unused space at the row's end: 5, 6 and 3 bytes pad to 8, 8 and 4; 7 four-bit
// pixels end in the middle of a byte, and 13 one-bit pixels use 2 bytes of 4.
INSTANTIATE_TEST_SUITE_P(Bmp, DecodeIndexedBmp,
                         testing::Values(IndexedCase{"EightBitsPadded", 8, 5, 3, 0, false},
                                         IndexedCase{"EightBitsTopDown", 8, 6, 4, 0, true},
                                         IndexedCase{"EightBitsFewColours", 8, 3, 2, 7, false},
                                         IndexedCase{"FourBits", 4, 7, 3, 0, false},
                                         IndexedCase{"OneBit", 1, 13, 2, 0, false}),
                         [](const testing::TestParamInfo<IndexedCase>& info) {
                           return std::string(info.param.name);
                         });

// The parameter is the number of bits per pixel.
class DecodeTrueColourBmp : public testing::TestWithParam<int> {};

TEST_P(DecodeTrueColourBmp, KeepsEachPixelsColourAndNoIndices) {
  const int bits = GetParam();
  const int width = 3, height = 2;
  std::vector<RgbQuad> pixels;
  pixels.reserve(width * height);
  for (int i = 0; i < width * height; ++i) {
    // The three channels differ in every pixel, so red and blue swapped would be caught; pixel 0
    // is (0, 255, 17).
    pixels.push_back(Rgb(static_cast<std::uint8_t>(40 * i), static_cast<std::uint8_t>(255 - i),
                         static_cast<std::uint8_t>(17 + i)));
  }
  const IndexedBitmap bitmap = DecodeBmp(BmpWriter().TrueColour(width, height, bits, pixels));

  EXPECT_EQ(bitmap.width, width);
  EXPECT_EQ(bitmap.height, height);
  EXPECT_EQ(bitmap.bitsPerPixel, bits);
  EXPECT_FALSE(bitmap.IsIndexed());
  EXPECT_EQ(bitmap.truePixels, pixels);
  EXPECT_TRUE(bitmap.pixels.empty());
}

INSTANTIATE_TEST_SUITE_P(Bmp, DecodeTrueColourBmp, testing::Values(24, 32));

std::vector<std::byte> Bytes(const std::string& text) {
  std::vector<std::byte> bytes;
  for (const char ch : text) bytes.push_back(static_cast<std::byte>(ch));
  return bytes;
}

TEST(DecodeBmp, RefusesWhatIsNotAWholeReadableBmp) {
  const std::vector<RgbQuad> colors = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
  const std::vector<std::uint8_t> pixels = {0, 1, 1, 0};
  const auto good = BmpWriter().Indexed(2, 2, 8, 2, colors, pixels, false);
  auto truncated = good;
  // The whole file is 62 + 2 * 4 = 70 bytes; cutting 3 leaves the headers and colours intact but
  // the last row short.
  truncated.resize(good.size() - 3);
  // Index 5 fits in 8 bits, but the file holds only 2 colours.
  const auto outOfPalette = BmpWriter().Indexed(2, 2, 8, 2, colors, {0, 1, 5, 0}, false);

  const std::vector<std::pair<const char*, std::vector<std::byte>>> cases = {
      {"empty", {}},
      {"text", Bytes("hello, this is not a picture at all")},
      {"header only", std::vector<std::byte>(good.begin(), good.begin() + 20)},
      {"truncated rows", truncated},
      {"index past the colours", outOfPalette},
  };
  for (const auto& [name, file] : cases) {
    // The file is captured under a new name because a structured binding cannot be captured
    // directly before C++20.
    EXPECT_THAT([&bytes = file] { DecodeBmp(bytes); },
                testing::ThrowsMessage<std::runtime_error>(testing::HasSubstr("BMP")))
        << name;
  }
}

}  // namespace
}  // namespace tornello
