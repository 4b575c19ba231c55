/*
 * Fills the one-cycle sine table during static initialisation, with 4,097 entries so that TableSin
 * can interpolate after index 4095 without wrapping.
 */
#include "tools/demo_disc/dsp.h"

namespace tornello::demo {
namespace {

std::array<float, kSineTableSize + 1> MakeSineTable() {
  std::array<float, kSineTableSize + 1> table{};
  for (int i = 0; i <= kSineTableSize; ++i) {
    table[i] = static_cast<float>(std::sin(kTwoPi * i / kSineTableSize));
  }
  return table;
}

}  // namespace

const std::array<float, kSineTableSize + 1> kSineTable = MakeSineTable();

}  // namespace tornello::demo
