/*
 * Copies a message word by word, keeping each space and newline as it stands, and cuts the middle
 * out of words that are too long.
 */
#include "platform/video/box_text.h"

namespace tornello {

namespace {

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::string Shortened(std::string_view word, std::size_t longest) {
  if (word.size() <= longest) return std::string(word);
  std::size_t head = longest / 2;
  while (head > 0 && IsContinuation(word[head])) --head;
  // For longest 72 and a word of 100 bytes, head is 36 and tail 65: 71 bytes stay, and the
  // ellipsis, counted as one, takes three in UTF-8.
  std::size_t tail = word.size() - (longest - longest / 2 - 1);
  while (tail < word.size() && IsContinuation(word[tail])) ++tail;
  return std::string(word.substr(0, head)) + "\u2026" + std::string(word.substr(tail));
}

}  // namespace

std::string BoxText(std::string_view message, std::size_t longest) {
  std::string text;
  std::size_t at = 0;
  while (at < message.size()) {
    const std::size_t space = message.find_first_of(" \n", at);
    const std::size_t end = space == std::string_view::npos ? message.size() : space;
    text += Shortened(message.substr(at, end - at), longest);
    if (end < message.size()) text += message[end];
    at = end + 1;
  }
  return text;
}

}  // namespace tornello
