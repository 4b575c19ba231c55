#include "platform/video/palette_rows.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void PaintRowPlainly(const std::uint8_t* from, int count, const MappedPalette& mapped, int k,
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

#if defined(__SSE2__)
// Streaming stores: the window's pixels are only written, and at ten frames a second they are in
// no cache; fetching every line before writing it took most of the time.
template <int K>
void StreamRow(const std::uint8_t* from, int count, const MappedPalette& mapped, std::uint8_t* to,
               int pitch) {
  int x = 0;
  for (; x + 4 <= count; x += 4) {
    alignas(16) std::uint32_t block[4 * K];
    for (int p = 0; p < 4; ++p) {
      for (int i = 0; i < K; ++i) block[K * p + i] = mapped[from[x + p]];
    }
    for (int r = 0; r < K; ++r) {
      auto* out = reinterpret_cast<__m128i*>(to + static_cast<std::ptrdiff_t>(r) * pitch +
                                             sizeof(std::uint32_t) * K * x);
      for (int v = 0; v < K; ++v) {
        _mm_stream_si128(out + v, _mm_load_si128(reinterpret_cast<const __m128i*>(block) + v));
      }
    }
  }
  if (x < count) {
    PaintRowPlainly(from + x, count - x, mapped, K, to + sizeof(std::uint32_t) * K * x, pitch);
  }
}
#endif

}  // namespace

void PaintRow(const std::uint8_t* from, int count, const MappedPalette& mapped, int k,
              std::uint8_t* to, int pitch) {
#if defined(__SSE2__)
  const bool aligned = reinterpret_cast<std::uintptr_t>(to) % 16 == 0 && pitch % 16 == 0;
  if (aligned) {
    switch (k) {
      case 1:
        return StreamRow<1>(from, count, mapped, to, pitch);
      case 2:
        return StreamRow<2>(from, count, mapped, to, pitch);
      case 3:
        return StreamRow<3>(from, count, mapped, to, pitch);
      case 4:
        return StreamRow<4>(from, count, mapped, to, pitch);
      default:
        break;
    }
  }
#endif
  PaintRowPlainly(from, count, mapped, k, to, pitch);
}

void FinishPainting() {
#if defined(__SSE2__)
  // Streamed stores are weakly ordered: all of them land before the window system is told.
  _mm_sfence();
#endif
}

}  // namespace tornello
