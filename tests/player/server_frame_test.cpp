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

#include "platform/video/display.h"
#include "tests/platform/fill_frames.h"
#include "tests/platform/x_server.h"
#include "tests/player/twin_turntables.h"

namespace tornello {
namespace {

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

// A table whose colours all differ from the pictures' own.
ColorTable Shifted(const ColorTable& table) {
  ColorTable shifted = table;
  for (RgbQuad& c : shifted) c = Rgb(c.green, c.blue, static_cast<std::uint8_t>(c.red ^ 0x55));
  return shifted;
}

TEST_F(ServerFrame, TheWindowShowsEveryTickAsDrawnFromScratch) {
  test::TwinTurntables twins("server");
  TDXDraw& display = twins.display;
  // Sizes at scale 2, at scale 1 with the frame off-centre by odd amounts, exactly at 1, and
  // at 2 with a band above and below; each inside the screen, where the window can be read.
  struct Size {
    int width;
    int height;
  };
  constexpr Size kSizes[] = {{1280, 960}, {701, 523}, {640, 480}, {1280, 990}};
  twins.RunRandomTicks(
      23, false,
      [&](std::mt19937& random) {
        auto chance = [&](int percent) { return test::Chance(random, percent); };
        if (chance(2)) display.MarkLost();
        if (chance(3)) {
          const Size size = kSizes[random() % 4];
          Resize(display, size.width, size.height);
          ASSERT_FALSE(HasFatalFailure());
        }
        if (chance(3)) {
          display.SetColorTables(chance(50) ? Shifted(twins.pictures.ColorTable())
                                            : twins.pictures.ColorTable());
          display.ApplyColorTable();
        }
        if (chance(3)) {
          test::SpoilWindow(display, static_cast<int>(random() % 900),
                            static_cast<int>(random() % 700));
          // What the program does on the server's Expose event.
          display.MarkExposed();
        }
      },
      [&](int step) {
        ASSERT_TRUE(display.Surface() == twins.direct.Surface()) << "after tick " << step;
        ASSERT_TRUE(display.OnServer()) << "the frame did not go through the X server's pixmaps";
        ASSERT_EQ(test::XWindowMismatches(display, twins.direct.Surface()), 0)
            << "after tick " << step;
      });
}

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
  const SurfaceRect whole{0, 0, 640, 480};
  const SurfaceRect square{100, 100, 200, 200};
  const SurfaceRect beside{400, 300, 480, 380};
  // Each step a composed frame of fills, or one fill drawn directly; a width other than 0
  // resizes the window first.
  struct Step {
    bool direct;
    std::vector<test::Fill> fills;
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
    test::DrawFills(display, s.direct, s.fills);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.OnServer());
    ASSERT_EQ(test::XWindowMismatches(display, display.Surface()), 0) << "after step " << step;
  }
}

}  // namespace
}  // namespace tornello
