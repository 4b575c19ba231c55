// How soon a click is heard: from Play to the fill that hands its first sample on, on the
// program's own path (the catalogue's click, the voice mixer mixed in the effects' stream), with
// that stream open and closed (as at rest, when the press opens it). Through a sound server
// (SDL_AUDIODRIVER=pulseaudio) the effects' own short stream, whose latency the server adds; with
// SDL's disk driver, which bench/sound_latency.sh sets up, the one SDL stream, which adds
// nothing. bench/sound_server_timing.py measures the whole way on a server's monitor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "assets/embedded_assets.h"
#include "platform/sound/audio_stream.h"
#include "platform/sound/mixer_voice.h"
#include "platform/wave_file.h"

namespace tornello {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t Now() { return Clock::now().time_since_epoch().count(); }

// The effects set up as the sound device sets them up in the stream, with a look at each mix.
struct Program {
  std::shared_ptr<AudioStream> stream =
      std::make_shared<AudioStream>(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
  std::shared_ptr<VoiceMixer> mixer =
      std::make_shared<VoiceMixer>(AudioStream::kSampleRate, AudioStream::kChannels);
  std::unique_ptr<MixerVoice> click;
  std::atomic<std::int64_t> lastSound{0};

  bool SetUp() {
    if (!stream->Available()) return false;
    AudioStream* s = stream.get();
    mixer->SetOnPlay([s] { s->Wake(AudioStream::Lane::Quick); });
    stream->SetEffects(AudioStream::Lane::Quick, [this](float* samples, int frames) {
      mixer->Render(samples, frames);
      if (std::any_of(samples, samples + 2 * frames, [](float v) { return v != 0.0f; })) {
        lastSound = Now();
      }
    });
    click = MixerVoice::Create(mixer, DecodeWave(EmbeddedFile("Click.wav")));
    return true;
  }
  ~Program() { stream->SetEffects(AudioStream::Lane::Quick, {}); }
};

void ClickLatency(benchmark::State& state, bool outputClosed) {
  Program program;
  if (!program.SetUp()) {
    state.SkipWithError("no audio output (see bench/sound_latency.sh)");
    return;
  }
  std::mt19937 random(5);
  std::uniform_int_distribution<int> phase(0, 12000);
  std::vector<double> latencies;
  for (auto _ : state) {
    // Let the last click die away, then close the output or keep it open.
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    if (outputClosed) {
      program.stream->Housekeep();
    } else {
      program.stream->Wake(AudioStream::Lane::Quick);
    }
    // Land the press anywhere within a mixing period.
    std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
    const std::int64_t pressed = Now();
    const std::unique_ptr<SoundVoice> copy = program.click->Duplicate();
    copy->Play(false);
    while (program.lastSound.load() < pressed) {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    const double ms = static_cast<double>(program.lastSound.load() - pressed) / 1e6;
    latencies.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  double sum = 0;
  for (double ms : latencies) sum += ms;
  state.counters["mean_ms"] = sum / static_cast<double>(latencies.size());
  state.counters["worst_ms"] = *std::max_element(latencies.begin(), latencies.end());
  std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["period_ms"] =
      1000.0 * program.stream->BufferFrames(AudioStream::Lane::Quick) / AudioStream::kSampleRate;
}

void BM_ClickWhileOutputOpen(benchmark::State& state) { ClickLatency(state, false); }
void BM_ClickWhileOutputClosed(benchmark::State& state) { ClickLatency(state, true); }
BENCHMARK(BM_ClickWhileOutputOpen)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClickWhileOutputClosed)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tornello
