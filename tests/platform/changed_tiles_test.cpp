// The squares found changed, against comparing every square afresh: frames composed in turn
// onto two surfaces, as the display does, with a shimmer that alternates under a moving draw,
// and the last frame's answers not taken where the frames do not follow on.
#include "platform/video/changed_tiles.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/frame_composition.h"

namespace tornello {
namespace {

constexpr int kWidth = 128;
constexpr int kHeight = 96;

class PatternDrawer final : public FrameDrawer {
 public:
  void DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                   const DrawParams& params) override {
    for (int y = clip.top; y < clip.bottom; ++y) {
      for (int x = clip.left; x < clip.right; ++x) {
        // A pattern that leaves some squares equal between two values of the draw.
        const int value = (x / 24 + y / 24) % 3 == 0 ? 5 : params.values[0] + (x ^ y) % 4;
        surface.Set(x, y, static_cast<std::uint8_t>(value));
      }
    }
  }
};

std::vector<SurfaceRect> CompareAll(const IndexedSurface& frame, const IndexedSurface& shown,
                                    const std::vector<SurfaceRect>* areas) {
  ChangedTiles fresh(kWidth, kHeight);
  return fresh.Find(frame, shown.Row(0), areas, nullptr, 0);
}

TEST(ChangedTiles, FramesInTurnFindWhatAFreshCompareFinds) {
  std::mt19937 random(11);
  PatternDrawer drawer;
  FrameComposition composition;
  IndexedSurface surfaces[2] = {{kWidth, kHeight}, {kWidth, kHeight}};
  ChangedTiles tiles(kWidth, kHeight);
  std::uniform_int_distribution<int> at(0, kWidth - 24);
  int moverX = 40;
  for (std::uint64_t present = 1; present <= 400; ++present) {
    composition.Begin();
    const auto add = [&](SurfaceRect bounds, int value) {
      DrawParams params;
      params.values[0] = value;
      composition.Add(bounds, drawer, params);
    };
    add({0, 0, kWidth, kHeight}, 1);
    // The shimmer alternates every frame, now and then holding still.
    add({8, 8, 120, 88}, present % 7 == 0 ? 40 : 40 + static_cast<int>(present % 2) * 8);
    if (random() % 3 == 0) moverX = at(random);
    add({moverX, 30, moverX + 21, 61}, static_cast<int>(present % 5) * 16);
    if (random() % 11 == 0) add({at(random), 70, kWidth, kHeight}, 90);
    IndexedSurface& now = surfaces[present % 2];
    const IndexedSurface& last = surfaces[(present + 1) % 2];
    const FrameComposition::Composed frame = composition.Compose(now, present <= 2);
    // Now and then a frame is not compared at all (the window took all of it).
    if (random() % 13 == 0) continue;
    const std::vector<SurfaceRect> found =
        tiles.Find(now, last.Row(0), &frame.changed, &frame.drawn, present);
    ASSERT_EQ(found, CompareAll(now, last, &frame.changed)) << "frame " << present;
    ASSERT_EQ(found, CompareAll(now, last, nullptr)) << "frame " << present;
  }
}

TEST(ChangedTiles, AnswersAreKeptOnlyForTheFrameThatFollows) {
  const IndexedSurface plain(kWidth, kHeight);
  IndexedSurface marked(kWidth, kHeight);
  marked.Set(20, 20, 9);
  const std::vector<SurfaceRect> nothingDrawn;
  const SurfaceRect square{16, 16, 32, 32};
  struct Case {
    const char* name;
    std::uint64_t next;
    bool nextRedrawnGiven;
    bool between;  // a call for a frame drawn directly comes in between
  };
  const Case cases[] = {
      {"a frame skipped", 3, true, false},
      {"the next frame without its redrawn areas", 2, false, false},
      {"a directly drawn frame in between", 3, true, true},
  };
  for (const Case& c : cases) {
    ChangedTiles tiles(kWidth, kHeight);
    ASSERT_EQ(tiles.Find(marked, plain.Row(0), nullptr, &nothingDrawn, 1),
              std::vector<SurfaceRect>{square});
    if (c.between) tiles.Find(plain, plain.Row(0), nullptr, nullptr, 2);
    // The pair is now equal: a kept answer would still call the square changed.
    EXPECT_TRUE(tiles
                    .Find(plain, plain.Row(0), nullptr,
                          c.nextRedrawnGiven ? &nothingDrawn : nullptr, c.next)
                    .empty())
        << c.name;
  }
  // The frame that follows takes the kept answer where nothing was drawn again (here the pixels
  // were made equal behind its back), and compares where something was.
  ChangedTiles tiles(kWidth, kHeight);
  tiles.Find(marked, plain.Row(0), nullptr, &nothingDrawn, 1);
  EXPECT_EQ(tiles.Find(plain, plain.Row(0), nullptr, &nothingDrawn, 2),
            std::vector<SurfaceRect>{square});
  const std::vector<SurfaceRect> drawnThere = {{18, 18, 19, 19}};
  EXPECT_TRUE(tiles.Find(plain, plain.Row(0), nullptr, &drawnThere, 3).empty());
}

}  // namespace
}  // namespace tornello
