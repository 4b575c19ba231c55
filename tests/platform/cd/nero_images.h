// NRG images the tests write: the chunks of a Nero footer, and a whole track-at-once image of a
// test disc laid out as Nero writes one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/platform/cd/disc_images.h"

namespace tornello::test {

std::string BigEndian(std::uint64_t value, int bytes);
// A footer chunk: its name, the length of `data`, `data`.
std::string NeroChunk(const std::string& id, const std::string& data);
// One ETN2 entry: a track of `bytes` bytes at `offset` in the file, `lsn` its first sector
// counted without gaps; mode 7 is audio.
std::string Etn2Entry(std::uint64_t offset, std::uint64_t bytes, std::uint32_t lsn,
                      std::uint32_t mode = 7);
// The image whose `data` bytes are followed by `chunks`, END! and the trailer.
std::string NeroImage(const std::string& data, const std::string& chunks);

// disc.nrg in `folder`, burnt track at once: the tracks' sound one after the other, an ETN2
// entry for each. Every track after the first must have 150 frames of silence before it (the
// gap such a burn leaves) and none of index 0; data tracks are not written.
std::filesystem::path WriteTrackAtOnceNrg(const TestDisc& disc,
                                          const std::filesystem::path& folder);

}  // namespace tornello::test
