/*
 * Picks the one disc a drop stands for. A single path is taken as it is unless it is a folder,
 * which is searched for images; several paths are sifted by name alone. Anything but exactly one
 * candidate ends in an exception whose text tells the user what was found.
 */
#include "app/dropped_disc.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "platform/cd/open_drive.h"
#include "platform/file_fault.h"

namespace tornello {

namespace {

constexpr const char* kKinds = "(.cue, .toc or .nrg)";

std::vector<std::string> DiscImagesIn(const std::filesystem::path& folder) {
  std::vector<std::string> images;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    // A folder named like an image, such as "rip.cue", does not count. Subfolders are not
    // searched.
    if (IsDiscImageName(entry.path()) && !entry.is_directory(error))
      images.push_back(entry.path().string());
  }
  std::sort(images.begin(), images.end());
  return images;
}

}  // namespace

std::string DroppedDisc(const std::vector<std::string>& paths) {
  if (paths.empty()) throw std::runtime_error("nothing was dropped");
  if (paths.size() == 1) {
    std::error_code error;
    // No check of the name here, so that a drive such as "/dev/sr0" passes too. A path that cannot
    // be examined also passes, and its fault shows when it is opened.
    if (!std::filesystem::is_directory(paths.front(), error)) return paths.front();
    std::error_code unreadable;
    // Opened only for its error: DiscImagesIn returns an empty list for a folder it cannot open,
    // which would be reported as one without images.
    const std::filesystem::directory_iterator entries(paths.front(), unreadable);
    if (unreadable) throw FileFault(paths.front(), unreadable.message());
    const std::vector<std::string> images = DiscImagesIn(paths.front());
    if (images.size() == 1) return images.front();
    if (images.empty())
      throw FileFault(paths.front(), std::string("the folder holds no disc image ") + kKinds);
    throw FileFault(paths.front(), "the folder holds " + std::to_string(images.size()) +
                                       " disc images; drop one of them");
  }
  std::vector<std::string> images;
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(images),
               [](const std::string& path) { return IsDiscImageName(path); });
  if (images.size() == 1) return images.front();
  const std::string dropped = std::to_string(paths.size()) + " files dropped";
  if (images.empty())
    throw std::runtime_error("none of the " + dropped + " is a disc image " + kKinds);
  throw std::runtime_error(std::to_string(images.size()) + " of the " + dropped +
                           " are disc images; drop one of them");
}

}  // namespace tornello
