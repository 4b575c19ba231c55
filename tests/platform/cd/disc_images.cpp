#include "tests/platform/cd/disc_images.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "platform/handles/cue_handles.h"

namespace tornello::test {

namespace {

constexpr int kSamples = 1176;
constexpr std::int32_t kLeadIn = 150;

std::string Bytes(const std::vector<std::int16_t>& samples, BinOrder order) {
  std::string bytes(samples.size() * 2, '\0');
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(samples[i]);
    const char low = static_cast<char>(value & 0xff);
    const char high = static_cast<char>(value >> 8);
    bytes[2 * i] = order == BinOrder::Little ? low : high;
    bytes[2 * i + 1] = order == BinOrder::Little ? high : low;
  }
  return bytes;
}

// A data sector's bytes: anything but sound.
std::string DataSectors(std::int32_t frames) { return std::string(frames * 2352, '\x5a'); }

void WriteSoundFile(const std::filesystem::path& path, int format,
                    const std::vector<std::int16_t>& samples) {
  SF_INFO info{};
  info.samplerate = 44100;
  info.channels = 2;
  info.format = format;
  SndFile file(sf_open(path.c_str(), SFM_WRITE, &info));
  if (!file) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
  const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
  if (sf_writef_short(file.get(), samples.data(), frames) != frames)
    throw std::runtime_error(path.string() + ": short write");
}

}  // namespace

std::int16_t PatternSample(std::int32_t address, int index) {
  std::uint32_t x =
      static_cast<std::uint32_t>(address) * kSamples + static_cast<std::uint32_t>(index);
  x ^= x >> 13;
  x *= 0x5bd1e995u;
  x ^= x >> 15;
  return static_cast<std::int16_t>(x & 0xffff);
}

std::int32_t TestDisc::TrackStart(int number) const {
  std::int32_t at = kLeadIn;
  for (int i = 0; i < number - 1; ++i) {
    const TestTrack& t = tracks[static_cast<std::size_t>(i)];
    at += t.silence + t.gap + t.frames;
  }
  const TestTrack& t = tracks[static_cast<std::size_t>(number - 1)];
  return at + t.silence + t.gap;
}

std::int32_t TestDisc::LeadOut() const {
  return TrackStart(static_cast<int>(tracks.size())) + tracks.back().frames;
}

std::int16_t TestDisc::Sample(std::int32_t address, int index) const {
  std::int32_t at = kLeadIn;
  for (const TestTrack& t : tracks) {
    if (address < at + t.silence) return 0;
    at += t.silence + t.gap + t.frames;
    if (address < at) return PatternSample(address, index);
  }
  return 0;
}

std::vector<std::int16_t> TestDisc::Samples(std::int32_t address, int count) const {
  std::vector<std::int16_t> samples;
  samples.reserve(static_cast<std::size_t>(count) * kSamples);
  for (int f = 0; f < count; ++f)
    for (int i = 0; i < kSamples; ++i) samples.push_back(Sample(address + f, i));
  return samples;
}

ScratchFolder::ScratchFolder(const std::string& name) {
  path_ = std::filesystem::path(TORNELLO_BINARY_DIR) / "test-scratch" /
          (name + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(path_);
  std::filesystem::create_directories(path_);
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

std::string CueTime(std::int32_t frames) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", frames / 4500, frames / 75 % 60, frames % 75);
  return text;
}

std::filesystem::path WriteBinCue(const TestDisc& disc, const std::filesystem::path& folder,
                                  BinOrder order) {
  std::string bin;
  std::string cue = std::string("FILE \"disc.bin\" ") +
                    (order == BinOrder::Little ? "BINARY" : "MOTOROLA") + "\n";
  std::int32_t fileFrame = 0;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02d %s\n", number, t.audio ? "AUDIO" : "MODE1/2352");
    cue += line;
    if (t.silence > 0) cue += "    PREGAP " + CueTime(t.silence) + "\n";
    if (t.gap > 0) cue += "    INDEX 00 " + CueTime(fileFrame) + "\n";
    cue += "    INDEX 01 " + CueTime(fileFrame + t.gap) + "\n";
    const std::int32_t start = disc.TrackStart(number) - t.gap;
    bin += t.audio ? Bytes(disc.Samples(start, t.gap + t.frames), order)
                   : DataSectors(t.gap + t.frames);
    fileFrame += t.gap + t.frames;
  }
  WriteFile(folder / "disc.bin", bin);
  WriteFile(folder / "disc.cue", cue);
  return folder / "disc.cue";
}

std::filesystem::path WriteSoundFileCue(const TestDisc& disc, const std::filesystem::path& folder) {
  std::string cue;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    const std::int32_t start = disc.TrackStart(number) - t.gap;
    char name[32];
    if (!t.audio) {
      std::snprintf(name, sizeof name, "track%02d.bin", number);
      WriteFile(folder / name, DataSectors(t.gap + t.frames));
      cue += std::string("FILE \"") + name + "\" BINARY\n";
    } else if (number % 2 == 1) {
      std::snprintf(name, sizeof name, "track%02d.wav", number);
      WriteSoundFile(folder / name, SF_FORMAT_WAV | SF_FORMAT_PCM_16,
                     disc.Samples(start, t.gap + t.frames));
      cue += std::string("FILE \"") + name + "\" WAVE\n";
    } else {
      std::snprintf(name, sizeof name, "track%02d.flac", number);
      WriteSoundFile(folder / name, SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
                     disc.Samples(start, t.gap + t.frames));
      cue += std::string("FILE \"") + name + "\" FLAC\n";
    }
    char line[64];
    std::snprintf(line, sizeof line, "  TRACK %02d %s\n", number, t.audio ? "AUDIO" : "MODE1/2352");
    cue += line;
    if (t.silence > 0) cue += "    PREGAP " + CueTime(t.silence) + "\n";
    if (t.gap > 0) cue += "    INDEX 00 00:00:00\n";
    cue += "    INDEX 01 " + CueTime(t.gap) + "\n";
  }
  WriteFile(folder / "disc.cue", cue);
  return folder / "disc.cue";
}

std::filesystem::path WriteCdrdaoToc(const TestDisc& disc, const std::filesystem::path& folder) {
  std::string bin;
  std::string toc = "CD_DA\n";
  std::int32_t fileFrame = 0;
  for (std::size_t i = 0; i < disc.tracks.size(); ++i) {
    const TestTrack& t = disc.tracks[i];
    const int number = static_cast<int>(i) + 1;
    if (t.silence != 0) throw std::logic_error("the TOC writer lays no silence");
    toc += t.audio ? "TRACK AUDIO\n" : "TRACK MODE1_RAW\n";
    toc += "FILE \"disc.bin\" " + CueTime(fileFrame) + " " + CueTime(t.gap + t.frames) + "\n";
    if (t.gap > 0) toc += "START " + CueTime(t.gap) + "\n";
    const std::int32_t start = disc.TrackStart(number) - t.gap;
    bin += t.audio ? Bytes(disc.Samples(start, t.gap + t.frames), BinOrder::Big)
                   : DataSectors(t.gap + t.frames);
    fileFrame += t.gap + t.frames;
  }
  WriteFile(folder / "disc.bin", bin);
  WriteFile(folder / "disc.toc", toc);
  return folder / "disc.toc";
}

}  // namespace tornello::test
