// The X11 path keeps the frames in the X server and sends only what was drawn again: the
// window, read back from a real X server frame after frame, must show what drawing everything
// from scratch gives, through resizes, palette changes, lost window contents and restores.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "media/picture_catalogue.h"
#include "platform/video/display.h"
#include "platform/video/text_canvas.h"
#include "player/turntable.h"
#include "tests/fakes/recording_cd.h"
#include "tests/fakes/recording_sounds.h"
#include "tests/fakes/scripted_random.h"
#include "tests/platform/x_server.h"

namespace tornello {
namespace {

using test::Tmsf;

// Draws the whole frame at once, from scratch: each tick starts on a cleared surface.
class DirectDisplay final : public FrameDisplay {
 public:
  bool CanDraw() override {
    surface_.Fill(0);
    return true;
  }
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int x, int y, std::string_view text) override {
    text_.TextOut(surface_, x, y, text);
  }
  void Present() override {}

 private:
  IndexedSurface surface_{640, 480};
  TextCanvas text_;
};

// SDL on the X11 driver, on a private Xvfb of 1280 x 1024.
class ServerFrame : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.Name().empty()) << "Xvfb did not start";
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"}) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
    setenv("DISPLAY", server_.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

  // Resizes the window and waits, up to two seconds, until SDL knows the new size.
  static void Resize(TDXDraw& display, int width, int height) {
    SDL_SetWindowSize(display.Window(), width, height);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    int w = 0;
    int h = 0;
    do {
      SDL_PumpEvents();
      SDL_GetWindowSize(display.Window(), &w, &h);
    } while ((w != width || h != height) && std::chrono::steady_clock::now() < limit);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
  }

  test::XServer server_{1280, 1024};
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

test::ScriptedRandom ManyLabels() {
  test::ScriptedRandom random;
  for (int i = 0; i < 800; ++i) random.answers.push_back(i % 3 % 2);
  return random;
}

// A table whose colours all differ from the pictures' own.
ColorTable Shifted(const ColorTable& table) {
  ColorTable shifted = table;
  for (RgbQuad& c : shifted) c = Rgb(c.green, c.blue, static_cast<std::uint8_t>(c.red ^ 0x55));
  return shifted;
}

TEST_F(ServerFrame, TheWindowShowsEveryTickAsDrawnFromScratch) {
  TDXImageList pictures = TDXImageList::FromEmbeddedAssets();
  pictures.BuildColorTable();
  TDXDraw display("server",
                  {[&] { pictures.DisplayInitialized(); },
                   [&](const ColorTable& palette) { pictures.DisplayRestored(palette); },
                   [&] { pictures.DisplayFinalized(); }},
                  true);
  display.SetColorTables(pictures.ColorTable());
  display.Initialize();
  pictures.ComposeOnto(display.Surface(), display.Composition());

  test::CallLog log;
  test::RecordingSoundList sounds{log};
  test::RecordingCd cd{log};
  test::ScriptedRandom composedRandom = ManyLabels();
  test::ScriptedRandom directRandom = ManyLabels();
  Turntable composed{display, pictures, sounds, cd, composedRandom, [] {}};
  DirectDisplay direct;
  Turntable reference{direct, pictures, sounds, cd, directRandom, [] {}};
  constexpr std::uint32_t kLength = 600'000;
  cd.length[TimeFormat::Milliseconds] = kLength;

  // Sizes at scale 2, at scale 1 with the frame off-centre by odd amounts, exactly at 1, and
  // at 2 with a band above and below; each inside the screen, where the window can be read.
  struct Size {
    int width;
    int height;
  };
  constexpr Size kSizes[] = {{1280, 960}, {701, 523}, {640, 480}, {1280, 990}};
  std::mt19937 random(23);
  auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  for (int step = 0; step < 600; ++step) {
    PlayerState& state = composed.State();
    if (chance(8)) {
      state.Playing = !state.Playing;
      state.ArmTime = 0;
      state.CueCount = 0;
    }
    if (chance(20)) {
      constexpr std::uint8_t kButtons[] = {0, 5, 6, 7, 8, 1};
      state.PressedButton = kButtons[random() % 6];
    }
    if (chance(10)) state.NoiseVolume = static_cast<int>(random() % 11) * 10;
    if (chance(10)) state.Jumping = !state.Jumping;
    if (chance(10)) state.TotalMode = !state.TotalMode;
    cd.mode = chance(8) ? CdMode::Open : chance(50) ? CdMode::Playing : CdMode::Stopped;
    if (chance(30)) {
      const std::uint32_t at = random() % kLength;
      cd.position[TimeFormat::Milliseconds] = at;
      cd.position[TimeFormat::Tmsf] = Tmsf(1 + at / 100'000, at / 60'000, at / 1000 % 60, 0);
    }
    if (chance(2)) display.MarkLost();
    if (chance(3)) {
      const Size size = kSizes[random() % 4];
      Resize(display, size.width, size.height);
      ASSERT_FALSE(HasFatalFailure());
    }
    if (chance(3)) {
      display.SetColorTables(chance(50) ? Shifted(pictures.ColorTable()) : pictures.ColorTable());
      display.ApplyColorTable();
    }
    if (chance(3)) {
      test::SpoilWindow(display, static_cast<int>(random() % 900),
                        static_cast<int>(random() % 700));
      // What the program does on the server's Expose event.
      display.MarkExposed();
    }
    const int lag = 1 + static_cast<int>(random() % 3);

    reference.State() = state;
    composed.DXTimerTimer(lag);
    reference.DXTimerTimer(lag);
    ASSERT_TRUE(display.Surface() == direct.Surface()) << "after tick " << step;
    ASSERT_TRUE(display.OnServer()) << "the frame did not go through the X server's pixmaps";
    ASSERT_EQ(test::XWindowMismatches(display, direct.Surface()), 0) << "after tick " << step;
  }
}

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

// Frames drawn directly on the surface keep a copy of what the window shows, beside the
// pixmaps: the window after changes between the two ways and a resize between them.
TEST_F(ServerFrame, FramesDrawnDirectlyAndComposedTakeTurns) {
  TDXDraw display("test", {}, true);
  ColorTable table;
  for (int i = 0; i < 256; ++i) {
    table[i] = Rgb(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                   static_cast<std::uint8_t>(i * 7));
  }
  display.SetColorTables(table);
  display.Initialize();
  FillDrawer fill;
  struct Fill {
    SurfaceRect area;
    int value;
  };
  const SurfaceRect whole{0, 0, 640, 480};
  const SurfaceRect square{100, 100, 200, 200};
  const SurfaceRect beside{400, 300, 480, 380};
  // Each step a composed frame of fills, or one fill drawn directly; a width other than 0
  // resizes the window first.
  struct Step {
    bool direct;
    std::vector<Fill> fills;
    int width = 0;
    int height = 0;
  };
  const std::vector<Step> steps = {
      {true, {{beside, 7}}},
      {true, {{square, 9}}},
      {false, {{whole, 4}, {square, 9}}},
      {false, {{whole, 0}, {square, 9}}},
      {false, {{whole, 4}, {square, 9}}, 700, 500},
      {false, {{whole, 0}}},
      {false, {}},
      {true, {{beside, 7}}},
      {true, {{square, 8}}, 1280, 960},
      {true, {{beside, 0}}},
      {false, {{square, 5}}},
      {false, {{square, 6}}},
      {false, {{square, 5}}},
  };
  for (std::size_t step = 0; step < steps.size(); ++step) {
    const Step& s = steps[step];
    if (s.width != 0) Resize(display, s.width, s.height);
    ASSERT_TRUE(display.CanDraw());
    if (s.direct) {
      ASSERT_FALSE(display.Composition().InUse());
      const Fill& f = s.fills.front();
      for (int y = f.area.top; y < f.area.bottom; ++y) {
        for (int x = f.area.left; x < f.area.right; ++x) {
          display.Surface().Set(x, y, static_cast<std::uint8_t>(f.value));
        }
      }
    } else {
      for (const Fill& f : s.fills) {
        DrawParams params;
        params.values[0] = f.value;
        display.Composition().Add(f.area, fill, params);
      }
    }
    display.Present();
    ASSERT_TRUE(display.OnServer());
    ASSERT_EQ(test::XWindowMismatches(display, display.Surface()), 0) << "after step " << step;
  }
}

}  // namespace
}  // namespace tornello
