/*
 * Compares two frames of palette indices square by square and returns the differing squares as
 * rectangles, one for each unbroken run in a band. Find first marks the squares to look at and
 * those drawn again, then walks the bands, comparing a square's bytes or taking the answer the
 * last call stored. Those answers outlive the call, so reuse needs two calls in a row with redrawn
 * given and present one higher.
 */
#include "platform/video/changed_tiles.h"

#include <algorithm>
#include <cstring>

namespace tornello {

ChangedTiles::ChangedTiles(int width, int height)
    : columns_(width / kTile),
      rows_(height / kTile),
      differed_(static_cast<std::size_t>(columns_) * rows_, 0),
      marks_(differed_.size(), 0) {}

bool ChangedTiles::Differs(const IndexedSurface& frame, const std::uint8_t* shown, int tx,
                           int ty) const {
  const auto width = static_cast<std::size_t>(frame.Width());
  for (int y = ty; y < ty + kTile; ++y) {
    if (std::memcmp(frame.Row(y) + tx, shown + y * width + tx, kTile) != 0) return true;
  }
  return false;
}

std::vector<SurfaceRect> ChangedTiles::Find(const IndexedSurface& frame, const std::uint8_t* shown,
                                            const std::vector<SurfaceRect>* areas,
                                            const std::vector<SurfaceRect>* redrawn,
                                            std::uint64_t present) {
  // Outside what was drawn again, frame holds what the frame two before held, and shown the
  // last frame: the same pair the last call compared, the other way round.
  const bool reuse = redrawn != nullptr && kept_ && *kept_ + 1 == present;
  std::fill(marks_.begin(), marks_.end(), areas == nullptr ? kLook : 0);
  const auto mark = [&](const std::vector<SurfaceRect>& rects, std::uint8_t flag) {
    for (const SurfaceRect& r : rects) {
      if (r.Empty()) continue;
      // Bottom and right are exclusive: a rectangle from top 20 to bottom 33 touches bands 1 and
      // 2.
      for (int band = std::max(0, r.top / kTile); band < rows_ && band * kTile < r.bottom; ++band) {
        for (int column = std::max(0, r.left / kTile);
             column < columns_ && column * kTile < r.right; ++column) {
          marks_[static_cast<std::size_t>(band) * columns_ + column] |= flag;
        }
      }
    }
  };
  if (areas != nullptr) mark(*areas, kLook);
  if (reuse) mark(*redrawn, kDrawnAgain);
  std::vector<SurfaceRect> changed;
  for (int band = 0; band < rows_; ++band) {
    const int ty = band * kTile;
    int run = -1;
    for (int column = 0; column <= columns_; ++column) {
      const int tx = column * kTile;
      bool differs = false;
      // The column past the right edge only ends a run: nothing there is read.
      if (column < columns_) {
        const std::size_t at = static_cast<std::size_t>(band) * columns_ + column;
        std::uint8_t& answer = differed_[at];
        if (marks_[at] & kLook) {
          differs =
              reuse && !(marks_[at] & kDrawnAgain) ? answer != 0 : Differs(frame, shown, tx, ty);
        }
        // A square outside areas is stored as equal without a compare, so areas must cover every
        // change or the next call may repeat the miss.
        answer = differs ? 1 : 0;
      }
      if (differs && run < 0) run = tx;
      if (!differs && run >= 0) {
        // Differing columns 2 and 3 give one rectangle from x 32 to 64, closed at column 4.
        changed.push_back({run, ty, tx, ty + kTile});
        run = -1;
      }
    }
  }
  if (redrawn != nullptr) {
    kept_ = present;
  } else {
    // Without redrawn, the next call must compare every square it looks at.
    kept_.reset();
  }
  return changed;
}

}  // namespace tornello
