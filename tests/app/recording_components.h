// Form components that record every call the shell makes, in one shared log.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "app/form_components.h"

namespace tornello {

using CallLog = std::vector<std::string>;

class LoggingCd final : public CdAudio {
 public:
  explicit LoggingCd(CallLog& log) : log_(log) {}
  CdMode mode = CdMode::Stopped;

  CdMode Mode() override { return Log("cd.mode"), mode; }
  void SetTimeFormat(TimeFormat) override { Log("cd.format"); }
  std::uint32_t Position() override { return Log("cd.position"), 0; }
  std::uint32_t TrackPosition(int) override { return Log("cd.trackposition"), 0; }
  std::uint32_t Length() override { return Log("cd.length"), 0; }
  std::uint32_t TrackLength(int) override { return Log("cd.tracklength"), 0; }
  int Tracks() override { return Log("cd.tracks"), 0; }
  void Play() override { Log("cd.play"); }
  void PlayFrom(std::uint32_t) override { Log("cd.playfrom"); }
  void Stop() override { Log("cd.stop"); }
  void Rewind() override { Log("cd.rewind"); }
  void Seek(std::uint32_t) override { Log("cd.seek"); }
  void Next() override { Log("cd.next"); }
  void Previous() override { Log("cd.previous"); }
  void SetNoWait() override { Log("cd.nowait"); }

 private:
  void Log(const char* call) { log_.push_back(call); }
  CallLog& log_;
};

class LoggingDisplay final : public DisplayComponent {
 public:
  explicit LoggingDisplay(CallLog& log) : log_(log) {}
  bool failInitialize = false;

  void SetColorTables(const ColorTable& table) override {
    log_.push_back("display.tables");
    current_ = table;
  }
  const ColorTable& CurrentColorTable() const override { return current_; }
  void ApplyColorTable() override { log_.push_back("display.apply"); }
  void Initialize() override {
    log_.push_back("display.initialize");
    if (failInitialize)
      throw std::runtime_error("ディスプレイモードを変更できません (640x480 8bit)");
  }
  bool CanDraw() override { return false; }
  IndexedSurface& Surface() override { return surface_; }
  void TextOut(int, int, std::string_view) override {}
  void Present() override { log_.push_back("display.present"); }

 private:
  CallLog& log_;
  ColorTable current_{};
  IndexedSurface surface_{640, 480};
};

class LoggingSounds final : public SoundList {
 public:
  explicit LoggingSounds(CallLog& log) : log_(log) {}

  Sound& FindSound(std::string_view name) override {
    sound_.name = std::string(name);
    return sound_;
  }

 private:
  struct Named final : Sound {
    explicit Named(CallLog& log) : log(log) {}
    void Play(bool wait) override { log.push_back("sound.play " + name + (wait ? " wait" : "")); }
    void Stop() override { log.push_back("sound.stop " + name); }
    void SetVolume(int v) override { log.push_back("sound.volume " + name + std::to_string(v)); }
    CallLog& log;
    std::string name;
  };
  CallLog& log_;
  Named sound_{log_};
};

class NoPictures final : public PictureList {
 public:
  Picture& FindPicture(std::string_view name) override {
    throw std::runtime_error("no picture " + std::string(name));
  }
};

class RecordingComponents final : public FormComponents {
 public:
  CallLog log;
  LoggingCd cd{log};
  LoggingDisplay display{log};
  LoggingSounds sounds{log};
  NoPictures pictures;
  ColorTable table{};
  bool failCdOpen = false;
  bool failColorTable = false;
  PcmFormat soundFormat{0, 0, 0};

  DisplayComponent& DXDraw() override { return display; }
  CdAudio& CDPlay() override { return cd; }
  PictureList& ImageList() override { return pictures; }
  SoundList& WaveList() override { return sounds; }

  void OpenCd() override {
    log.push_back("cd.open");
    if (failCdOpen) throw std::runtime_error("no CD drive");
  }
  void StartTimer() override { log.push_back("timer.start"); }
  void InitializeSound(const std::function<void()>& onInitialize) override {
    log.push_back("sound.open");
    onInitialize();
    log.push_back("sound.load");
  }
  void SetSoundFormat(const PcmFormat& format) override {
    log.push_back("sound.format");
    soundFormat = format;
  }
  ColorTable BuildColorTable() override {
    log.push_back("images.colortable");
    if (failColorTable) throw std::runtime_error("colour table failed");
    return table;
  }
  void SetActive(bool active) override { log.push_back(active ? "active" : "inactive"); }
};

}  // namespace tornello
