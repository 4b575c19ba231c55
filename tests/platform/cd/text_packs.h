// CD-Text packs the CD tests build for themselves, with their CRCs, as a drive hands them over
// or a CD-Text file holds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tornello::test {

enum Charset : std::uint8_t { kLatin1 = 0x00, kMsJis = 0x80 };

// CD-Text packs of one block: 18 bytes each, the text of each pack type running on from the
// disc (track 0) through the tracks, each string ended by a zero byte.
class TextPacks {
 public:
  // texts[0] is the disc's, texts[t] track t's.
  void Add(std::uint8_t type, const std::vector<std::string>& texts, bool doubleByte = false);

  // The three size packs that close the block, then the bytes a drive gives.
  std::vector<std::uint8_t> Bytes(Charset charset, int lastTrack);

 private:
  void Pack(std::uint8_t type, int track, int position, const char* text);

  std::vector<std::uint8_t> bytes_;
  std::uint8_t counts_[16] = {};
  int sequence_ = 0;
};

}  // namespace tornello::test
