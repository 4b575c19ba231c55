// The squares of a frame that differ from what the window shows, found by comparing palette
// indices. Where the frame was composed onto the surface that held the frame two before it, a
// square it did not draw again has the answer the last frame had, which is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/indexed_surface.h"

namespace tornello {

class ChangedTiles {
 public:
  static constexpr int kTile = 16;

  // width, height: of the frames in pixels, whole multiples of kTile.
  ChangedTiles(int width, int height);

  // The squares where frame differs from shown (rows of the frame's width, from the top),
  // merged into runs along each band of squares, looked for only within areas when there are
  // any. present counts the frames shown, one more each time. redrawn: given when frame was
  // composed onto the surface that held the frame two before it, drawn again only there, and
  // shown holds the last frame, which the call for present - 1 compared with the one before.
  std::vector<SurfaceRect> Find(const IndexedSurface& frame, const std::uint8_t* shown,
                                const std::vector<SurfaceRect>* areas,
                                const std::vector<SurfaceRect>* redrawn, std::uint64_t present);

 private:
  bool Differs(const IndexedSurface& frame, const std::uint8_t* shown, int tx, int ty) const;

  int columns_;
  int rows_;
  // Per square, row by row: whether it differed in the frame compared last with redrawn areas.
  std::vector<std::uint8_t> differed_;
  // Per square, for the call under way: kLook, kDrawnAgain.
  static constexpr std::uint8_t kLook = 1;
  static constexpr std::uint8_t kDrawnAgain = 2;
  std::vector<std::uint8_t> marks_;
  std::optional<std::uint64_t> kept_;
};

}  // namespace tornello
