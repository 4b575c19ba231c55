// Palette rows painted onto true-colour rows: every pixel k times across and down, whatever
// the scale, where the row starts, its pitch and length; nothing outside is touched.
#include "platform/video/palette_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace tornello {
namespace {

TEST(PaletteRows, EachPixelCoversKByKAndNothingElseIsWritten) {
  MappedPalette mapped;
  for (int i = 0; i < 256; ++i) mapped[static_cast<std::size_t>(i)] = 0x01000000u * i + 0x10203u;
  std::vector<std::uint8_t> from(37);
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<std::uint8_t>(i * 53 + 7);
  constexpr std::uint32_t kUntouched = 0xDEADBEEF;
  struct Case {
    int k;
    int count;
    int shift;  // pixels the first one lies past a 16-byte boundary
    int pad;    // extra bytes in the pitch, which may break the rows' alignment
  };
  const Case cases[] = {{1, 37, 0, 0}, {1, 16, 1, 0}, {2, 33, 0, 0}, {2, 20, 3, 4},
                        {3, 37, 0, 0}, {3, 8, 2, 0},  {4, 37, 0, 0}, {4, 5, 0, 8},
                        {5, 9, 0, 0},  {1, 0, 0, 0},  {2, 1, 1, 12}};
  for (const Case& c : cases) {
    const int width = c.count * c.k + c.shift + 4;
    const int pitch = width * 4 + c.pad;
    alignas(16) static std::uint32_t storage[8192];
    auto* base = reinterpret_cast<std::uint8_t*>(storage);
    const std::size_t bytes = static_cast<std::size_t>(pitch) * (c.k + 1);
    ASSERT_LE(bytes, sizeof storage);
    std::fill(std::begin(storage), std::end(storage), kUntouched);
    PaintRow(from.data(), c.count, mapped, c.k, base + 4 * c.shift, pitch);
    for (int row = 0; row <= c.k; ++row) {
      for (int column = 0; column < width; ++column) {
        std::uint32_t got;
        std::memcpy(&got, base + static_cast<std::size_t>(row) * pitch + 4 * column, 4);
        const int x = column - c.shift;
        const bool painted = row < c.k && x >= 0 && x < c.count * c.k;
        const std::uint32_t expected =
            painted ? mapped[from[static_cast<std::size_t>(x / c.k)]] : kUntouched;
        ASSERT_EQ(got, expected) << "k " << c.k << " count " << c.count << " shift " << c.shift
                                 << " pad " << c.pad << " at row " << row << " column " << column;
      }
    }
  }
}

}  // namespace
}  // namespace tornello
