/*
 * Lays runs end to end and reads across them, blanking the buffer first so that silent runs and
 * addresses outside the layout need no filling of their own. Each run starts where the last ended,
 * so the starts are sorted for the binary search.
 */
#include "platform/cd/disc_layout.h"

#include <algorithm>

#include "platform/cd/disc_toc.h"

namespace tornello {

void DiscLayout::AddSilence(std::int32_t frames) {
  // An empty run would share its start with the next one.
  if (frames <= 0) return;
  runs_.push_back({end_, frames, nullptr, 0});
  end_ += frames;
}

void DiscLayout::AddFileRun(std::shared_ptr<AudioFile> file, std::int64_t first,
                            std::int32_t frames) {
  if (frames <= 0) return;
  runs_.push_back({end_, frames, std::move(file), first});
  end_ += frames;
}

void DiscLayout::Read(std::int32_t address, int count, std::int16_t* samples) const {
  std::fill(samples, samples + count * kSamplesPerFrame, std::int16_t{0});
  auto run = std::upper_bound(runs_.begin(), runs_.end(), address,
                              [](std::int32_t a, const Run& r) { return a < r.start; });
  // upper_bound gives the first run starting past address; the one before it may hold address.
  if (run != runs_.begin()) --run;
  std::int32_t at = address;
  const std::int32_t stop = address + count;
  for (; run != runs_.end() && at < stop; ++run) {
    const std::int32_t runEnd = run->start + run->frames;
    if (runEnd <= at) continue;
    if (run->start >= stop) break;
    const std::int32_t from = std::max(at, run->start);
    const std::int32_t to = std::min(stop, runEnd);
    if (run->file) {
      // Reading 4 frames at 298 from a file run that starts at 300 fills 2 frames, from sample
      // index 2352 on.
      run->file->Read(run->first + std::int64_t{from - run->start} * kSampleFramesPerFrame,
                      (to - from) * kSampleFramesPerFrame,
                      samples + std::int64_t{from - address} * kSamplesPerFrame);
    }
    at = to;
  }
}

}  // namespace tornello
