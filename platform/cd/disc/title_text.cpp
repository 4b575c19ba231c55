/*
 * Picks one reading for the whole title, UTF-8 if all of it fits and Latin-1 otherwise, then
 * copies it character by character with controls turned into spaces. SequenceLength serves both
 * the test and the step of the copying loop, so a title that passed IsUtf8 cannot yield length 0
 * there and stall it. Trimming comes last, so controls at either end vanish as well.
 */
#include "platform/cd/disc/title_text.h"

#include <cstdint>

namespace tornello {

namespace {

// Length of the UTF-8 sequence at bytes[i], or 0 when none starts there (overlong forms,
// surrogates and values past U+10FFFF are not UTF-8).
std::size_t SequenceLength(std::string_view bytes, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) return 1;
  std::size_t length;
  std::uint32_t value;
  // 0xC0 and 0xC1 could only begin overlong forms, so two-byte sequences need no overlong check
  // below.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > bytes.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: 0xC3 0xA9 gives 3, then 3 << 6 | 0x29, which is 0xE9.
    value = value << 6 | (byte(i + k) & 0x3F);
  }
  if ((length == 3 && value < 0x800) || (length == 4 && value < 0x10000) || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  return length;
}

bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = SequenceLength(bytes, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// C0 and C1 controls, DEL; a title is one line.
bool IsControl(std::uint32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

// Writes one or two bytes, enough for values below 0x800; the Latin-1 bytes passed in stop at
// 0xFF.
void Append(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::string TitleText(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  if (IsUtf8(bytes)) {
    for (std::size_t i = 0; i < bytes.size();) {
      const std::size_t length = SequenceLength(bytes, i);
      const auto lead = static_cast<std::uint8_t>(bytes[i]);
      // The only two-byte controls are U+0080..U+009F, led by 0xC2 0x80..0x9F.
      const bool control = length == 1
                               ? IsControl(lead)
                               : (lead == 0xC2 && static_cast<std::uint8_t>(bytes[i + 1]) < 0xA0);
      if (control) {
        out += ' ';
      } else {
        out.append(bytes.substr(i, length));
      }
      i += length;
    }
  } else {
    // One stray byte sends the whole title here, so a valid two-byte UTF-8 letter in it is read as
    // two characters.
    for (const char c : bytes) {
      const auto value = static_cast<std::uint8_t>(c);
      if (IsControl(value)) {
        out += ' ';
      } else {
        Append(out, value);
      }
    }
  }
  return Trimmed(out);
}

}  // namespace tornello
