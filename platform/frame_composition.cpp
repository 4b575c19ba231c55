#include "platform/frame_composition.h"

#include <cstring>

namespace tornello {

std::vector<SurfaceRect> FrameComposition::Damage(const std::vector<Entry>& beforeList,
                                                  const std::vector<Entry>& afterList,
                                                  const SurfaceRect& bounds) {
  // A pixel outside every draw that differs between the two lists meets the same draws in the
  // same order in both frames, so it keeps its value.
  std::vector<SurfaceRect> damage;
  const auto add = [&](const Entry* entry) {
    if (entry == nullptr) return;
    const SurfaceRect inside = entry->bounds.Intersection(bounds);
    if (!inside.Empty()) damage.push_back(inside);
  };
  const std::size_t count = std::max(beforeList.size(), afterList.size());
  for (std::size_t i = 0; i < count; ++i) {
    const Entry* before = i < beforeList.size() ? &beforeList[i] : nullptr;
    const Entry* after = i < afterList.size() ? &afterList[i] : nullptr;
    if (before != nullptr && after != nullptr && *before == *after) continue;
    add(before);
    add(after);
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

FrameComposition::Composed FrameComposition::Compose(IndexedSurface& surface, bool fromScratch) {
  Composed result;
  if (fromScratch) {
    result.drawn.push_back(surface.Bounds());
    result.changed.push_back(surface.Bounds());
  } else {
    result.drawn = Damage(beforeLast_, next_, surface.Bounds());
    result.changed = Damage(last_, next_, surface.Bounds());
  }
  for (const SurfaceRect& area : result.drawn) {
    for (int y = area.top; y < area.bottom; ++y) {
      std::memset(surface.Row(y) + area.left, 0, static_cast<std::size_t>(area.right - area.left));
    }
    for (const Entry& entry : next_) {
      const SurfaceRect clip = entry.bounds.Intersection(area);
      if (!clip.Empty()) entry.drawer->DrawClipped(surface, clip, entry.params);
    }
  }
  // The lists move along, keeping their room.
  beforeLast_.swap(last_);
  last_.swap(next_);
  next_.clear();
  return result;
}

}  // namespace tornello
