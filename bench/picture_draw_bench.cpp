// The drawing of one frame from the program's own pictures, as the tick composes it: close box,
// base, panel, record, turning label and the tone arm, each looked up by name.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "media/picture_catalogue.h"
#include "platform/color_table.h"
#include "platform/indexed_surface.h"
#include "player/turntable_layout.h"

namespace tornello {
namespace {

struct Scene {
  TDXImageList pictures = TDXImageList::FromEmbeddedAssets();
  IndexedSurface frame{640, 480};

  Scene() {
    pictures.BuildColorTable();
    pictures.DisplayInitialized();
    pictures.DisplayRestored(MakeDisplayPalette(pictures.ColorTable()));
  }
};

// Built once for all benchmarks; nullptr (with the reason) when the pictures cannot be loaded.
Scene* TheScene(std::string& failure) {
  static std::string reason;
  static const std::unique_ptr<Scene> scene = []() -> std::unique_ptr<Scene> {
    try {
      return std::make_unique<Scene>();
    } catch (const std::exception& error) {
      reason = error.what();
      return nullptr;
    }
  }();
  failure = reason;
  return scene.get();
}

// The lit panel at its busiest: every lamp, a full noise bar, three noise digits, and two-digit
// track, minutes and seconds.
void Draw(PictureList& pictures, IndexedSurface& frame, std::string_view name, layout::Point at,
          int pattern) {
  pictures.FindPicture(name).DrawPattern(frame, at.x, at.y, pattern);
}

void DrawTurned(PictureList& pictures, IndexedSurface& frame, std::string_view name,
                const layout::Turned& place, int angle) {
  pictures.FindPicture(name).DrawRotated(frame, place.at.x, place.at.y, place.width, place.height,
                                         0, place.centerX, place.centerY, angle);
}

void DrawPanel(PictureList& pictures, IndexedSurface& frame) {
  Draw(pictures, frame, layout::kTotalLampPicture, layout::kTotalLamp, 0);
  Draw(pictures, frame, layout::kRemainLampPicture, layout::kRemainLamp, 0);
  Draw(pictures, frame, layout::kJumpingLampPicture, layout::kJumpingLamp, 0);
  for (int i = 0; i < 10; ++i) {
    Draw(pictures, frame, layout::kNoiseBarPicture,
         {layout::kNoiseBarBottom.x, layout::kNoiseBarBottom.y - layout::kNoiseBarStep * i}, 0);
  }
  Draw(pictures, frame, layout::kSmallDigitsPicture, layout::kNoiseUnits, 0);
  Draw(pictures, frame, layout::kSmallDigitsPicture, layout::kNoiseTens, 0);
  Draw(pictures, frame, layout::kSmallDigitsPicture, layout::kNoiseHundreds, 10);
  Draw(pictures, frame, layout::kDiskLampPicture, layout::kDiskLamp, 0);
  const std::pair<layout::Point, int> digits[] = {
      {layout::kSecondsUnits, 7}, {layout::kSecondsTens, 3}, {layout::kMinutesUnits, 2},
      {layout::kMinutesTens, 4},  {layout::kTrackUnits, 9},  {layout::kTrackTens, 1}};
  for (const auto& [at, digit] : digits) {
    Draw(pictures, frame, layout::kLargeDigitsPicture, at, digit);
  }
}

void DrawLabel(PictureList& pictures, IndexedSurface& frame, int angle) {
  DrawTurned(pictures, frame, "LPLabel0", layout::kLabel, angle);
}

void DrawArm(PictureList& pictures, IndexedSurface& frame, int angle) {
  DrawTurned(pictures, frame, layout::kArmPicture, layout::kArm, angle);
}

// The label turns 14 units a frame at full speed; the benchmarks walk through its angles.
void BM_FrameComposition(benchmark::State& state) {
  std::string failure;
  Scene* scene = TheScene(failure);
  if (scene == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  int labelAngle = 0;
  for (auto _ : state) {
    TDXImageList& pictures = scene->pictures;
    IndexedSurface& frame = scene->frame;
    Draw(pictures, frame, layout::kCloseBoxPicture, layout::kCloseBox, 0);
    Draw(pictures, frame, layout::kBasePicture, layout::kBase, 0);
    DrawPanel(pictures, frame);
    Draw(pictures, frame, "LP2", layout::kRecord, 0);
    DrawLabel(pictures, frame, labelAngle);
    DrawArm(pictures, frame, 25);
    labelAngle = (labelAngle + 14) % 256;
    benchmark::DoNotOptimize(frame.Row(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FrameComposition)->Unit(benchmark::kMicrosecond);

void BM_LabelTurned(benchmark::State& state) {
  std::string failure;
  Scene* scene = TheScene(failure);
  if (scene == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  int angle = 0;
  for (auto _ : state) {
    DrawLabel(scene->pictures, scene->frame, angle);
    angle = (angle + 14) % 256;
    benchmark::DoNotOptimize(scene->frame.Row(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LabelTurned)->Unit(benchmark::kMicrosecond);

// The arm at rest (0), at the benchmark's frame angle (25) and at the end of a disc (35).
void BM_ArmTurned(benchmark::State& state) {
  std::string failure;
  Scene* scene = TheScene(failure);
  if (scene == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const int angle = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DrawArm(scene->pictures, scene->frame, angle);
    benchmark::DoNotOptimize(scene->frame.Row(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ArmTurned)->Arg(0)->Arg(25)->Arg(35)->Unit(benchmark::kMicrosecond);

void BM_PanelPatterns(benchmark::State& state) {
  std::string failure;
  Scene* scene = TheScene(failure);
  if (scene == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  for (auto _ : state) {
    DrawPanel(scene->pictures, scene->frame);
    benchmark::DoNotOptimize(scene->frame.Row(0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PanelPatterns)->Unit(benchmark::kMicrosecond);

// The display's restore step: every picture converted to the palette again.
void BM_Restore(benchmark::State& state) {
  std::string failure;
  Scene* scene = TheScene(failure);
  if (scene == nullptr) {
    state.SkipWithError(failure.c_str());
    return;
  }
  const ColorTable palette = MakeDisplayPalette(scene->pictures.ColorTable());
  for (auto _ : state) {
    scene->pictures.DisplayRestored(palette);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tornello
