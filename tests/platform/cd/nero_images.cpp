/*
 * Builds NRG images in memory as byte strings, with the sound first and the chunk footer behind
 * it. The writer walks the tracks once, growing the sound and the entry table together, so each
 * entry records where its track is about to land.
 */
#include "tests/platform/cd/nero_images.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace tornello::test {

// Fills from the last byte backwards; bits that do not fit in `bytes` are dropped. BigEndian(2352,
// 4) gives 00 00 09 30.
std::string BigEndian(std::uint64_t value, int bytes) {
  std::string text(static_cast<std::size_t>(bytes), '\0');
  for (int i = bytes - 1; i >= 0; --i, value >>= 8)
    text[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xff);
  return text;
}

std::string NeroChunk(const std::string& id, const std::string& data) {
  return id + BigEndian(data.size(), 4) + data;
}

std::string Etn2Entry(std::uint64_t offset, std::uint64_t bytes, std::uint32_t lsn,
                      std::uint32_t mode) {
  return BigEndian(offset, 8) + BigEndian(bytes, 8) + BigEndian(mode, 4) + BigEndian(lsn, 4) +
         BigEndian(0, 8);
}

std::string NeroImage(const std::string& data, const std::string& chunks) {
  const std::string footer = chunks + NeroChunk("END!", "");
  // The size of `data` is also the offset of the first chunk, which is what the trailer must hold.
  return data + footer + "NER5" + BigEndian(data.size(), 8);
}

std::filesystem::path WriteTrackAtOnceNrg(const TestDisc& disc,
                                          const std::filesystem::path& folder) {
  std::string data;
  std::string entries;
  for (std::size_t t = 0; t < disc.tracks.size(); ++t) {
    const TestTrack& track = disc.tracks[t];
    if (track.gap != 0 || track.silence != (t == 0 ? 0 : 150) || !track.audio)
      throw std::logic_error("not a track-at-once disc");
    const std::vector<std::int16_t> samples =
        disc.Samples(disc.TrackStart(static_cast<int>(t) + 1), track.frames);
    std::string bytes(samples.size() * 2, '\0');
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    // Must come before `data` grows. After a first track of 200 frames, the second gets offset
    // 470400 and sector 200, its 150-frame gap left out.
    entries += Etn2Entry(data.size(), bytes.size(), static_cast<std::uint32_t>(data.size() / 2352));
    data += bytes;
  }
  WriteFile(folder / "disc.nrg",
            NeroImage(data, NeroChunk("ETN2", entries) + NeroChunk("SINF", BigEndian(1, 4))));
  return folder / "disc.nrg";
}

}  // namespace tornello::test
