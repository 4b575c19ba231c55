// The composition against drawing every listed draw from scratch: draws that blend with what
// lies beneath them, lists that change above, beneath and beside the kept backdrops, and still
// spells, where a frame lists what the last one did.
#include "platform/frame_composition.h"

#include <gtest/gtest.h>

#include <random>

namespace tornello {
namespace {

// Blends its value into every pixel of the clip, so that the result depends on what lies
// beneath and on the order of the draws.
class BlendDrawer final : public FrameDrawer {
 public:
  void DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                   const DrawParams& params) override {
    for (int y = clip.top; y < clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) {
        const int beneath = surface.At(x, y);
        surface.Set(x, y, static_cast<std::uint8_t>(beneath * 7 + params.values[0] + x));
      }
    }
  }
};

struct Draw {
  SurfaceRect bounds;
  int value;
};

IndexedSurface FromScratch(const std::vector<Draw>& draws, BlendDrawer& drawer) {
  IndexedSurface surface(64, 48);
  for (const Draw& draw : draws) {
    DrawParams params;
    params.values[0] = draw.value;
    drawer.DrawClipped(surface, draw.bounds.Intersection(surface.Bounds()), params);
  }
  return surface;
}

// The frames of a turntable in small: a base, a record whose picture alternates, a label that
// moves every frame, an arm that moves now and then, a digit beside them, and a lamp that
// comes and goes (so the lists differ in length).
std::vector<Draw> Frame(std::mt19937& random, int tick, int& armAt, int& digit) {
  if (random() % 10 == 0) armAt = static_cast<int>(random() % 20);
  if (random() % 5 == 0) digit = static_cast<int>(random() % 10);
  std::vector<Draw> draws = {{{0, 0, 64, 48}, 1}, {{4, 4, 44, 44}, 2 + tick % 2}};
  const int labelAt = 10 + static_cast<int>(random() % 12);
  draws.push_back({{labelAt, labelAt, labelAt + 10, labelAt + 10}, 5});
  draws.push_back({{30 + armAt / 2, armAt, 40 + armAt / 2, armAt + 24}, 6 + armAt});
  draws.push_back({{48, 4, 60, 14}, 30 + digit});
  if (random() % 3 == 0) draws.push_back({{0, 40, 64, 48}, 50});
  return draws;
}

TEST(FrameComposition, AnyRunOfFramesComposedOnTwoSurfacesEqualsDrawingFromScratch) {
  // Percent of frames that list the last frame's draws again: none, and spells at rest.
  for (const unsigned stillPercent : {0U, 60U}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      std::mt19937 random(seed);
      BlendDrawer drawer;
      FrameComposition composition;
      IndexedSurface surfaces[2] = {IndexedSurface(64, 48), IndexedSurface(64, 48)};
      int stale = 2;
      int armAt = 0;
      int digit = 0;
      std::vector<Draw> draws;
      for (int tick = 0; tick < 200; ++tick) {
        if (random() % 40 == 0) stale = 2;
        if (tick == 0 || random() % 100 >= stillPercent) draws = Frame(random, tick, armAt, digit);
        composition.Begin();
        for (const Draw& draw : draws) {
          DrawParams params;
          params.values[0] = draw.value;
          composition.Add(draw.bounds, drawer, params);
        }
        IndexedSurface& surface = surfaces[tick % 2];
        composition.Compose(surface, stale > 0);
        stale = std::max(0, stale - 1);
        ASSERT_TRUE(surface == FromScratch(draws, drawer))
            << "seed " << seed << ", tick " << tick << ", still " << stillPercent << " %";
      }
    }
  }
}

}  // namespace
}  // namespace tornello
