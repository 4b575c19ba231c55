/*
 * Turns finished tracks into the bytes of a CD image and its cue sheet, and puts both on disk.
 * TrackSectors is the shared measure of length: the cue sheet sums it for the index times and
 * BinBytes pads by it, so the two files agree only while both use it. Failed writes and unquotable
 * texts come out as exceptions.
 */
#include "tools/demo_disc/disc_image.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace tornello::demo {
namespace {

// 5,000 sectors give 01:06:50: one minute is 4,500 sectors, six seconds are 450, and 50 remain.
std::string Msf(std::size_t sectors) {
  char text[64];
  std::snprintf(text, sizeof text, "%02zu:%02zu:%02zu", sectors / (75 * 60), sectors / 75 % 60,
                sectors % 75);
  return text;
}

std::string Quoted(const std::string& text) {
  if (text.find('"') != std::string::npos) {
    throw std::runtime_error("a cue sheet text cannot hold a double quote: " + text);
  }
  return "\"" + text + "\"";
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::path partial = path;
  partial += ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last bytes, so a full disk shows in the test below; the rename is then
    // not reached and an existing file at `path` stays as it was.
    out.close();
    if (!out) throw std::runtime_error("cannot write " + partial.string());
  }
  std::filesystem::rename(partial, path);
}

}  // namespace

std::size_t TrackSectors(const DemoTrack& track) {
  // 588 frames fill one sector, 589 take two, and an empty track takes none.
  const std::size_t frames = track.samples.size() / 2;
  return (frames + kFramesPerSector - 1) / kFramesPerSector;
}

std::string CueSheetText(const DiscInfo& disc, const std::vector<DemoTrack>& tracks) {
  std::string cue = "REM COMMENT \"Synthesised by make_demo_disc\"\n";
  cue += "PERFORMER " + Quoted(disc.performer) + "\n";
  cue += "TITLE " + Quoted(disc.title) + "\n";
  cue += "FILE " + Quoted(disc.binName) + " BINARY\n";
  std::size_t sector = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    char header[64];
    std::snprintf(header, sizeof header, "  TRACK %02zu AUDIO\n", t + 1);
    cue += header;
    cue += "    TITLE " + Quoted(tracks[t].title) + "\n";
    cue += "    PERFORMER " + Quoted(tracks[t].performer) + "\n";
    cue += "    INDEX 01 " + Msf(sector) + "\n";
    sector += TrackSectors(tracks[t]);
  }
  return cue;
}

std::string BinBytes(const std::vector<DemoTrack>& tracks) {
  std::size_t total = 0;
  for (const DemoTrack& track : tracks) total += TrackSectors(track) * kSectorBytes;
  std::string bytes;
  bytes.reserve(total);
  for (const DemoTrack& track : tracks) {
    for (std::int16_t sample : track.samples) {
      const auto bits = static_cast<std::uint16_t>(sample);
      bytes.push_back(static_cast<char>(bits & 0xff));
      bytes.push_back(static_cast<char>(bits >> 8));
    }
    // A 589-frame track has 2,356 bytes in two sectors of 4,704 bytes, so 2,348 zero bytes follow.
    bytes.resize(bytes.size() + TrackSectors(track) * kSectorBytes - track.samples.size() * 2,
                 '\0');
  }
  return bytes;
}

void WriteDiscImage(const std::filesystem::path& dir, const std::string& cueName,
                    const DiscInfo& disc, const std::vector<DemoTrack>& tracks) {
  std::filesystem::create_directories(dir);
  // The BIN goes first, so a new cue sheet appears only once the BIN it names is in place.
  WriteFile(dir / disc.binName, BinBytes(tracks));
  WriteFile(dir / cueName, CueSheetText(disc, tracks));
}

}  // namespace tornello::demo
