#include "platform/frame_composition.h"

#include <cstring>

namespace tornello {

std::vector<SurfaceRect> FrameComposition::Damage() const {
  // A pixel outside every draw that differs between the two lists meets the same draws in the
  // same order in both frames, so it keeps its value.
  std::vector<SurfaceRect> damage;
  const std::size_t count = std::max(last_.size(), next_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Entry* before = i < last_.size() ? &last_[i] : nullptr;
    const Entry* after = i < next_.size() ? &next_[i] : nullptr;
    if (before != nullptr && after != nullptr && *before == *after) continue;
    if (before != nullptr && !before->bounds.Empty()) damage.push_back(before->bounds);
    if (after != nullptr && !after->bounds.Empty()) damage.push_back(after->bounds);
  }
  // Overlapping areas merge, so that no pixel is drawn twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < damage.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < damage.size(); ++j) {
        if (damage[i].Overlaps(damage[j])) {
          damage[i] = damage[i].Union(damage[j]);
          damage.erase(damage.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
      }
    }
  }
  return damage;
}

std::vector<SurfaceRect> FrameComposition::Compose(IndexedSurface& surface, bool fromScratch) {
  std::vector<SurfaceRect> damage;
  if (fromScratch) {
    damage.push_back(surface.Bounds());
  } else {
    for (const SurfaceRect& area : Damage()) {
      const SurfaceRect inside = area.Intersection(surface.Bounds());
      if (!inside.Empty()) damage.push_back(inside);
    }
  }
  for (const SurfaceRect& area : damage) {
    for (int y = area.top; y < area.bottom; ++y) {
      std::memset(surface.Row(y) + area.left, 0, static_cast<std::size_t>(area.right - area.left));
    }
    for (const Entry& entry : next_) {
      const SurfaceRect clip = entry.bounds.Intersection(area);
      if (!clip.Empty()) entry.drawer->DrawClipped(surface, clip, entry.params);
    }
  }
  // The two lists swap, keeping their room.
  last_.swap(next_);
  next_.clear();
  return damage;
}

}  // namespace tornello
