/*
 * Joins a finished layout and its track list into a drive that reports Ready on each poll and
 * reads its sound from the layout, with faults in the track list thrown under the image's name.
 */
#include "platform/cd/image/laid_out_drive.h"

#include <stdexcept>

#include "platform/file_fault.h"

namespace tornello {

namespace {

class LaidOutDrive final : public Drive {
 public:
  LaidOutDrive(DiscLayout layout, std::shared_ptr<const DiscToc> toc)
      : layout_(std::move(layout)), toc_(std::move(toc)) {}

  int PollIntervalMs() const override { return 0; }
  DriveReport Poll() override { return {DriveState::Ready, toc_}; }
  void Read(std::int32_t address, int count, std::int16_t* samples) override {
    layout_.Read(address, count, samples);
  }

 private:
  DiscLayout layout_;
  std::shared_ptr<const DiscToc> toc_;
};

}  // namespace

std::unique_ptr<Drive> MakeLaidOutDrive(const std::string& image, DiscLayout layout,
                                        std::vector<TocTrack> tracks, DiscTitles titles) {
  std::shared_ptr<DiscToc> toc;
  try {
    // The lead-out must be taken here, while the layout still holds its runs: further down it is
    // moved into the drive.
    toc = std::make_shared<DiscToc>(std::move(tracks), layout.End());
  } catch (const std::invalid_argument& error) {
    throw FileFault(image, error.what());
  }
  toc->SetTitles(std::move(titles));
  return std::make_unique<LaidOutDrive>(std::move(layout), std::move(toc));
}

}  // namespace tornello
