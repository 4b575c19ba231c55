#include "platform/sound/mix_upsampler.h"

#include <gtest/gtest.h>

#include <vector>

namespace tornello {
namespace {

// A mix whose frame n holds n on the left and -n on the right.
MixUpsampler::Render Counting(int& next) {
  return [&next](float* samples, int frames) {
    for (int i = 0; i < frames; ++i, ++next) {
      samples[2 * i] = static_cast<float>(next);
      samples[2 * i + 1] = -static_cast<float>(next);
    }
  };
}

std::vector<float> FillInPieces(int factor, const std::vector<int>& pieces) {
  int next = 1;
  MixUpsampler upsampler(factor, Counting(next));
  std::vector<float> out;
  for (int frames : pieces) {
    std::vector<float> piece(2 * static_cast<std::size_t>(frames));
    upsampler.Fill(piece.data(), frames);
    out.insert(out.end(), piece.begin(), piece.end());
  }
  return out;
}

TEST(MixUpsampler, DrawsStraightLinesBetweenTheMixesFramesAtEachFactor) {
  for (int factor : {1, 2, 4}) {
    const std::vector<float> out = FillInPieces(factor, {64});
    for (int k = 0; k < 64; ++k) {
      // Stream frame k lies (k + 1) / factor frames after the silence before the mix.
      const float expected = static_cast<float>(k + 1) / static_cast<float>(factor);
      ASSERT_FLOAT_EQ(out[2 * static_cast<std::size_t>(k)], expected) << factor << " " << k;
      ASSERT_FLOAT_EQ(out[2 * static_cast<std::size_t>(k) + 1], -expected) << factor << " " << k;
    }
  }
}

TEST(MixUpsampler, PiecesOfAnySizeJoinWithoutASeam) {
  EXPECT_EQ(FillInPieces(2, {7, 1, 512, 3, 33}), FillInPieces(2, {556}));
  EXPECT_EQ(FillInPieces(4, {5, 2, 9, 1, 100}), FillInPieces(4, {117}));
}

// Odd factors take the steps one frame at a time, even ones two mix frames at a time; pieces
// that end partway through a mix frame's steps go on from there.
TEST(MixUpsampler, OddFactorsDrawTheSameLinesAndPiecesEndAnywhere) {
  for (int factor : {3, 5}) {
    const std::vector<float> whole = FillInPieces(factor, {97});
    for (int k = 0; k < 97; ++k) {
      const float expected = static_cast<float>(k + 1) / static_cast<float>(factor);
      ASSERT_FLOAT_EQ(whole[2 * static_cast<std::size_t>(k)], expected) << factor << " " << k;
      ASSERT_FLOAT_EQ(whole[2 * static_cast<std::size_t>(k) + 1], -expected) << factor << " " << k;
    }
    EXPECT_EQ(FillInPieces(factor, {1, 2, 7, 4, 83}), whole) << factor;
  }
  EXPECT_EQ(FillInPieces(2, {1, 5, 2, 3, 86}), FillInPieces(2, {97}));
}

}  // namespace
}  // namespace tornello
