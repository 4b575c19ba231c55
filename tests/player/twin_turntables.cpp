/*
 * Sets up the two turntables and drives them through the same random ticks. Each tick changes the
 * composed turntable's state and the shared drive, lets the test add its events, copies the state
 * to the reference, ticks both and runs the check.
 */
#include "tests/player/twin_turntables.h"

#include <gtest/gtest.h>

namespace tornello::test {
namespace {

constexpr std::uint32_t kLength = 600'000;

// The answers repeat 0, 1, 0. Each turntable gets its own copy, so one's draws do not use up the
// other's.
ScriptedRandom ManyLabels() {
  ScriptedRandom random;
  for (int i = 0; i < 800; ++i) random.answers.push_back(i % 3 % 2);
  return random;
}

TDXImageList SetUpPictures() {
  TDXImageList pictures = TDXImageList::FromEmbeddedAssets();
  pictures.BuildColorTable();
  return pictures;
}

}  // namespace

bool Chance(std::mt19937& random, int percent) {
  // The remainder is 0 to 99, so 0 percent never succeeds and 100 always does.
  return static_cast<int>(random() % 100) < percent;
}

TwinTurntables::TwinTurntables(const char* title)
    : pictures(SetUpPictures()),
      display(title,
              {[this] { pictures.DisplayInitialized(); },
               [this](const ColorTable& palette) { pictures.DisplayRestored(palette); },
               [this] { pictures.DisplayFinalized(); }},
              true),
      composedRandom(ManyLabels()),
      directRandom(ManyLabels()),
      composed{display, pictures, sounds, cd, composedRandom, [] {}},
      reference{direct, pictures, sounds, cd, directRandom, [] {}} {
  display.SetColorTables(pictures.ColorTable());
  display.Initialize();
  pictures.ComposeOnto(display.Surface(), display.Composition());
  cd.length[TimeFormat::Milliseconds] = kLength;
}

void TwinTurntables::RunRandomTicks(std::uint32_t seed, bool toggleRemainMode, const Events& events,
                                    const Check& check) {
  std::mt19937 random(seed);
  auto chance = [&](int percent) { return Chance(random, percent); };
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
    // With the toggle off no number is drawn, so the same seed then gives a different run.
    if (toggleRemainMode && chance(10)) state.RemainMode = !state.RemainMode;
    // The second draw happens only if the first fails: 8% open, 46% playing, 46% stopped.
    cd.mode = chance(8) ? CdMode::Open : chance(50) ? CdMode::Playing : CdMode::Stopped;
    if (chance(30)) {
      const std::uint32_t at = random() % kLength;
      cd.position[TimeFormat::Milliseconds] = at;
      // Both formats name one moment: 345,678 ms becomes track 4, 5 minutes, 45 seconds.
      cd.position[TimeFormat::Tmsf] = Tmsf(1 + at / 100'000, at / 60'000, at / 1000 % 60, 0);
    }
    events(random);
    // A fatal assertion leaves only the callback it is in, so the loop has to stop itself.
    if (testing::Test::HasFatalFailure()) return;
    const int lag = 1 + static_cast<int>(random() % 3);

    // Copied after the events and before either tick, so both start each tick from equal states.
    reference.State() = state;
    composed.DXTimerTimer(lag);
    reference.DXTimerTimer(lag);
    check(step);
    if (testing::Test::HasFatalFailure()) return;
  }
}

}  // namespace tornello::test
