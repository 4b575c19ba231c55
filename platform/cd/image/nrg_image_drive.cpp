/*
 * Serves an NRG image as a drive that is always ready, with libcdio reading both the table of
 * contents and the sound. The constructor does all checking and throws faults under the image's
 * name, so a drive that exists has an open handle and a toc_. Poll hands out that same toc_ each
 * time, and Read replaces sectors that fail with silence.
 */
#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/cd/cdio/cdio_messages.h"
#include "platform/cd/cdio/cdio_toc.h"
#include "platform/cd/image/image_drive.h"
#include "platform/cd/image/image_file.h"
#include "platform/cd/image/nero_footer.h"
#include "platform/file_fault.h"
#include "platform/handles/cdio_handles.h"

namespace tornello {

namespace {

class NrgImageDrive final : public Drive {
 public:
  explicit NrgImageDrive(const std::filesystem::path& image) : name_(image.string()) {
    CheckImageFile(image, "a disc image");
    // Has to come before cdio_open, which parses the footer this checks.
    if (const auto fault = NeroImageFault(image)) throw Fault(*fault);
    CdioMessages messages;
    cdio_.reset(cdio_open(image.c_str(), DRIVER_NRG));
    if (!cdio_) {
      // libcdio's own last message is the better reason; the fixed text serves only when it left
      // none.
      const std::string why = messages.Last();
      throw Fault(why.empty() ? std::string("not a readable NRG image") : why);
    }
    try {
      // libcdio reads the image's CD-TEXT chunk with the rest.
      toc_ = std::make_shared<const DiscToc>(ReadCdioToc(cdio_.get()));
    } catch (const std::invalid_argument& fault) {
      throw Fault(fault.what());
    }
  }

  int PollIntervalMs() const override { return 0; }
  DriveReport Poll() override { return {DriveState::Ready, toc_}; }

  void Read(std::int32_t address, int count, std::int16_t* samples) override {
    // Disc addresses count the 150 lead-in frames and libcdio's sector numbers do not: address 150
    // is sector 0.
    const lsn_t lsn = address - kLeadInFrames;
    if (cdio_read_audio_sectors(cdio_.get(), samples, lsn, static_cast<unsigned>(count)) !=
        DRIVER_OP_SUCCESS) {
      // Sector by sector, so that one bad sector costs only its own sound.
      for (int i = 0; i < count; ++i) {
        std::int16_t* frame = samples + std::size_t{kSamplesPerFrame} * i;
        if (cdio_read_audio_sectors(cdio_.get(), frame, lsn + i, 1) != DRIVER_OP_SUCCESS)
          std::fill(frame, frame + kSamplesPerFrame, std::int16_t{0});
      }
    }
  }

 private:
  std::runtime_error Fault(const std::string& what) const { return FileFault(name_, what); }

  std::string name_;
  CdioHandle cdio_;
  std::shared_ptr<const DiscToc> toc_;
};

}  // namespace

std::unique_ptr<Drive> OpenNrgImage(const std::filesystem::path& image) {
  return std::make_unique<NrgImageDrive>(image);
}

}  // namespace tornello
