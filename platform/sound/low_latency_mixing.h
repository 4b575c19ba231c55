// Short mixing periods for OpenAL Soft's playback devices, which take their buffering only from
// OpenAL Soft's configuration and ignore the refresh rate a context asks for.
#pragma once

#include <optional>
#include <string>

namespace tornello {

// While one exists, OpenAL Soft reads its configuration from memory: short periods first, then
// whatever file ALSOFT_CONF named before, so that a user's own settings still win. OpenAL Soft
// reads its configuration once, at the process's first call to it, which must fall inside this
// object's life; the environment is as before afterwards.
class LowLatencyMixing {
 public:
  LowLatencyMixing();
  ~LowLatencyMixing();
  LowLatencyMixing(const LowLatencyMixing&) = delete;
  LowLatencyMixing& operator=(const LowLatencyMixing&) = delete;

 private:
  int file_ = -1;
  std::optional<std::string> previous_;
};

}  // namespace tornello
