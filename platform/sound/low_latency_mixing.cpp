#include "platform/sound/low_latency_mixing.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/handles/fd_handle.h"

namespace tornello {
namespace {

// About 6 ms a period and three of them: a click is mixed within one period and heard about
// 20 ms after it is played. OpenAL Soft counts the period in frames at the device's own rate and
// scales it to the context's, so 256 frames at 44.1 kHz become 128 at 22,050.
constexpr const char* kShortPeriods =
    "[general]\n"
    "period_size = 256\n"
    "periods = 3\n";

std::optional<std::string> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Later settings replace earlier ones: the user's come last, from the general section on.
std::string ConfigurationText(const std::optional<std::string>& userConfiguration) {
  std::string text = kShortPeriods;
  if (userConfiguration) text += "[general]\n" + *userConfiguration + "\n";
  return text;
}

}  // namespace

LowLatencyMixing::LowLatencyMixing() {
  if (const char* path = std::getenv("ALSOFT_CONF"); path != nullptr) previous_ = path;
  const std::string text =
      ConfigurationText(previous_ ? ReadFile(previous_->c_str()) : std::nullopt);
  file_ = memfd_create("tornello-openal-config", MFD_CLOEXEC);
  if (file_ < 0) return;
  if (!WriteAll(file_, text)) {
    close(file_);
    file_ = -1;
    return;
  }
  const std::string view = "/proc/self/fd/" + std::to_string(file_);
  setenv("ALSOFT_CONF", view.c_str(), 1);
}

LowLatencyMixing::~LowLatencyMixing() {
  if (file_ < 0) return;
  if (previous_) {
    setenv("ALSOFT_CONF", previous_->c_str(), 1);
  } else {
    unsetenv("ALSOFT_CONF");
  }
  close(file_);
}

}  // namespace tornello
