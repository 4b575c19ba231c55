/*
 * Chooses the back end for a disc argument. An empty one opens the default device, a device node
 * opens that device, and the rest are taken for images, told apart by extension in any case.
 * NamesDrive and OpenDrive share IsDevice, so they judge an argument alike.
 */
#include "platform/cd/open_drive.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include "platform/ascii_case.h"
#include "platform/cd/device/device_drive.h"
#include "platform/cd/image/image_drive.h"
#include "platform/file_fault.h"

namespace tornello {

namespace {

std::string LowerExtension(const std::filesystem::path& path) {
  return AsciiToLower(path.extension().string());
}

bool IsDevice(const std::string& disc) {
  struct stat info {};
  if (stat(disc.c_str(), &info) == 0) return S_ISBLK(info.st_mode) || S_ISCHR(info.st_mode);
  // Reached when stat fails: an absent /dev/ path still counts as a drive, not as an image of
  // unknown kind.
  return disc.rfind("/dev/", 0) == 0;
}

}  // namespace

bool NamesDrive(const std::string& disc) { return disc.empty() || IsDevice(disc); }

std::unique_ptr<Drive> OpenDrive(const std::string& disc) {
  if (disc.empty()) return OpenDefaultDevice();
  if (IsDevice(disc)) return OpenDevice(disc);
  const std::filesystem::path path(disc);
  const std::string extension = LowerExtension(path);
  if (extension == ".cue") return OpenCueSheet(path);
  if (extension == ".toc") return OpenTocFile(path);
  if (extension == ".nrg") return OpenNrgImage(path);
  std::error_code error;
  // Existence only chooses between the two messages.
  if (!std::filesystem::exists(path, error)) throw FileFault(disc, "No such file or directory");
  throw FileFault(disc, "not a CD drive or a disc image (.cue, .toc or .nrg)");
}

}  // namespace tornello
