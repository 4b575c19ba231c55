// Writing music down for the demo disc: note names, note lines, and a beat clock.
#pragma once

#include <string_view>
#include <vector>

namespace tornello::demo {

// MIDI number of a note name with its octave: "C4" = 60, "Bb2" = 46, "F#3" = 54.
double Pitch(std::string_view name);

// Pitches of a space-separated list of note names: "F3 A3 C4".
std::vector<double> Pitches(std::string_view names);

struct Step {
  bool rest;
  double pitch;
  double beats;
};

// A note line: "A4:2 C5:1 r:1 | D5:1.5 ..." — name or r (rest), then its length in beats.
// Bar lines are for the reader and ignored.
std::vector<Step> ParseLine(std::string_view text);

// Total beats in a note line.
double Beats(const std::vector<Step>& line);

}  // namespace tornello::demo
