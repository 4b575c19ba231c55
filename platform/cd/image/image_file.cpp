/*
 * Screens the files of a disc image before they are used and reads their text or first bytes.
 * CheckImageFile turns away what is no readable regular file, and ReadImageText calls it before
 * opening, then limits size and content. SoundSignature judges bytes its caller has already read.
 */
#include "platform/cd/image/image_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "platform/file_fault.h"

namespace tornello {

namespace {

// Nothing that big is a cue sheet or a TOC file; the limit keeps garbage from being parsed.
constexpr std::size_t kMaxTextBytes = 1 << 20;

std::runtime_error Fault(const std::filesystem::path& path, const std::string& what) {
  return FileFault(path.string(), what);
}

}  // namespace

void CheckImageFile(const std::filesystem::path& path, std::string_view kind) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested ahead of error, which may be set as well for a missing file, so that the message is the
  // same either way.
  if (status.type() == std::filesystem::file_type::not_found)
    throw Fault(path, "No such file or directory");
  if (error) throw Fault(path, error.message());
  if (status.type() == std::filesystem::file_type::directory)
    throw Fault(path, "is a folder, not " + std::string(kind));
  if (status.type() != std::filesystem::file_type::regular)
    throw Fault(path, "is not a regular file");
  if (::access(path.c_str(), R_OK) != 0) throw Fault(path, std::strerror(errno));
}

std::string ReadImageText(const std::filesystem::path& path, std::string_view kind) {
  CheckImageFile(path, kind);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Fault(path, std::strerror(errno));
  // One byte more than the limit: if that byte gets filled, the file is too large, and no more of
  // it need be read.
  std::string text(kMaxTextBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // Reaching the end of a shorter file sets the fail and end bits but not the bad bit, so only a
  // real read error throws here.
  if (in.bad()) throw Fault(path, std::strerror(errno));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxTextBytes) throw Fault(path, "too large to be " + std::string(kind));
  if (text.find('\0') != std::string::npos)
    throw Fault(path, "not " + std::string(kind) + " (it holds binary data)");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

std::optional<std::string_view> SoundSignature(std::string_view start) {
  static constexpr std::pair<std::string_view, std::string_view> kSignatures[] = {
      {"fLaC", "FLAC"}, {"RIFF", "WAVE"}, {"RF64", "WAVE"},
      {"FORM", "AIFF"}, {"OggS", "Ogg"},  {"ID3", "MP3"}};
  for (const auto& [signature, format] : kSignatures) {
    // A start shorter than the signature gives a shorter substr, which simply does not match.
    if (start.substr(0, signature.size()) == signature) return format;
  }
  return std::nullopt;
}

std::string ReadFileStart(const std::filesystem::path& path, std::size_t count) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  return bytes;
}

}  // namespace tornello
