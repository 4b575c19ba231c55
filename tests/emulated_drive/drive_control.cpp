/*
 * Keeps the drive's settings as a map from key to values and writes the map out as a fresh control
 * file after each change, moved into place by a rename. The constructor writes the file before it
 * sets the environment variable, so the drive finds its settings from the first call on. The log
 * is read back from its beginning each time, less the lines counted by the last mark.
 */
#include "tests/emulated_drive/drive_control.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tornello::test {

DriveControl::DriveControl(const std::filesystem::path& folder, std::string device)
    : control_(folder / "drive"), device_(std::move(device)) {
  keys_["device"] = {device_};
  Write();
  ::setenv("EMULATED_CD_DRIVE", control_.c_str(), 1);
}

DriveControl::~DriveControl() { ::unsetenv("EMULATED_CD_DRIVE"); }

void DriveControl::Set(const std::string& key, const std::string& value) {
  if (value.empty()) {
    keys_.erase(key);
  } else {
    keys_[key] = {value};
  }
  Write();
}

void DriveControl::AddRange(const std::string& key, int from, int to) {
  // Appends where Set() replaces, so ranges pile up until Set() clears the key with an empty
  // value.
  keys_[key].push_back(std::to_string(from) + " " + std::to_string(to));
  Write();
}

void DriveControl::Insert(const std::filesystem::path& cue) {
  keys_["disc"] = {cue.empty() ? "none" : cue.string()};
  keys_["tray"] = {"closed"};
  Write();
}

void DriveControl::Write() {
  const std::filesystem::path next = control_.string() + ".next";
  {
    std::ofstream out(next, std::ios::trunc);
    for (const auto& [key, values] : keys_)
      for (const std::string& value : values) out << key << ' ' << value << '\n';
    if (!out) throw std::runtime_error(next.string() + ": cannot write");
  }
  // Whole at once: the drive reads the file on every call.
  std::filesystem::rename(next, control_);
}

std::vector<std::string> DriveControl::Log() const {
  std::vector<std::string> lines;
  std::ifstream in(control_.string() + ".log");
  std::string line;
  std::size_t n = 0;
  while (std::getline(in, line))
    if (n++ >= mark_) lines.push_back(line);
  return lines;
}

// Log() already leaves out the marked lines: with 10 marked and 4 new, the mark becomes 14.
void DriveControl::MarkLog() { mark_ += Log().size(); }

std::vector<std::string> DriveControl::LogWith(const std::string& text) const {
  std::vector<std::string> found;
  for (const std::string& line : Log())
    if (line.find(text) != std::string::npos) found.push_back(line);
  return found;
}

}  // namespace tornello::test
