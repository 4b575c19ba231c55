#include "tests/platform/lookup/musicbrainz_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace tornello::test {

MusicBrainzServer::MusicBrainzServer(std::filesystem::path folder) : folder_(std::move(folder)) {
  const std::string script = TORNELLO_SOURCE_DIR "/tests/platform/lookup/musicbrainz_server.py";
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe for the server");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    execlp("python3", "python3", script.c_str(), folder_.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The parent's write end must be closed, or read would never see the end of the pipe if the
  // child dies without a port.
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  if (pid_ < 0 || line.empty()) throw std::runtime_error("the server did not start");
  port_ = std::stoi(line);
}

void MusicBrainzServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Reaps the child, so it has ended when Stop returns; the -1 then makes the destructor's Stop do
  // nothing.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::vector<std::string> MusicBrainzServer::Requests() const {
  std::vector<std::string> lines;
  std::ifstream in(folder_ / "requests.log");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace tornello::test
