// Lays tracks out as a CD audio image: one raw BIN file of 2,352-byte sectors (44,100 Hz, 16-bit
// little-endian stereo, left first) and the cue sheet that names it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/demo_disc/tracks.h"

namespace tornello::demo {

inline constexpr std::size_t kSectorBytes = 2352;
inline constexpr std::size_t kFramesPerSector = kSectorBytes / 4;  // stereo 16-bit frames

struct DiscInfo {
  std::string title;
  std::string performer;
  std::string binName;  // the BIN file's name, as the cue sheet gives it
};

// Sectors a track occupies: its samples rounded up to whole sectors, so every track after it
// starts on a sector boundary.
std::size_t TrackSectors(const DemoTrack& track);

// The cue sheet: INDEX 01 of each track at its sector offset in the BIN, as mm:ss:ff with 75
// sectors a second; track 1 at 00:00:00, which a reader places after the two-second lead-in.
std::string CueSheetText(const DiscInfo& disc, const std::vector<DemoTrack>& tracks);

// The BIN's bytes: every track in order, each padded with silence to whole sectors.
std::string BinBytes(const std::vector<DemoTrack>& tracks);

// Writes DIR/<binName> and DIR/<cueName>, each through a temporary file renamed into place, so
// an interrupted run never leaves a partial image that looks finished.
void WriteDiscImage(const std::filesystem::path& dir, const std::string& cueName,
                    const DiscInfo& disc, const std::vector<DemoTrack>& tracks);

}  // namespace tornello::demo
