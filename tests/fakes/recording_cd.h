// An in-memory CD device that records every query and command as text and answers each query
// in the time format set last, from answers the test gives per format. A query in a format
// the test gave no answer for (or before any format was set) answers kUnanswered.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/cd_audio.h"
#include "tests/fakes/call_log.h"

namespace tornello::test {

constexpr std::uint32_t Msf(int minute, int second, int frame) {
  return static_cast<std::uint32_t>(minute | second << 8 | frame << 16);
}
constexpr std::uint32_t Tmsf(int track, int minute, int second, int frame) {
  return static_cast<std::uint32_t>(track | minute << 8 | second << 16 | frame << 24);
}

class RecordingCd final : public CdAudio {
 public:
  static constexpr std::uint32_t kUnanswered = 0xEEEEEEEE;

  explicit RecordingCd(CallLog& log) : log_(log) {}

  // Answers.
  CdMode mode = CdMode::Stopped;
  std::map<TimeFormat, std::uint32_t> position;
  std::map<TimeFormat, std::uint32_t> start;
  std::map<TimeFormat, std::uint32_t> length;
  std::map<std::pair<TimeFormat, int>, std::uint32_t> trackLength;
  // The call of this name ("Position", "Mode", ...) throws.
  std::string failing;

  CdMode Mode() override {
    Record("Mode");
    return mode;
  }
  void SetTimeFormat(TimeFormat format) override {
    Record(std::string("SetTimeFormat(") + FormatName(format) + ")");
    format_ = format;
  }
  std::uint32_t Position() override {
    Record("Position");
    return Answer(position);
  }
  std::uint32_t StartPosition() override {
    Record("StartPosition");
    return Answer(start);
  }
  std::uint32_t Length() override {
    Record("Length");
    return Answer(length);
  }
  std::uint32_t TrackLength(int track) override {
    Record("TrackLength(" + std::to_string(track) + ")");
    if (!format_) return kUnanswered;
    const auto found = trackLength.find({*format_, track});
    return found == trackLength.end() ? kUnanswered : found->second;
  }
  void Play() override { Record("Play"); }
  void Stop() override { Record("Stop"); }
  void Rewind() override { Record("Rewind"); }
  void Next() override { Record("Next"); }
  void Previous() override { Record("Previous"); }
  void SetNoWait() override { Record("SetNoWait"); }

  static const char* FormatName(TimeFormat format) {
    switch (format) {
      case TimeFormat::Milliseconds:
        return "ms";
      case TimeFormat::Msf:
        return "msf";
      case TimeFormat::Tmsf:
        return "tmsf";
    }
    return "?";
  }

 private:
  void Record(const std::string& call) {
    const std::string name = call.substr(0, call.find('('));
    if (name == failing) throw std::runtime_error("CD device: " + name + " failed");
    log_.Add("cd." + call);
  }
  std::uint32_t Answer(const std::map<TimeFormat, std::uint32_t>& answers) const {
    if (!format_) return kUnanswered;
    const auto found = answers.find(*format_);
    return found == answers.end() ? kUnanswered : found->second;
  }

  CallLog& log_;
  std::optional<TimeFormat> format_;
};

}  // namespace tornello::test
