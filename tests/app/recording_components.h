// Form components that record every call the shell makes, in one shared log, on the same
// recording CD and sounds as the player's tests.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/form_components.h"
#include "tests/fakes/call_log.h"
#include "tests/fakes/recording_cd.h"
#include "tests/fakes/recording_sounds.h"

namespace tornello {

class LoggingDisplay final : public DisplayComponent {
 public:
  explicit LoggingDisplay(test::CallLog& log) : log_(log) {}

  void SetColorTables(const ColorTable& table) override {
    // Changing the tables and applying them are logged as separate events, so a test can check
    // their order.
    log_.Add("display.tables");
    current_ = table;
  }
  const ColorTable& CurrentColorTable() const override { return current_; }
  void ApplyColorTable() override { log_.Add("display.apply"); }
  void Initialize() override { log_.Add("display.initialize"); }
  bool CanDraw() override { return false; }
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int, int, std::string_view) override {}
  void Present() override { log_.Add("display.present"); }

 private:
  test::CallLog& log_;
  ColorTable current_{};
  IndexedSurface surface_{640, 480};
};

class NoPictures final : public PictureList {
 public:
  // Every lookup throws, so a test that unexpectedly reaches for a picture fails with its name.
  Picture& FindPicture(std::string_view name) override {
    throw std::runtime_error("no picture " + std::string(name));
  }
};

class RecordingComponents final : public FormComponents {
 public:
  // Declared first because members are built in declaration order, and the CD, display and sounds
  // below are constructed with this log.
  test::CallLog log;
  test::RecordingCd cd{log};
  LoggingDisplay display{log};
  test::RecordingSoundList sounds{log};
  NoPictures pictures;
  ColorTable table{};
  // The two flags make the matching call throw after it has been logged, so the log still shows
  // the attempt.
  bool failCdOpen = false;
  bool failColorTable = false;
  PcmFormat soundFormat{0, 0, 0};
  std::string changing;
  std::function<void()> changedThen;

  DisplayComponent& DXDraw() override { return display; }
  CdAudio& CDPlay() override { return cd; }
  PictureList& ImageList() override { return pictures; }
  SoundList& WaveList() override { return sounds; }

  void OpenCd() override {
    log.Add("cd.open");
    if (failCdOpen) throw std::runtime_error("no CD drive");
  }
  // Nothing opens here: the name and callback are only kept until Opened runs. A second request
  // before that replaces the first, though both stay in the log.
  void ChangeDisc(const std::string& disc, std::function<void()> changed) override {
    log.Add("cd.change " + disc);
    changing = disc;
    changedThen = std::move(changed);
  }
  // The disc asked for last has opened: the form hears of it, or, for a disc named "bad", of
  // the failure, as the real components tell it between the handlers.
  void Opened() {
    // Needs a pending ChangeDisc, because calling an empty std::function throws
    // std::bad_function_call.
    log.Add("cd.opened " + changing);
    // The callback is taken out before it runs, so a ChangeDisc made from inside it can store a
    // new one without losing it. It is also gone when the "bad" branch throws.
    const std::function<void()> changed = std::exchange(changedThen, nullptr);
    if (changing.find("bad") != std::string::npos) throw std::runtime_error(changing + ": no disc");
    changed();
  }
  void StartTimer() override { log.Add("timer.start"); }
  // The callback runs between the two log entries, so a format set from it is logged after
  // "sound.open" and before "sound.load".
  void InitializeSound(const std::function<void()>& onInitialize) override {
    log.Add("sound.open");
    onInitialize();
    log.Add("sound.load");
  }
  void SetSoundFormat(const PcmFormat& format) override {
    log.Add("sound.format");
    soundFormat = format;
  }
  // Returns whatever table the test has put in the member, which starts out all zero.
  ColorTable BuildColorTable() override {
    log.Add("images.colortable");
    if (failColorTable) throw std::runtime_error("colour table failed");
    return table;
  }
  void SetActive(bool active) override { log.Add(active ? "active" : "inactive"); }
};

}  // namespace tornello
