// The frame as the list of draws that made it, in painter's order, kept from one frame to the
// next, so that a new frame is drawn again only where its list differs from the last one's.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/indexed_surface.h"

namespace tornello {

// The numbers of one draw, as its drawer reads them back.
struct DrawParams {
  const void* data = nullptr;
  std::array<int, 7> values{};
  std::array<double, 2> fractions{};
  friend bool operator==(const DrawParams&, const DrawParams&) = default;
};

class FrameDrawer {
 public:
  virtual ~FrameDrawer() = default;
  // Draws onto surface, changing no pixel outside clip. Two draws by one drawer with equal
  // params change the same pixels in the same way.
  virtual void DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                           const DrawParams& params) = 0;
};

class FrameComposition {
 public:
  // Starts the next frame's list.
  void Begin() { next_.clear(); }
  // The next draw of the frame; bounds holds every pixel it may change.
  void Add(const SurfaceRect& bounds, FrameDrawer& drawer, const DrawParams& params) {
    next_.push_back({bounds, &drawer, params});
  }
  // Whether anything was added since Begin, or made the last frame.
  bool InUse() const { return !next_.empty() || !last_.empty(); }
  struct Composed {
    // Where the surface was drawn again, each area from index 0 as a cleared surface starts.
    std::vector<SurfaceRect> drawn;
    // Where the new frame may differ from the frame listed before it.
    std::vector<SurfaceRect> changed;
  };
  // Brings surface to the frame listed since Begin. The caller keeps two surfaces and hands
  // them over in turn, so surface holds the frame composed two frames ago: a picture that
  // alternates from frame to frame (the record's shimmer) is then the same on it and is not
  // drawn again. fromScratch: the surface holds nothing of a composed frame.
  Composed Compose(IndexedSurface& surface, bool fromScratch);

 private:
  struct Entry {
    SurfaceRect bounds;
    FrameDrawer* drawer;
    DrawParams params;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // What a cleared area looks like after the draws beneath an area's first changed one (the
  // base, the record), kept so that a tick draws only what lies above them.
  struct Backdrop {
    std::vector<Entry> beneath;  // the draws that touch area, in painter's order
    SurfaceRect area;
    IndexedSurface pixels;  // of the frame's size; only area holds the draws
    std::uint64_t used = 0;
  };
  // The areas where frames listed as before and after may differ; same, if given, learns
  // whether the lists are equal.
  static std::vector<SurfaceRect> Damage(const std::vector<Entry>& before,
                                         const std::vector<Entry>& after, const SurfaceRect& bounds,
                                         bool* same = nullptr);
  // How many of the new frame's first draws are those of the frame before last where they
  // touch area.
  std::size_t UnchangedBeneath(const SurfaceRect& area) const;
  // The first count draws of the new frame that touch area.
  std::vector<Entry> Beneath(std::size_t count, const SurfaceRect& area) const;
  // Whether backdrop holds the first count draws of the new frame.
  bool Holds(const Backdrop& backdrop, std::size_t count) const;
  // A backdrop holding the first count draws over area, made or grown if need be; nullptr
  // where none would pay.
  const Backdrop* BackdropFor(const SurfaceRect& area, std::size_t count,
                              const IndexedSurface& surface);
  // Clears area on surface and draws the given draws into it.
  static void DrawArea(IndexedSurface& surface, const SurfaceRect& area,
                       const std::vector<Entry>& draws);

  std::vector<Entry> beforeLast_;
  std::vector<Entry> last_;
  std::vector<Entry> next_;
  // Whether last_ lists what beforeLast_ lists: then one comparison serves for both, as at
  // rest, and the list before last is not read.
  bool lastAsBeforeLast_ = false;
  std::vector<Backdrop> backdrops_;
  std::uint64_t uses_ = 0;
};

}  // namespace tornello
