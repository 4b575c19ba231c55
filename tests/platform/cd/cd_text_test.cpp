// CD-Text as a drive hands it over (text packs), read through libcdio into the disc's titles:
// ISO-8859-1 and MS-JIS converted to UTF-8, what does not convert left out.
#include "platform/cd/cdio_titles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/handles/cdio_handles.h"

namespace tornello {
namespace {

enum Charset : std::uint8_t { kLatin1 = 0x00, kMsJis = 0x80 };

// CD-Text packs of one block: 18 bytes each, the text of each pack type running on from the
// disc (track 0) through the tracks, each string ended by a zero byte.
class TextPacks {
 public:
  // texts[0] is the disc's, texts[t] track t's.
  void Add(std::uint8_t type, const std::vector<std::string>& texts, bool doubleByte = false) {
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
      int position = 0;
      while (at >= static_cast<std::size_t>(position) + 1 &&
             owner[at - position - 1] == owner[at] && position < 15)
        ++position;
      Pack(type, owner[at], position | (doubleByte ? 0x80 : 0), run.data() + at);
      ++counts_[type - 0x80];
    }
  }

  // The three size packs that close the block, then the bytes a drive gives.
  std::vector<std::uint8_t> Bytes(Charset charset, int lastTrack) {
    std::uint8_t size[36] = {};
    size[0] = charset;
    size[1] = 1;
    size[2] = static_cast<std::uint8_t>(lastTrack);
    for (int type = 0; type < 16; ++type) size[4 + type] = counts_[type];
    size[4 + 15] = 3;
    size[20] = static_cast<std::uint8_t>(sequence_ + 2);  // the last pack's number
    size[28] = 0x09;                                      // English
    for (int i = 0; i < 3; ++i) Pack(0x8F, i, 0, reinterpret_cast<const char*>(size) + 12 * i);
    return bytes_;
  }

 private:
  void Pack(std::uint8_t type, int track, int position, const char* text) {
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

  std::vector<std::uint8_t> bytes_;
  std::uint8_t counts_[16] = {};
  int sequence_ = 0;
};

DiscTitles Read(std::vector<std::uint8_t> packs, int lastTrack) {
  const CdText text(cdtext_init());
  EXPECT_EQ(cdtext_data_init(text.get(), packs.data(), packs.size()), 0);
  return CdTextTitles(text.get(), 1, lastTrack);
}

TEST(CdTextTitles, Latin1TextArrivesAsUtf8ForTheDiscAndEachTrack) {
  TextPacks packs;
  packs.Add(0x80, {"Disc \xE9t\xE9", "First", "Second", ""});
  packs.Add(0x81, {"The Band", "The Band", "A Guest", "The Band"});
  const DiscTitles titles = Read(packs.Bytes(kLatin1, 3), 3);
  EXPECT_EQ(titles.disc, (TitlePair{"Disc \xC3\xA9t\xC3\xA9", "The Band"}));
  EXPECT_EQ(titles.tracks.at(1), (TitlePair{"First", "The Band"}));
  EXPECT_EQ(titles.tracks.at(2), (TitlePair{"Second", "A Guest"}));
  EXPECT_EQ(titles.tracks.at(3), (TitlePair{"", "The Band"}));
}

TEST(CdTextTitles, MsJisTextArrivesAsUtf8AndWhatIsNotMsJisIsLeftOut) {
  TextPacks packs;
  // 日本 and 音楽 in MS-JIS; the second track's bytes are no MS-JIS at all.
  packs.Add(0x80, {"\x93\xFA\x96\x7B", "\x89\xB9\x8A\x79", "\xFF\xFF\xFF"}, true);
  const DiscTitles titles = Read(packs.Bytes(kMsJis, 2), 2);
  EXPECT_EQ(titles.disc.title, "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(titles.tracks.at(1).title, "\xE9\x9F\xB3\xE6\xA5\xBD");
  EXPECT_EQ(titles.tracks.count(2), 0u);
}

TEST(CdTextTitles, NoCdTextNoTitles) { EXPECT_TRUE(CdTextTitles(nullptr, 1, 10).Empty()); }

}  // namespace
}  // namespace tornello
