#include "platform/video/changed_tiles.h"

#include <algorithm>
#include <cstring>

namespace tornello {

ChangedTiles::ChangedTiles(int width, int height)
    : columns_(width / kTile),
      rows_(height / kTile),
      differed_(static_cast<std::size_t>(columns_) * rows_, 0) {}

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
  const auto look = [&](const SurfaceRect& square) {
    if (areas == nullptr) return true;
    return std::any_of(areas->begin(), areas->end(),
                       [&](const SurfaceRect& area) { return area.Overlaps(square); });
  };
  const auto drawnAgain = [&](const SurfaceRect& square) {
    return std::any_of(redrawn->begin(), redrawn->end(),
                       [&](const SurfaceRect& area) { return area.Overlaps(square); });
  };
  std::vector<SurfaceRect> changed;
  for (int band = 0; band < rows_; ++band) {
    const int ty = band * kTile;
    int run = -1;
    for (int column = 0; column <= columns_; ++column) {
      const int tx = column * kTile;
      bool differs = false;
      // The column past the right edge only ends a run: nothing there is read.
      if (column < columns_) {
        const SurfaceRect square{tx, ty, tx + kTile, ty + kTile};
        std::uint8_t& answer = differed_[static_cast<std::size_t>(band) * columns_ + column];
        if (look(square)) {
          differs = reuse && !drawnAgain(square) ? answer != 0 : Differs(frame, shown, tx, ty);
        }
        answer = differs ? 1 : 0;
      }
      if (differs && run < 0) run = tx;
      if (!differs && run >= 0) {
        changed.push_back({run, ty, tx, ty + kTile});
        run = -1;
      }
    }
  }
  if (redrawn != nullptr) {
    kept_ = present;
  } else {
    kept_.reset();
  }
  return changed;
}

}  // namespace tornello
