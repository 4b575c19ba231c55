#include "platform/video/palette_rows.h"

#include <algorithm>
#include <cstring>

namespace tornello {

namespace {

template <int K>
void ConvertRow(const std::uint8_t* from, std::uint32_t* to, int count,
                const MappedPalette& mapped) {
  for (int x = 0; x < count; ++x) {
    const std::uint32_t colour = mapped[from[x]];
    for (int i = 0; i < K; ++i) to[K * x + i] = colour;
  }
}

}  // namespace

void PaintRow(const std::uint8_t* from, int count, const MappedPalette& mapped, int k,
              std::uint8_t* to, int pitch) {
  auto* row = reinterpret_cast<std::uint32_t*>(to);
  switch (k) {
    case 1:
      ConvertRow<1>(from, row, count, mapped);
      break;
    case 2:
      ConvertRow<2>(from, row, count, mapped);
      break;
    case 3:
      ConvertRow<3>(from, row, count, mapped);
      break;
    case 4:
      ConvertRow<4>(from, row, count, mapped);
      break;
    default:
      for (int x = 0; x < count; ++x) std::fill_n(row + x * k, k, mapped[from[x]]);
  }
  for (int i = 1; i < k; ++i) {
    std::memcpy(to + static_cast<std::ptrdiff_t>(i) * pitch, to,
                sizeof(std::uint32_t) * static_cast<std::size_t>(count) * k);
  }
}

}  // namespace tornello
