/*
 * Redraws a frame only where its list of draws differs from the list the surface already shows.
 * Compose compares the new list with those of the two frames before it, redraws the differing
 * areas, and then moves the lists along by one frame. For each area it tries to copy a kept
 * backdrop of the lower, unchanged draws and to draw only the rest above it. This relies on the
 * caller alternating two surfaces and on equal entries drawing equal pixels.
 */
#include "platform/frame_composition.h"

#include <algorithm>
#include <cstring>

namespace tornello {

std::vector<SurfaceRect> FrameComposition::Damage(const std::vector<Entry>& beforeList,
                                                  const std::vector<Entry>& afterList,
                                                  const SurfaceRect& bounds, bool* same) {
  // A pixel outside every draw that differs between the two lists meets the same draws in the
  // same order in both frames, so it keeps its value.
  std::vector<SurfaceRect> damage;
  const auto add = [&](const Entry* entry) {
    if (entry == nullptr) return;
    const SurfaceRect inside = entry->bounds.Intersection(bounds);
    if (!inside.Empty()) damage.push_back(inside);
  };
  const std::size_t count = std::max(beforeList.size(), afterList.size());
  bool equal = beforeList.size() == afterList.size();
  for (std::size_t i = 0; i < count; ++i) {
    // Draws are paired by index, not searched for. If A, B, C becomes A, C, then index 1 pairs B
    // with C and index 2 pairs C with nothing, so the areas of both B and C are damaged.
    const Entry* before = i < beforeList.size() ? &beforeList[i] : nullptr;
    const Entry* after = i < afterList.size() ? &afterList[i] : nullptr;
    if (before != nullptr && after != nullptr && *before == *after) continue;
    equal = false;
    add(before);
    add(after);
  }
  if (same != nullptr) *same = equal;
  // Overlapping areas merge, so that no pixel is drawn twice.
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < damage.size() && !merged; ++i) {
      for (std::size_t j = i + 1; j < damage.size(); ++j) {
        if (damage[i].Overlaps(damage[j])) {
          // The union is a bounding rectangle and may now overlap areas already compared, so the
          // scan starts over after each merge.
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

// The result only decides where the list is split into kept and freshly drawn parts. A pair that
// differs is passed over when neither its old nor its new bounds touch area.
std::size_t FrameComposition::UnchangedBeneath(const SurfaceRect& area) const {
  const auto touches = [&](const std::vector<Entry>& list, std::size_t i) {
    return i < list.size() && list[i].bounds.Overlaps(area);
  };
  std::size_t i = 0;
  for (; i < next_.size(); ++i) {
    const bool same = i < beforeLast_.size() && beforeLast_[i] == next_[i];
    if (!same && (touches(beforeLast_, i) || touches(next_, i))) break;
  }
  return i;
}

std::vector<FrameComposition::Entry> FrameComposition::Beneath(std::size_t count,
                                                               const SurfaceRect& area) const {
  std::vector<Entry> draws;
  for (std::size_t i = 0; i < count; ++i) {
    if (next_[i].bounds.Overlaps(area)) draws.push_back(next_[i]);
  }
  return draws;
}

bool FrameComposition::Holds(const Backdrop& backdrop, std::size_t count) const {
  std::size_t held = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (!next_[i].bounds.Overlaps(backdrop.area)) continue;
    // The kept list leaves out draws that miss the backdrop's area, so it is matched by its own
    // counter rather than by i. The final test also rejects a backdrop with draws left over.
    if (held == backdrop.beneath.size() || !(backdrop.beneath[held] == next_[i])) return false;
    ++held;
  }
  return held == backdrop.beneath.size();
}

const FrameComposition::Backdrop* FrameComposition::BackdropFor(const SurfaceRect& area,
                                                                std::size_t count,
                                                                const IndexedSurface& surface) {
  // Four: the record's two shimmer pictures, each with the arm resting or moving.
  constexpr std::size_t kBackdrops = 4;
  // Larger areas are drawn afresh: the copy would cost about what it saves.
  constexpr int kLargestArea = 65'536;
  const auto size = [](const SurfaceRect& r) { return (r.right - r.left) * (r.bottom - r.top); };
  if (count == 0) return nullptr;
  Backdrop* chosen = nullptr;
  for (Backdrop& backdrop : backdrops_) {
    // One backdrop can serve neighbouring areas by growing over both, within the limit: 200 by 200
    // pixels joined with an equal area 150 further right gives 350 by 200, or 70,000, which is too
    // large.
    const SurfaceRect grown = backdrop.area.Union(area);
    if (size(grown) > kLargestArea || !Holds(backdrop, count)) continue;
    if (grown != backdrop.area) {
      backdrop.area = grown;
      // Holds compared only the draws touching the old area; the grown one may touch more, so the
      // list and the pixels are made again.
      backdrop.beneath = Beneath(count, grown);
      DrawArea(backdrop.pixels, grown, backdrop.beneath);
    }
    chosen = &backdrop;
    break;
  }
  if (chosen == nullptr) {
    if (size(area) > kLargestArea) return nullptr;
    if (backdrops_.size() < kBackdrops) {
      backdrops_.push_back({{}, {}, IndexedSurface(surface.Width(), surface.Height())});
      chosen = &backdrops_.back();
    } else {
      // The backdrop used longest ago gives way: with used at 7, 3, 9 and 5, the second is
      // replaced.
      chosen =
          &*std::min_element(backdrops_.begin(), backdrops_.end(),
                             [](const Backdrop& a, const Backdrop& b) { return a.used < b.used; });
    }
    chosen->area = area;
    chosen->beneath = Beneath(count, area);
    DrawArea(chosen->pixels, area, chosen->beneath);
  }
  chosen->used = ++uses_;
  // The pointer holds until the next call, which may add to the vector or redraw this backdrop.
  return chosen;
}

void FrameComposition::DrawArea(IndexedSurface& surface, const SurfaceRect& area,
                                const std::vector<Entry>& draws) {
  // Starting from index 0 makes the result depend on the draws alone, not on what the surface held
  // before.
  for (int y = area.top; y < area.bottom; ++y) {
    std::memset(surface.Row(y) + area.left, 0, static_cast<std::size_t>(area.right - area.left));
  }
  for (const Entry& entry : draws) {
    const SurfaceRect clip = entry.bounds.Intersection(area);
    if (!clip.Empty()) entry.drawer->DrawClipped(surface, clip, entry.params);
  }
}

FrameComposition::Composed FrameComposition::Compose(IndexedSurface& surface, bool fromScratch) {
  Composed result;
  bool same = false;
  if (fromScratch) {
    // The pictures may have changed beneath every list kept.
    backdrops_.clear();
    result.drawn.push_back(surface.Bounds());
    result.changed.push_back(surface.Bounds());
  } else {
    // changed compares with the last frame, drawn with the one before it, which this surface
    // holds. For frames A, B, A the third has changed areas but nothing to draw.
    result.changed = Damage(last_, next_, surface.Bounds(), &same);
    result.drawn =
        lastAsBeforeLast_ ? result.changed : Damage(beforeLast_, next_, surface.Bounds());
  }
  for (const SurfaceRect& area : result.drawn) {
    // Zero makes BackdropFor return nullptr, so a frame from scratch is drawn whole from its list.
    const std::size_t unchanged = fromScratch ? 0 : UnchangedBeneath(area);
    const Backdrop* backdrop = BackdropFor(area, unchanged, surface);
    if (backdrop == nullptr) {
      DrawArea(surface, area, next_);
      continue;
    }
    const auto width = static_cast<std::size_t>(area.right - area.left);
    for (int y = area.top; y < area.bottom; ++y) {
      std::memcpy(surface.Row(y) + area.left, backdrop->pixels.Row(y) + area.left, width);
    }
    for (std::size_t i = unchanged; i < next_.size(); ++i) {
      const SurfaceRect clip = next_[i].bounds.Intersection(area);
      if (!clip.Empty()) next_[i].drawer->DrawClipped(surface, clip, next_[i].params);
    }
  }
  // The lists move along, keeping their room.
  beforeLast_.swap(last_);
  last_.swap(next_);
  next_.clear();
  // After a frame from scratch this is false, so the next frame is compared with both lists.
  lastAsBeforeLast_ = same;
  return result;
}

}  // namespace tornello
