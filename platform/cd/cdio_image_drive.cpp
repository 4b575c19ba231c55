/*
 * Serves an NRG image or a cdrdao TOC file as a Drive through libcdio. The constructor does the
 * work that can fail: it checks the path, opens the image from its own folder and reads the table
 * of contents once. After that Poll repeats the same report, and Read fetches sectors, turning
 * unreadable ones into silence and swapping bytes where the image needs it.
 */
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/cd/cdio_messages.h"
#include "platform/cd/cdio_toc.h"
#include "platform/cd/image_drive.h"
#include "platform/cd/nero_footer.h"
#include "platform/handles/cdio_handles.h"
#include "platform/handles/fd_handle.h"

namespace tornello {

namespace {

// libcdio opens the files a TOC names relative to the working folder, so the image is opened
// from its own folder. The folder is the process's: one opening at a time.
std::mutex& FolderMutex() {
  static std::mutex mutex;
  return mutex;
}

CdioHandle OpenInFolder(const std::filesystem::path& image, driver_id_t driver) {
  std::lock_guard lock(FolderMutex());
  // The current folder is held as a descriptor, so fchdir can return to it without its path. If it
  // cannot be opened, the folder is not changed at all.
  const UniqueFd here(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::filesystem::path folder = image.parent_path();
  if (!here || (!folder.empty() && ::chdir(folder.c_str()) != 0)) return nullptr;
  CdioHandle cdio(cdio_open(image.filename().c_str(), driver));
  // Failing to return counts as a failed opening, and the handle closes the image again.
  if (::fchdir(here.Get()) != 0) return nullptr;
  return cdio;
}

class CdioImageDrive final : public Drive {
 public:
  explicit CdioImageDrive(const std::filesystem::path& image) : name_(image.string()) {
    std::error_code error;
    if (!std::filesystem::exists(image, error)) throw Fault("No such file or directory");
    if (std::filesystem::is_directory(image, error)) throw Fault("is a folder, not a disc image");
    // The extension alone picks the driver, in any letter case; whatever is not .nrg is taken for
    // a cdrdao TOC.
    const bool nero = AsciiToLower(image.extension().string()) == ".nrg";
    if (nero) {
      if (const auto fault = NeroImageFault(image)) throw Fault(*fault);
    }
    // cdrdao's raw audio files hold their samples most significant byte first.
    swap_ = !nero;
    // Must exist before the image is opened, or libcdio's explanation would be dropped.
    CdioMessages messages;
    cdio_ = OpenInFolder(image, nero ? DRIVER_NRG : DRIVER_CDRDAO);
    if (!cdio_) {
      const std::string why = messages.Last();
      throw Fault(why.empty() ? std::string(nero ? "not a readable NRG image"
                                                 : "not a readable cdrdao TOC file")
                              : why);
    }
    try {
      // ReadCdioToc knows no file name, so its fault is rethrown below with the image's name in
      // front.
      toc_ = std::make_shared<const DiscToc>(ReadCdioToc(cdio_.get()));
    } catch (const std::invalid_argument& fault) {
      throw Fault(fault.what());
    }
  }

  int PollIntervalMs() const override { return 0; }
  DriveReport Poll() override { return {DriveState::Ready, toc_}; }

  // Addresses count the lead-in, as the TOC's do. The buffer must hold count * kSamplesPerFrame
  // samples; a read fault raises no exception.
  void Read(std::int32_t address, int count, std::int16_t* samples) override {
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
    if (swap_) {
      for (int i = 0; i < count * kSamplesPerFrame; ++i) {
        // Going through the unsigned type keeps sign bits out of the shift: 0x80FF becomes 0xFF80.
        const auto value = static_cast<std::uint16_t>(samples[i]);
        samples[i] = static_cast<std::int16_t>((value >> 8) | (value << 8));
      }
    }
  }

 private:
  std::runtime_error Fault(const std::string& what) const {
    return std::runtime_error(name_ + ": " + what);
  }

  std::string name_;
  bool swap_ = false;
  CdioHandle cdio_;
  std::shared_ptr<const DiscToc> toc_;
};

}  // namespace

std::unique_ptr<Drive> OpenCdioImage(const std::filesystem::path& image) {
  return std::make_unique<CdioImageDrive>(image);
}

}  // namespace tornello
