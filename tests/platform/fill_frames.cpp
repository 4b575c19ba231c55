#include "tests/platform/fill_frames.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tornello::test {
namespace {

// Fills every pixel of the clip with its value.
class FillDrawer final : public FrameDrawer {
 public:
  void DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                   const DrawParams& params) override {
    for (int y = clip.top; y < clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) {
        surface.Set(x, y, static_cast<std::uint8_t>(params.values[0]));
      }
    }
  }
};

}  // namespace

void DrawFills(TDXDraw& display, bool direct, const std::vector<Fill>& fills) {
  // One drawer for every frame: the display tells frames apart by their draws, drawer and all.
  static FillDrawer fill;
  ASSERT_TRUE(display.CanDraw());
  if (direct) {
    ASSERT_FALSE(display.Composition().InUse());
    for (const Fill& f : fills) {
      for (int y = f.area.top; y < f.area.bottom; ++y) {
        for (int x = f.area.left; x < f.area.right; ++x) {
          display.Surface().Set(x, y, static_cast<std::uint8_t>(f.value));
        }
      }
    }
  } else {
    for (const Fill& f : fills) {
      DrawParams params;
      params.values[0] = f.value;
      display.Composition().Add(f.area, fill, params);
    }
  }
  display.Present();
}

}  // namespace tornello::test
