// CD-Text as a drive hands it over (text packs), read through libcdio into the disc's titles:
// ISO-8859-1 and MS-JIS converted to UTF-8, what does not convert left out.
#include "platform/cd/cdio/cdio_titles.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/handles/cdio_handles.h"
#include "tests/platform/cd/text_packs.h"

namespace tornello {
namespace {

using test::kLatin1;
using test::kMsJis;
using test::TextPacks;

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
