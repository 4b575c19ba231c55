// The drawing of one frame from the program's own pictures, as the tick composes it: close box,
// base, panel, record, turning label and the tone arm, each looked up by name.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "media/picture_catalogue.h"
#include "platform/color_table.h"
#include "platform/indexed_surface.h"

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
void DrawPanel(PictureList& pictures, IndexedSurface& frame) {
  pictures.FindPicture("LED Total").DrawPattern(frame, 37, 81, 0);
  pictures.FindPicture("LED Remain").DrawPattern(frame, 43, 81, 0);
  pictures.FindPicture("LED Jumping").DrawPattern(frame, 42, 212, 0);
  for (int i = 0; i < 10; ++i)
    pictures.FindPicture("LED Nbar").DrawPattern(frame, 30, 261 - 5 * i, 0);
  pictures.FindPicture("NumberS").DrawPattern(frame, 30, 275, 0);
  pictures.FindPicture("NumberS").DrawPattern(frame, 30, 282, 0);
  pictures.FindPicture("NumberS").DrawPattern(frame, 30, 289, 10);
  pictures.FindPicture("LED Disk").DrawPattern(frame, 28, 81, 0);
  const int digits[][2] = {{117, 7}, {130, 3}, {147, 2}, {160, 4}, {178, 9}, {191, 1}};
  for (const auto& [y, digit] : digits) {
    pictures.FindPicture("NumberL").DrawPattern(frame, 30, y, digit);
  }
}

void DrawLabel(PictureList& pictures, IndexedSurface& frame, int angle) {
  pictures.FindPicture("LPLabel0").DrawRotated(frame, 274, 228, 133, 133, 0, 0.5, 0.5, angle);
}

void DrawArm(PictureList& pictures, IndexedSurface& frame, int angle) {
  pictures.FindPicture("Arm").DrawRotated(frame, 497, 105, 96, 380, 0, 0.32, 0.21, angle);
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
    pictures.FindPicture("CloseBox").DrawPattern(frame, 623, 0, 0);
    pictures.FindPicture("Base").DrawPattern(frame, 16, 20, 0);
    DrawPanel(pictures, frame);
    pictures.FindPicture("LP2").DrawPattern(frame, 88, 43, 0);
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
