// The frame as the list of draws that made it, in painter's order, kept from one frame to the
// next, so that a new frame is drawn again only where its list differs from the last one's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/indexed_surface.h"

namespace tornello {

class FrameComposition {
 public:
  // Draws onto surface, changing no pixel outside clip.
  using Draw = std::function<void(IndexedSurface& surface, const SurfaceRect& clip)>;

  // Starts the next frame's list.
  void Begin() { next_.clear(); }
  // The next draw of the frame: bounds holds every pixel it may change; key is equal for two
  // draws exactly when they change the same pixels in the same way.
  void Add(const SurfaceRect& bounds, std::string key, Draw draw);
  // Whether anything was added since Begin, or made the last frame.
  bool InUse() const { return !next_.empty() || !last_.empty(); }
  // Brings surface from the last frame composed on it to the frame listed since Begin, and
  // returns the areas drawn again. Every area drawn again starts from index 0, as a cleared
  // surface does. fromScratch: the surface holds nothing of the last frame.
  std::vector<SurfaceRect> Compose(IndexedSurface& surface, bool fromScratch);

 private:
  struct Entry {
    SurfaceRect bounds;
    std::string key;
    Draw draw;
  };
  std::vector<SurfaceRect> Damage() const;

  std::vector<Entry> last_;
  std::vector<Entry> next_;
};

}  // namespace tornello
