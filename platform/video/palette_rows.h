// Rows of palette indices painted onto a true-colour window surface, each pixel repeated k
// times across and down.
#pragma once

#include <array>
#include <cstdint>

namespace tornello {

using MappedPalette = std::array<std::uint32_t, 256>;

// Paints count indices from `from` as count * k pixels on each of k rows of 32-bit pixels, the
// first at `to`, the next pitch bytes further on. k: 1 or more.
void PaintRow(const std::uint8_t* from, int count, const MappedPalette& mapped, int k,
              std::uint8_t* to, int pitch);

}  // namespace tornello
