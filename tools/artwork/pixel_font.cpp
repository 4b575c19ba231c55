/*
 * Measures short words in a tiny capital font and sets their pixels turned a quarter turn, so that
 * they climb the picture. Measuring and drawing walk the text with the same widths and gaps, so a
 * caller can centre a word from its length before drawing it. A letter missing from the glyph
 * table raises an exception in either.
 */
#include "tools/artwork/pixel_font.h"

#include <stdexcept>
#include <string>

namespace tornello::artwork {
namespace {

struct Glyph {
  char letter;
  const char* rows[kPixelFontHeight];
};

// Rows from the top; '#' is ink. Widths differ where a letter needs room (M, N).
constexpr Glyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#"}},         {'C', {".##", "#..", "#..", ".##"}},
    {'D', {"##.", "#.#", "#.#", "##."}},         {'E', {"###", "##.", "#..", "###"}},
    {'G', {".##", "#..", "#.#", ".##"}},         {'I', {"###", ".#.", ".#.", "###"}},
    {'J', {"..#", "..#", "#.#", ".#."}},         {'L', {"#..", "#..", "#..", "###"}},
    {'M', {"#...#", "##.##", "#.#.#", "#...#"}}, {'N', {"#..#", "##.#", "#.##", "#..#"}},
    {'O', {".#.", "#.#", "#.#", ".#."}},         {'P', {"##.", "#.#", "##.", "#.."}},
    {'R', {"##.", "#.#", "##.", "#.#"}},         {'S', {".##", "#..", "..#", "##."}},
    {'T', {"###", ".#.", ".#.", ".#."}},         {'U', {"#.#", "#.#", "#.#", "###"}},
    {'Y', {"#.#", "#.#", ".#.", ".#."}},
};

constexpr int kSpaceLength = 2;

const Glyph& Find(char letter) {
  for (const Glyph& g : kGlyphs) {
    if (g.letter == letter) return g;
  }
  throw std::runtime_error(std::string("the lamp font has no letter ") + letter);
}

// Taken from the top row alone, so the four rows of a glyph must be equally long: the drawing loop
// indexes each of them up to this width.
int Width(const Glyph& g) { return static_cast<int>(std::string_view(g.rows[0]).size()); }

}  // namespace

int PixelTextLength(std::string_view text) {
  int length = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    length += text[i] == ' ' ? kSpaceLength : Width(Find(text[i]));
    // One blank pixel parts neighbouring letters, none is added beside a space: DISC is four
    // widths of 3 plus three gaps, 15.
    if (i + 1 < text.size() && text[i] != ' ' && text[i + 1] != ' ') length += 1;
  }
  return length;
}

void PixelTextUpwards(Art& art, std::string_view text, int left, int bottomY, Color color) {
  int along = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      along += kSpaceLength;
      continue;
    }
    const Glyph& g = Find(text[i]);
    for (int row = 0; row < kPixelFontHeight; ++row) {
      for (int col = 0; col < Width(g); ++col) {
        if (g.rows[row][col] == '#') art.SetExact(left + row, bottomY - along - col, color);
      }
    }
    along += Width(g);
    if (i + 1 < text.size() && text[i + 1] != ' ') along += 1;
  }
}

}  // namespace tornello::artwork
