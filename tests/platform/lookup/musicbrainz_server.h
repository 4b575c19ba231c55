// The tests' stand-in for MusicBrainz (musicbrainz_server.py beside this file), run as a child
// process on 127.0.0.1 for as long as the object lives.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace tornello::test {

class MusicBrainzServer {
 public:
  // Serves the answers in `folder` (see the script); returns once it listens.
  explicit MusicBrainzServer(std::filesystem::path folder);
  ~MusicBrainzServer() { Stop(); }
  MusicBrainzServer(const MusicBrainzServer&) = delete;
  MusicBrainzServer& operator=(const MusicBrainzServer&) = delete;

  std::string BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // Ends the server; its port then refuses connections.
  void Stop();
  // One line per request so far: time, path, User-Agent.
  std::vector<std::string> Requests() const;

 private:
  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace tornello::test
