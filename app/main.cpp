#include <iostream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_link.h"
#include "app/main_form.h"
#include "app/real_components.h"
#include "app/version.h"
#include "platform/desktop/sound_identity.h"
#include "platform/lookup/title_cache.h"

namespace tornello {
namespace {

// While the frame timer runs the desktop hears of changes after each tick; this timer covers
// the times it stands still, without waking the program more than twice a second. Early enough
// to ride on a frame tick whenever those run.
constexpr int kDesktopIntervalMs = 500;
constexpr int kDesktopEarlyMs = 150;
constexpr const char* kIconName = "tornello";

// MusicBrainz (or TORNELLO_MUSICBRAINZ_URL), the user's cache, the User-Agent MusicBrainz asks
// for: the program, its version and a way to reach its maintainers.
LookupSettings ProgramLookupSettings() {
  LookupSettings settings;
  settings.baseUrl = LookupBaseUrl();
  settings.cacheFolder = DefaultCacheFolder();
  settings.userAgent =
      std::string("Ovirel-Tornello/") + TORNELLO_VERSION + " ( " + TORNELLO_CONTACT + " )";
  return settings;
}

int Run(const CommandLine& line) {
  IdentifySoundStreams(TMainForm::kCaption, kIconName);
  // The player's random generator is seeded once, before anything else starts.
  SeededRandom random = SeededRandom::FromTimeOfDay();
  SteadyClock clock;
  TApplication application(TMainForm::kCaption, clock);
  RealComponents components(application, clock, line.disc, line.windowed);
  TMainForm form(
      components, random, [&] { application.Terminate(); },
      [&](const std::string& message) { application.ShowError(message); });
  DesktopLink* desktopLink = nullptr;
  components.OnTimer = [&](int lag) {
    form.DXTimerTimer(lag);
    if (desktopLink != nullptr) desktopLink->Update();
  };
  try {
    form.Create();
  } catch (const std::exception& e) {
    application.ShowError(e.what());
    return 1;
  }
  if (!application.VideoError().empty()) {
    application.ShowError("cannot start the display: " + application.VideoError());
    return 1;
  }
  DesktopLink desktop(application, components.Display(), components.Cd(), form.Player().State(),
                      line.lookup ? std::optional(ProgramLookupSettings()) : std::nullopt);
  desktopLink = &desktop;
  // The desktop hears of changes also while the program is inactive.
  TDXTimer desktopTimer(clock, kDesktopIntervalMs);
  desktopTimer.SetActive(true);
  application.AddTimer(
      desktopTimer, [&](int) { desktop.Update(); }, kDesktopEarlyMs);
  application.Run(form, components.Display());
  return 0;
}

}  // namespace
}  // namespace tornello

int main(int argc, char** argv) {
  using tornello::CommandLine;
  const CommandLine line =
      tornello::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.action) {
    case CommandLine::Action::Help:
      std::cout << tornello::UsageText();
      return 0;
    case CommandLine::Action::Version:
      std::cout << "tornello " << TORNELLO_VERSION << '\n';
      return 0;
    case CommandLine::Action::Usage:
      std::cerr << tornello::UsageText();
      return 2;
    case CommandLine::Action::Run:
      break;
  }
  try {
    return tornello::Run(line);
  } catch (const std::exception& e) {
    std::cerr << "tornello: " << e.what() << '\n';
    return 1;
  }
}
