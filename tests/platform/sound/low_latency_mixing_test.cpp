#include "platform/sound/low_latency_mixing.h"

#include <AL/alc.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/sound/dx_sound.h"

namespace tornello {
namespace {

// Sets up the default device on OpenAL's null back end with the user's configuration file, if
// any, and exits with the refresh rate the output runs at, or 1 when the device failed or
// ALSOFT_CONF was not left as it was.
[[noreturn]] void ExitWithRefresh(const char* userConfiguration) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  std::string path;
  if (userConfiguration != nullptr) {
    char name[] = "/tmp/tornello-alsoft-XXXXXX";
    const int file = mkstemp(name);
    if (file < 0 || write(file, userConfiguration, std::string(userConfiguration).size()) < 0) {
      std::exit(1);
    }
    close(file);
    path = name;
    setenv("ALSOFT_CONF", name, 1);
  } else {
    unsetenv("ALSOFT_CONF");
  }
  TDXSound sound;
  sound.OnInitialize = [](TDXSound& sender) { sender.SetPrimaryFormat(WaveFormat{}); };
  sound.Initialize();
  const char* after = std::getenv("ALSOFT_CONF");
  const bool restored = path.empty() ? after == nullptr : after != nullptr && path == after;
  ALCint refresh = 1;
  if (sound.Initialized() && restored) {
    alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_REFRESH, 1, &refresh);
  }
  if (!path.empty()) std::remove(path.c_str());
  std::exit(refresh);
}

// OpenAL Soft reads its configuration once per process: each case runs in a fresh one.
TEST(LowLatencyMixing, ShortPeriodsUnlessTheUsersOwnConfigurationSaysOtherwise) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // OpenAL Soft's own period is 1024 frames at 44.1 kHz: 512 at 22,050 per second, 43 a second.
  constexpr int kShort = 22050 / 128;
  constexpr int kUsual = 22050 / 512;
  EXPECT_EXIT(ExitWithRefresh(nullptr), testing::ExitedWithCode(kShort), "");
  EXPECT_EXIT(ExitWithRefresh("period_size = 1024\n"), testing::ExitedWithCode(kUsual), "");
  EXPECT_EXIT(ExitWithRefresh("periods = 4\n"), testing::ExitedWithCode(kShort), "");
}

}  // namespace
}  // namespace tornello
