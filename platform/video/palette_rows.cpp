#include "platform/video/palette_rows.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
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

// One pixel per index. The rows usually go to memory that another process reads next (the X
// server's shared image), so whole 16-byte groups bypass the cache: a plain store would first
// fetch each line back from the reader.
void ConvertRowStreamed(const std::uint8_t* from, std::uint32_t* to, int count,
                        const MappedPalette& mapped) {
  int x = 0;
#if defined(__SSE2__)
  for (; x < count && reinterpret_cast<std::uintptr_t>(to + x) % 16 != 0; ++x) {
    to[x] = mapped[from[x]];
  }
  for (; x + 4 <= count; x += 4) {
    const auto at = [&](int i) { return static_cast<int>(mapped[from[x + i]]); };
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + x), _mm_set_epi32(at(3), at(2), at(1), at(0)));
  }
  // Others see streamed stores only after a fence.
  _mm_sfence();
#endif
  for (; x < count; ++x) to[x] = mapped[from[x]];
}

}  // namespace

void PaintRow(const std::uint8_t* from, int count, const MappedPalette& mapped, int k,
              std::uint8_t* to, int pitch) {
  auto* row = reinterpret_cast<std::uint32_t*>(to);
  switch (k) {
    case 1:
      ConvertRowStreamed(from, row, count, mapped);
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
