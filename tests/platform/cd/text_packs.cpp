/*
 * Cuts strings into 12-byte pieces and wraps each in a numbered, checksummed 18-byte pack. Add may
 * run several times, once per pack type, and Bytes comes last, since its size packs report the
 * counts and the final sequence number gathered so far. Calling Bytes again would append three
 * more packs.
 */
#include "tests/platform/cd/text_packs.h"

#include <cstring>

namespace tornello::test {

// `type` must lie in 0x80 to 0x8F, as its low part indexes counts_.
void TextPacks::Add(std::uint8_t type, const std::vector<std::string>& texts, bool doubleByte) {
  std::string run;
  std::vector<int> owner;  // the track each byte of the run belongs to
  for (std::size_t t = 0; t < texts.size(); ++t) {
    // Double-byte text ends in two zero bytes.
    run += texts[t] + std::string(doubleByte ? 2 : 1, '\0');
    owner.resize(run.size(), static_cast<int>(t));
  }
  while (run.size() % 12 != 0) run += '\0';
  owner.resize(run.size(), static_cast<int>(texts.size()) - 1);
  for (std::size_t at = 0; at < run.size(); at += 12) {
    // Counts the bytes of this string that earlier packs already hold, capped at 15. With "Disc"
    // and "A long title", the second pack starts at byte 12, seven bytes into the title, so
    // position is 7.
    int position = 0;
    while (at >= static_cast<std::size_t>(position) + 1 && owner[at - position - 1] == owner[at] &&
           position < 15)
      ++position;
    Pack(type, owner[at], position | (doubleByte ? 0x80 : 0), run.data() + at);
    ++counts_[type - 0x80];
  }
}

std::vector<std::uint8_t> TextPacks::Bytes(Charset charset, int lastTrack) {
  std::uint8_t size[36] = {};
  size[0] = charset;
  size[1] = 1;
  size[2] = static_cast<std::uint8_t>(lastTrack);
  for (int type = 0; type < 16; ++type) size[4 + type] = counts_[type];
  // Set by hand because the size packs go straight to Pack, which does not count them.
  size[4 + 15] = 3;
  // sequence_ is the next free number, and the three size packs take it and the two after it.
  size[20] = static_cast<std::uint8_t>(sequence_ + 2);  // the last pack's number
  size[28] = 0x09;                                      // English
  for (int i = 0; i < 3; ++i) Pack(0x8F, i, 0, reinterpret_cast<const char*>(size) + 12 * i);
  return bytes_;
}

void TextPacks::Pack(std::uint8_t type, int track, int position, const char* text) {
  std::uint8_t pack[18] = {type, static_cast<std::uint8_t>(track),
                           static_cast<std::uint8_t>(sequence_++),
                           static_cast<std::uint8_t>(position)};
  std::memcpy(pack + 4, text, 12);
  // CRC-16 with the polynomial x^16 + x^12 + x^5 + 1, stored inverted.
  std::uint16_t crc = 0;
  for (int i = 0; i < 16; ++i) {
    crc ^= static_cast<std::uint16_t>(pack[i] << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = static_cast<std::uint16_t>(crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  crc = static_cast<std::uint16_t>(~crc);
  pack[16] = static_cast<std::uint8_t>(crc >> 8);
  pack[17] = static_cast<std::uint8_t>(crc & 0xFF);
  bytes_.insert(bytes_.end(), pack, pack + 18);
}

}  // namespace tornello::test
