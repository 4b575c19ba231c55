/*
 * Lays silence and stretches of audio files end to end on one timeline of sample frames, and reads
 * whole disc frames back from it. The Add methods move end_ forward but store file runs only, so
 * silence is whatever no run covers. Read zeroes the buffer, then lays over it the part of each
 * run that meets the request.
 */
#include "platform/cd/image/disc_layout.h"

#include <algorithm>

#include "platform/cd/disc/disc_toc.h"

namespace tornello {

namespace {

constexpr std::int64_t kPerFrame = kSampleFramesPerFrame;

}  // namespace

DiscLayout::DiscLayout() : end_(std::int64_t{kLeadInFrames} * kPerFrame) {}

void DiscLayout::AddSilence(std::int64_t sampleFrames) {
  if (sampleFrames > 0) end_ += sampleFrames;
}

void DiscLayout::AddFileRun(std::shared_ptr<AudioFile> file, std::int64_t first,
                            std::int64_t sampleFrames) {
  if (sampleFrames <= 0) return;
  runs_.push_back({end_, sampleFrames, std::move(file), first});
  end_ += sampleFrames;
}

void DiscLayout::CompleteFrame() { end_ = std::int64_t{End()} * kPerFrame; }

std::int32_t DiscLayout::End() const {
  // Rounds up: 88200 sample frames give 150, 88201 give 151.
  return static_cast<std::int32_t>((end_ + kPerFrame - 1) / kPerFrame);
}

void DiscLayout::Read(std::int32_t address, int count, std::int16_t* samples) const {
  std::fill(samples, samples + count * kSamplesPerFrame, std::int16_t{0});
  const std::int64_t begin = std::int64_t{address} * kPerFrame;
  const std::int64_t stop = begin + std::int64_t{count} * kPerFrame;
  // Runs are stored in rising order of start, so the one before the first to start after begin may
  // still cover begin.
  auto run = std::upper_bound(runs_.begin(), runs_.end(), begin,
                              [](std::int64_t at, const Run& r) { return at < r.start; });
  if (run != runs_.begin()) --run;
  for (; run != runs_.end() && run->start < stop; ++run) {
    const std::int64_t from = std::max(begin, run->start);
    const std::int64_t to = std::min(stop, run->start + run->length);
    if (to <= from) continue;
    run->file->Read(run->first + (from - run->start), static_cast<int>(to - from),
                    samples + (from - begin) * 2);
  }
}

}  // namespace tornello
