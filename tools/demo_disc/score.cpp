/*
 * Reads the small text notation in which the pieces are written. Words splits a line at spaces and
 * bar lines, Pitch turns one name into a MIDI number, and Pitches and ParseLine build chords and
 * timed steps from the two. Malformed notes throw, which stops the piece being composed.
 */
#include "tools/demo_disc/score.h"

#include <cctype>
#include <stdexcept>
#include <string>

namespace tornello::demo {
namespace {

bool Separator(char c) { return c == '|' || std::isspace(static_cast<unsigned char>(c)); }

// The words are views into text, so they are valid only as long as its characters are.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && Separator(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !Separator(text[end])) ++end;
    if (end > i) words.push_back(text.substr(i, end - i));
    i = end;
  }
  return words;
}

}  // namespace

double Pitch(std::string_view name) {
  static constexpr int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
    throw std::runtime_error("bad note name: " + std::string(name));
  }
  // Semitones count up from C, where the octave number changes. "Bb2" gives 11 - 1 = 10, and 12 *
  // (2 + 1) + 10 = 46.
  int semitone = kSemitones[name[0] - 'A'];
  std::size_t i = 1;
  if (name[i] == 'b') --semitone, ++i;
  if (i < name.size() && name[i] == '#') ++semitone, ++i;
  // Exactly one character, the octave digit, must be left. The length is tested first, so a name
  // such as "Bb" is rejected without reading past its end.
  if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) {
    throw std::runtime_error("bad note name: " + std::string(name));
  }
  return 12.0 * (name[i] - '0' + 1) + semitone;
}

std::vector<double> Pitches(std::string_view names) {
  std::vector<double> pitches;
  for (std::string_view word : Words(names)) pitches.push_back(Pitch(word));
  return pitches;
}

std::vector<Step> ParseLine(std::string_view text) {
  std::vector<Step> steps;
  for (std::string_view word : Words(text)) {
    const std::size_t colon = word.find(':');
    if (colon == std::string_view::npos) {
      throw std::runtime_error("note without a length: " + std::string(word));
    }
    const std::string_view name = word.substr(0, colon);
    const double beats = std::stod(std::string(word.substr(colon + 1)));
    if (name == "r") {
      // The pitch of a rest is only a filler; callers test rest before using it.
      steps.push_back({true, 0.0, beats});
    } else {
      steps.push_back({false, Pitch(name), beats});
    }
  }
  return steps;
}

double Beats(const std::vector<Step>& line) {
  double beats = 0.0;
  for (const Step& step : line) beats += step.beats;
  return beats;
}

}  // namespace tornello::demo
