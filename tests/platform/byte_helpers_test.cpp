// The small byte and text helpers the readers share.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/byte_order.h"

namespace tornello {
namespace {

TEST(ByteOrder, ReadsEitherOrderAtAnOffsetWithoutSignExtension) {
  const std::array<std::byte, 10> bytes = {
      std::byte{0x00}, std::byte{0xFE}, std::byte{0x01}, std::byte{0x02}, std::byte{0x03},
      std::byte{0x04}, std::byte{0x05}, std::byte{0x06}, std::byte{0x07}, std::byte{0x88}};
  // The two bytes from offset 1 are FE 01. Little-endian order takes FE as the low byte and gives
  // 0x01FE, big-endian order takes it as the high byte.
  EXPECT_EQ(ReadLittleEndian(bytes, 1, 2), 0x01FEu);
  EXPECT_EQ(ReadBigEndian(bytes, 1, 2), 0xFE01u);
  EXPECT_EQ(ReadLittleEndian(bytes, 2, 4), 0x04030201u);
  EXPECT_EQ(ReadBigEndian(bytes, 2, 4), 0x01020304u);
  // Eight bytes fill a 64-bit result, and the 0x88 on top sets its highest bit, so the value must
  // stay unsigned.
  EXPECT_EQ(ReadLittleEndian(bytes, 2, 8), 0x8807060504030201u);
  EXPECT_EQ(ReadBigEndian(bytes, 2, 8), 0x0102030405060788u);
  EXPECT_EQ(ReadBigEndian(bytes, 9, 1), 0x88u);
  // Plain char may be signed: a high byte must not fill the value with ones.
  const std::string_view text("\xFF\x80NERO", 6);
  EXPECT_EQ(ReadBigEndian(text, 0, 2), 0xFF80u);
  EXPECT_EQ(ReadLittleEndian(text, 0, 2), 0x80FFu);
  EXPECT_EQ(ReadBigEndian(text, 2, 4), 0x4E45524Fu);
}

TEST(AsciiCase, FoldsOnlyTheAsciiLetters) {
  struct Case {
    std::string_view text, lower, upper;
  };
  // The characters @ [ ` { stand directly before and after the two letter ranges, so a range check
  // off by one would change them.
  const Case cases[] = {
      {"LED NBar", "led nbar", "LED NBAR"},
      {"@AZ[`az{", "@az[`az{", "@AZ[`AZ{"},
      {"\xC3\x84"
       "b.WAV",
       "\xC3\x84"
       "b.wav",
       "\xC3\x84"
       "B.WAV"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiToLower(c.text), c.lower) << c.text;
    EXPECT_EQ(AsciiToUpper(c.text), c.upper) << c.text;
  }
}

TEST(AsciiCase, ComparesWithoutRegardToAsciiCase) {
  EXPECT_TRUE(EqualIgnoringAsciiCase("ArmDown", "armdown"));
  EXPECT_TRUE(EqualIgnoringAsciiCase("", ""));
  EXPECT_FALSE(EqualIgnoringAsciiCase("Arm", "ArmDown"));
  // These two differ only in bit 0x20, as a letter and its capital do, so masking that bit without
  // a letter check would call them equal.
  EXPECT_FALSE(EqualIgnoringAsciiCase("[", "{"));
  EXPECT_FALSE(EqualIgnoringAsciiCase("\xC3\xA4", "\xC3\x84"));
}

}  // namespace
}  // namespace tornello
