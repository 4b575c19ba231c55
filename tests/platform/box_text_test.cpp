// The error box's text: long names shortened around an ellipsis, everything else as it is.
#include "platform/video/box_text.h"

#include <gtest/gtest.h>

namespace tornello {
namespace {

TEST(BoxText, ShortTextStaysAsItIs) {
  const std::string text = "disc.cue: track 2 has no INDEX 01\nsecond line";
  EXPECT_EQ(BoxText(text), text);
}

TEST(BoxText, ALongNameKeepsItsStartAndEnd) {
  const std::string folder(300, 'a');
  const std::string message = "/home/" + folder + "/album.cue: No such file or directory";
  const std::string shown = BoxText(message, 40);
  // 20 bytes, the ellipsis, 19 bytes: the word takes 40 places.
  EXPECT_EQ(shown, "/home/aaaaaaaaaaaaaa\u2026aaaaaaaa/album.cue: No such file or directory");
}

TEST(BoxText, NoCharacterIsCutInHalf) {
  std::string name;
  for (int i = 0; i < 50; ++i) name += "\u00e9";  // two bytes each
  const std::string shown = BoxText(name + ".wav", 21);
  // The head is 10 bytes, five whole characters; the tail keeps whole ones too.
  EXPECT_EQ(shown.substr(0, 10), name.substr(0, 10));
  EXPECT_EQ(shown.substr(10, 3), "\u2026");
  const std::string tail = shown.substr(13);
  EXPECT_LE(tail.size(), 10u);
  EXPECT_EQ(tail.substr(tail.size() - 4), ".wav");
  EXPECT_EQ((tail.size() - 4) % 2, 0u);
  EXPECT_NE(static_cast<unsigned char>(tail[0]) & 0xc0, 0x80);
}

}  // namespace
}  // namespace tornello
