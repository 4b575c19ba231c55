/*
 * Writes a colour table to disk by way of a temporary file: the text is built in memory, written
 * and closed under another name, and then renamed over the target. Whichever step fails, the
 * temporary file is removed and the old file stays.
 */
#include "app/palette_ctl.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdexcept>

#include "platform/handles/fd_handle.h"

namespace tornello {

namespace {

std::runtime_error CannotCreate(const std::string& fileName) {
  return std::runtime_error("ﾌｧｲﾙ " + fileName + " を作成できません");
}

// A new file beside the target, made with the target's usual permissions.
int CreateTemporary(const std::string& fileName, std::string& tempName) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempName = fileName + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(attempt);
    const int fd = open(tempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already in use leads to another try; any other error would meet the next name
    // too and is returned at once.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

std::string PaletteFileText(const ColorTable& table) {
  std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
  for (const RgbQuad& entry : table) {
    // The longest line, "255 255 255" with CR LF, takes 13 characters and the closing NUL.
    char line[16];
    std::snprintf(line, sizeof line, "%d %d %d\r\n", entry.red, entry.green, entry.blue);
    text += line;
  }
  return text;
}

void SavePaletteFile(ColorTable table, const std::string& fileName) {
  const std::string text = PaletteFileText(table);
  std::string tempName;
  UniqueFd fd(CreateTemporary(fileName, tempName));
  if (!fd) throw CannotCreate(fileName);
  const bool written = WriteAll(fd.Get(), text);
  // Closed by hand because a write error may show only now. Release gives up the descriptor, so
  // UniqueFd does not close it a second time.
  const bool closed = close(fd.Release()) == 0;
  if (!written || !closed) {
    unlink(tempName.c_str());
    throw std::runtime_error("ｽﾄﾘｰﾑへの書き込みｴﾗｰ");
  }
  if (rename(tempName.c_str(), fileName.c_str()) != 0) {
    unlink(tempName.c_str());
    throw CannotCreate(fileName);
  }
}

}  // namespace tornello
