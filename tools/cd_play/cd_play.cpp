// cd_play DISC SECONDS: plays a drive or disc image through the CD component for SECONDS,
// asking for its mode and position ten times a second as the turntable's frame tick does.
// The load that bench/side_by_side.py measures as the CD component alone; also a quick way to
// hear a disc image.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "platform/cd/media_player.h"
#include "platform/clock.h"
#include "platform/sound/sdl_audio_sink.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cd_play DISC SECONDS\n");
    return 2;
  }
  const int seconds = std::atoi(argv[2]);
  tornello::SteadyClock clock;
  tornello::TMediaPlayer player(argv[1], clock, &tornello::MakeSdlAudioSink);
  try {
    player.Open();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "cd_play: %s\n", error.what());
    return 1;
  }
  player.Play();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::uint32_t position = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (player.Mode() != tornello::CdMode::Playing) break;
    player.SetTimeFormat(tornello::TimeFormat::Milliseconds);
    position = player.Position();
  }
  std::printf("cd_play: played to %u ms on the disc, %s\n", position,
              player.PlaysOnClock() ? "on the clock (no audio device)" : "to the audio device");
  player.Stop();
  return 0;
}
