// How soon a click is heard: from Play to its first sample leaving the mixer, plus what the
// device still holds at that moment, on the default output set up as the program sets it up.
// Without a sound server, run it through OpenAL Soft's wave writer: bench/sound_latency.sh.
#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "media/sound_catalogue.h"
#include "platform/handles/al_handles.h"
#include "platform/sound/dx_sound.h"

namespace tornello {
namespace {

using Clock = std::chrono::steady_clock;

// Set up once, as the form does: hook, primary format, then the sounds.
struct Program {
  TDXSound sound;
  TDXWaveList list{sound};
  Program() {
    sound.OnInitialize = [](TDXSound& sender) { sender.SetPrimaryFormat(WaveFormat{}); };
    sound.Initialize();
  }
};

Program& TheProgram() {
  static Program program;
  return program;
}

// The mixer's period, from the refresh rate the context reports.
double PeriodMs() {
  ALCint refresh = 0;
  alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_REFRESH, 1, &refresh);
  return refresh > 0 ? 1000.0 / refresh : 0.0;
}

void BM_ClickPlayToOutput(benchmark::State& state) {
  Program& program = TheProgram();
  if (!program.sound.Initialized()) {
    state.SkipWithError("no sound device (see bench/sound_latency.sh)");
    return;
  }
  // A source of our own on the program's context, to read when its first sample is mixed.
  const WaveData& click = program.list.FindSound("Click").Wave();
  std::vector<std::int16_t> stereo;
  for (std::int16_t s : click.samples) stereo.insert(stereo.end(), {s, s});
  ALuint name = 0;
  alGenBuffers(1, &name);
  AlBuffer buffer(name);
  alBufferData(buffer.Get(), AL_FORMAT_STEREO16, stereo.data(),
               static_cast<ALsizei>(stereo.size() * 2), click.samplesPerSecond);
  alGenSources(1, &name);
  AlSource source(name);
  alSourcei(source.Get(), AL_BUFFER, static_cast<ALint>(buffer.Get()));
  alSourcei(source.Get(), AL_DIRECT_CHANNELS_SOFT, AL_TRUE);

  std::mt19937 random(5);
  std::uniform_int_distribution<int> phase(0, 12000);
  std::vector<double> mixMs, heldMs, totalMs;
  for (auto _ : state) {
    // Land the Play anywhere within a mixing period.
    std::this_thread::sleep_for(std::chrono::microseconds(phase(random)));
    const Clock::time_point played = Clock::now();
    alSourcePlay(source.Get());
    ALdouble offsetAndLatency[2] = {0, 0};
    do {
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      alGetSourcedvSOFT(source.Get(), AL_SEC_OFFSET_LATENCY_SOFT, offsetAndLatency);
    } while (offsetAndLatency[0] <= 0);
    const double mixed = std::chrono::duration<double, std::milli>(Clock::now() - played).count();
    const double held = offsetAndLatency[1] * 1000;
    mixMs.push_back(mixed);
    heldMs.push_back(held);
    totalMs.push_back(mixed + held);
    state.SetIterationTime((mixed + held) / 1000);
    alSourceStop(source.Get());
    alSourceRewind(source.Get());
  }
  const auto mean = [](const std::vector<double>& v) {
    double sum = 0;
    for (double x : v) sum += x;
    return v.empty() ? 0 : sum / static_cast<double>(v.size());
  };
  state.counters["period_ms"] = PeriodMs();
  state.counters["mixed_mean_ms"] = mean(mixMs);
  state.counters["mixed_max_ms"] = *std::max_element(mixMs.begin(), mixMs.end());
  state.counters["held_mean_ms"] = mean(heldMs);
  state.counters["total_max_ms"] = *std::max_element(totalMs.begin(), totalMs.end());
}
BENCHMARK(BM_ClickPlayToOutput)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

// What the catalogue itself adds: looking the click up and starting a copy.
void BM_CatalogueClickPlay(benchmark::State& state) {
  Program& program = TheProgram();
  if (!program.sound.Initialized()) {
    state.SkipWithError("no sound device (see bench/sound_latency.sh)");
    return;
  }
  int played = 0;
  for (auto _ : state) {
    program.list.FindSound("Click").Play(false);
    if (++played % 64 == 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::milliseconds(40));
      program.list.Housekeep();
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_CatalogueClickPlay)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tornello
