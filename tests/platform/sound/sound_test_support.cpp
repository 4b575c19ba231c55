/*
 * Builds the inputs and takes the measurements that the sound tests share. Byte helpers append
 * little-endian fields, chunks are made from those fields, and a RIFF file is made from finished
 * chunks, so a test can also assemble a malformed file. The wave generators compute their samples
 * from formulas, which lets a test predict what it should hear. HandSound drives a real TDXSound
 * without a stream: construct it, call Initialize, then Render.
 */
#include "tests/platform/sound/sound_test_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <stdexcept>

namespace tornello::test {
namespace {

// Low byte first, as RIFF stores numbers: 22050 is 0x5622 and becomes 22 56. Higher bits are
// dropped.
void Put16(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::byte>(value & 0xff));
  out.push_back(static_cast<std::byte>((value >> 8) & 0xff));
}

void Put32(Bytes& out, std::uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

void PutTag(Bytes& out, std::string_view tag) {
  for (char c : tag) out.push_back(static_cast<std::byte>(c));
}

}  // namespace

// The size field counts the body without the pad byte: a 3-byte body gives 4 + 4 + 3 + 1 = 12
// bytes with a size of 3.
Bytes Chunk(std::string_view tag, const Bytes& body) {
  Bytes out;
  PutTag(out, tag);
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() % 2 != 0) out.push_back(std::byte{0});
  return out;
}

// Nothing is checked, so that tests can describe formats a decoder must refuse. Two channels of 16
// bits at 22050 give a block of 4 bytes and 88200 bytes per second; one channel of 4 bits gives a
// block of 0, as the division drops the rest.
Bytes FormatChunk(int formatTag, int channels, int samplesPerSecond, int bitsPerSample) {
  const int blockAlign = channels * bitsPerSample / 8;
  Bytes body;
  Put16(body, formatTag);
  Put16(body, channels);
  Put32(body, samplesPerSecond);
  Put32(body, blockAlign * samplesPerSecond);
  Put16(body, blockAlign);
  Put16(body, bitsPerSample);
  return Chunk("fmt ", body);
}

Bytes Samples16(const std::vector<std::int16_t>& samples) {
  Bytes body;
  for (std::int16_t s : samples) Put16(body, static_cast<std::uint16_t>(s));
  return body;
}

Bytes RiffFile(std::string_view formType, std::initializer_list<Bytes> chunks) {
  Bytes body;
  PutTag(body, formType);
  for (const Bytes& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  Bytes out;
  PutTag(out, "RIFF");
  // Counts the form type and the chunks, but not the eight bytes of tag and size before them.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

WaveData Tone(int channels, int samplesPerSecond, double hz, int peak, int frames) {
  WaveData wave;
  wave.channels = channels;
  wave.samplesPerSecond = samplesPerSecond;
  for (int i = 0; i < frames; ++i) {
    const double phase = 2 * std::numbers::pi * hz * i / samplesPerSecond;
    const auto sample = static_cast<std::int16_t>(std::lround(peak * std::sin(phase)));
    for (int c = 0; c < channels; ++c) wave.samples.push_back(sample);
  }
  return wave;
}

WaveData Ramp(int frames) {
  // The last allowed frame, 9999, holds 19996. From frame 13192 on the left sample would no longer
  // fit 16 bits, and RampFrame could not tell the frame.
  if (frames > 10000) throw std::invalid_argument("a ramp holds at most 10000 frames");
  WaveData wave;
  wave.channels = 2;
  wave.samplesPerSecond = kOutputRate;
  for (int i = 0; i < frames; ++i) {
    const auto left = static_cast<std::int16_t>(-20000 + 4 * i);
    wave.samples.insert(wave.samples.end(), {left, static_cast<std::int16_t>(-left)});
  }
  return wave;
}

int RampFrame(std::int16_t left) {
  // Output dither moves a sample by at most one step; the ramp climbs four a frame.
  return static_cast<int>(std::lround((left + 20000) / 4.0));
}

WaveData Burst(int frames) {
  WaveData wave;
  wave.channels = 1;
  wave.samplesPerSecond = kOutputRate;
  for (int i = 0; i < frames; ++i) {
    // The envelope falls from 1 to about e^-4, so the burst ends near 165. The cosine makes the
    // first sample the full 9000, where a sine would start at 0.
    const double envelope = std::exp(-4.0 * i / frames);
    const double phase = 2 * std::numbers::pi * 1500.0 * i / kOutputRate;
    wave.samples.push_back(
        static_cast<std::int16_t>(std::lround(9000 * envelope * std::cos(phase))));
  }
  return wave;
}

std::vector<std::int16_t> Stereo::Channel(int channel, std::size_t from, std::size_t to) const {
  std::vector<std::int16_t> out;
  // A range past the end is cut short, so the result may hold fewer than to - from samples.
  for (std::size_t f = from; f < to && f < Frames(); ++f) out.push_back(samples[2 * f + channel]);
  return out;
}

HandSound::HandSound() {
  // Set in the constructor so that the hook is in place before Initialize can be called.
  sound_.OnInitialize = [](TDXSound& sender) { sender.SetPrimaryFormat(WaveFormat{}); };
}

void HandSound::Initialize() {
  sound_.Initialize();
  if (!sound_.Initialized()) throw std::runtime_error("the sound device did not set up");
}

Stereo HandSound::Render(std::size_t frames) {
  Stereo out;
  out.samples.resize(frames * 2);
  for (std::size_t done = 0; done < frames; done += kPeriod) {
    // The last period may be short: 300 frames are rendered as 128, 128 and 44. Offsets into the
    // samples are doubled because each frame holds two.
    const std::size_t n = std::min(kPeriod, frames - done);
    if (!sound_.Render(std::span(out.samples).subspan(done * 2, n * 2))) {
      throw std::runtime_error("the sound device did not render");
    }
  }
  return out;
}

double Rms(const std::vector<std::int16_t>& samples) {
  // Avoids dividing by zero.
  if (samples.empty()) return 0;
  double sum = 0;
  for (std::int16_t s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / static_cast<double>(samples.size()));
}

int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  // Widened to int first, so that -32768 counts as 32768.
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

double Decibels(double ratio) { return 20 * std::log10(ratio); }

double ToneHz(const std::vector<std::int16_t>& samples, int samplesPerSecond) {
  // One crossing more or less shifts the result by samplesPerSecond / samples.size(), so longer
  // input measures more finely.
  int crossings = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
  }
  return crossings * static_cast<double>(samplesPerSecond) / static_cast<double>(samples.size());
}

}  // namespace tornello::test
