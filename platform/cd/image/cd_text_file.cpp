/*
 * Turns a CD-Text file into titles by reading it whole into memory and letting libcdio decode its
 * packs. ReadCdTextFile checks the path, reads a bounded number of bytes and passes them to Packs,
 * which settles by size alone whether a header must come off. Only bare packs reach the decoder,
 * and CdTextTitles then picks out the wanted tracks.
 */
#include "platform/cd/image/cd_text_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cd/cdio/cdio_titles.h"
#include "platform/cd/image/image_file.h"
#include "platform/file_fault.h"
#include "platform/handles/cdio_handles.h"

namespace tornello {

namespace {

constexpr std::size_t kPackBytes = 18;
constexpr std::size_t kHeaderBytes = 4;
// Eight blocks of 256 packs: all the CD-Text a disc can hold.
constexpr std::size_t kMaxPackBytes = 8 * 256 * kPackBytes;

std::runtime_error Fault(const std::filesystem::path& path, const std::string& what) {
  return FileFault(path.string(), what);
}

// The packs without the header: its first two bytes count the bytes after them, big-endian.
std::vector<std::uint8_t> Packs(const std::filesystem::path& path,
                                std::vector<std::uint8_t> bytes) {
  const std::size_t size = bytes.size();
  // A header leaves a remainder of 4, so the two forms cannot be confused: 36 bytes are two bare
  // packs, 40 are a header and two packs, whose count must be 38. An empty file falls through to
  // the throw.
  if (size % kPackBytes == 0 && size > 0) return bytes;
  if (size > kHeaderBytes && (size - kHeaderBytes) % kPackBytes == 0 &&
      (std::size_t{bytes[0]} << 8 | bytes[1]) == size - 2) {
    bytes.erase(bytes.begin(), bytes.begin() + kHeaderBytes);
    return bytes;
  }
  throw Fault(path, "not CD-Text (no whole number of text packs)");
}

}  // namespace

DiscTitles ReadCdTextFile(const std::filesystem::path& path, int firstTrack, int lastTrack) {
  CheckImageFile(path, "a CD-Text file");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Fault(path, std::strerror(errno));
  // One byte more than the largest file accepted (4 + 36864), so a filled buffer proves the file
  // too large without reading the rest.
  std::vector<std::uint8_t> bytes(kHeaderBytes + kMaxPackBytes + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets eofbit and failbit, which is the usual case; only badbit
  // means a failed read.
  if (in.bad()) throw Fault(path, std::strerror(errno));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  if (bytes.size() > kHeaderBytes + kMaxPackBytes) throw Fault(path, "too large to be CD-Text");
  std::vector<std::uint8_t> packs = Packs(path, std::move(bytes));
  const CdText text(cdtext_init());
  if (!text) throw Fault(path, "out of memory");
  if (cdtext_data_init(text.get(), packs.data(), packs.size()) != 0)
    throw Fault(path, "not CD-Text (its packs do not read)");
  return CdTextTitles(text.get(), firstTrack, lastTrack);
}

}  // namespace tornello
