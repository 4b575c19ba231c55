// The test's side of the emulated CD drive: writes the control file that the preloaded drive
// reads on every call, and reads back the log of what was asked of the drive.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tornello::test {

class DriveControl {
 public:
  // Emulates `device` for this process from now on, with the control file in `folder`; the
  // drive starts closed and empty.
  explicit DriveControl(const std::filesystem::path& folder, std::string device = "/dev/sr0");
  ~DriveControl();
  DriveControl(const DriveControl&) = delete;
  DriveControl& operator=(const DriveControl&) = delete;

  const std::string& Device() const { return device_; }
  // Sets one key (see the drive's list); an empty value removes it.
  void Set(const std::string& key, const std::string& value);
  // Adds a sector range for a key that may repeat (unreadable, flaky).
  void AddRange(const std::string& key, int from, int to);
  // Puts a disc (its cue sheet) in and closes the tray; none: an empty drive.
  void Insert(const std::filesystem::path& cue);
  void OpenTray() { Set("tray", "open"); }

  // The log, one request a line, from the start or from the mark set last.
  std::vector<std::string> Log() const;
  void MarkLog();
  // The lines of the log since the mark that contain `text`.
  std::vector<std::string> LogWith(const std::string& text) const;

 private:
  void Write();

  std::filesystem::path control_;
  std::string device_;
  std::map<std::string, std::vector<std::string>> keys_;
  std::size_t mark_ = 0;
};

}  // namespace tornello::test
