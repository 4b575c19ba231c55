// The CD audio device through SDL's own drivers: the disk driver writes exactly what the
// device is handed to a file, the dummy driver counts as no device at all.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/cd/media_player.h"
#include "platform/sound/sdl_audio_sink.h"
#include "tests/platform/cd/disc_images.h"

namespace tornello {
namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment {
 public:
  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (std::size_t i = saved_.size(); i-- > 0;) {
      const Saved& saved = saved_[i];
      if (saved.had) {
        ::setenv(saved.name.c_str(), saved.value.c_str(), 1);
      } else {
        ::unsetenv(saved.name.c_str());
      }
    }
  }

 private:
  struct Saved {
    std::string name;
    bool had;
    std::string value;
  };
  std::vector<Saved> saved_;
};

TEST(SdlCdAudio, TheDummyDriverCountsAsNoDeviceAndTheClockPlays) {
  ScopedEnvironment environment;
  environment.Set("SDL_AUDIODRIVER", "dummy");
  test::ScratchFolder folder("sdl-dummy");
  const test::TestDisc disc{{{300}, {300}}};
  ManualClock clock;
  TMediaPlayer player(test::WriteBinCue(disc, folder.Path()).string(), clock, &MakeSdlAudioSink);
  player.Open();
  EXPECT_TRUE(player.PlaysOnClock());
  player.SetTimeFormat(TimeFormat::Milliseconds);
  player.Play();
  clock.Advance(1200);  // 90 frames
  EXPECT_EQ(player.Position(), 2000u + 1200u);
}

TEST(SdlCdAudio, TheDiskDriverWritesTheDiscsSamplesFromStartToEnd) {
  test::ScratchFolder folder("sdl-disk");
  const std::filesystem::path output = folder / "device.raw";
  ScopedEnvironment environment;
  environment.Set("SDL_AUDIODRIVER", "disk");
  environment.Set("SDL_DISKAUDIOFILE", output.string());
  const test::TestDisc disc{{{60}, {45}}};
  SteadyClock clock;
  {
    TMediaPlayer player(test::WriteBinCue(disc, folder.Path()).string(), clock, &MakeSdlAudioSink);
    player.Open();
    ASSERT_FALSE(player.PlaysOnClock()) << SDL_GetError();
    player.Play();
    // The disk driver drains at the pace of a real device: wait for the end of the disc.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (player.Mode() == CdMode::Playing && std::chrono::steady_clock::now() < limit)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(player.Mode(), CdMode::Stopped);
    player.SetTimeFormat(TimeFormat::Msf);
    EXPECT_EQ(player.Position(), 0u | (3u << 8) | (30u << 16));  // 00:03:30, the end
  }
  std::ifstream in(output, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> written(bytes.size() / 2);
  std::memcpy(written.data(), bytes.data(), written.size() * 2);
  // Silence while the drive read its first frames, then the whole disc, then silence.
  const auto first =
      std::find_if(written.begin(), written.end(), [](std::int16_t s) { return s != 0; });
  const std::vector<std::int16_t> expected = disc.Samples(150, 105);
  ASSERT_GE(written.end() - first, static_cast<std::ptrdiff_t>(expected.size()));
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), first));
  EXPECT_TRUE(std::all_of(first + static_cast<std::ptrdiff_t>(expected.size()), written.end(),
                          [](std::int16_t s) { return s == 0; }));
}

}  // namespace
}  // namespace tornello
