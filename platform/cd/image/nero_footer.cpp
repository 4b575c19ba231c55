/*
 * Checks the chunk list at the end of an NRG image and returns the first fault as text, or
 * nullopt. NeroImageFault reads the file's tail, NeroFooterFault finds in its last bytes where the
 * footer starts, and CheckChunks walks the chunks from there to END!. The track count found in a
 * cue or track chunk is carried along the walk, as the size of later chunks is measured against
 * it.
 */
#include "platform/cd/image/nero_footer.h"

#include <algorithm>
#include <fstream>

#include "platform/byte_order.h"
#include "platform/cd/disc/msf.h"

namespace tornello {

namespace {

// libcdio reads the whole footer into one buffer of at most this size.
constexpr std::uint64_t kMaxFooter = 4096;

// Packs the four letters as the file's big-endian bytes are read, so that ids compare as plain
// numbers.
std::uint32_t Id(const char (&name)[5]) {
  return static_cast<std::uint32_t>(ReadBigEndian(std::string_view(name, 4), 0, 4));
}

// Sets size to the bytes a sector takes in the given mode; returns false and leaves size alone for
// an unknown mode.
bool IsBlockSize(std::uint32_t mode, std::uint32_t& size) {
  switch (mode) {
    case 0:
    case 2:
      size = 2048;
      return true;
    case 3:
    case 6:
    case 0x20:
      size = 2336;
      return true;
    case 7:
      size = 2352;
      return true;
    default:
      return false;
  }
}

// `dataEnd`: where the footer begins, which ends the tracks' data.
std::optional<std::string> CheckChunks(std::string_view footer, std::uint64_t dataEnd) {
  std::uint32_t tracks = 0;
  bool mapped = false;
  std::size_t pos = 0;
  while (pos + 8 <= footer.size()) {
    const auto id = static_cast<std::uint32_t>(ReadBigEndian(footer, pos, 4));
    const std::uint64_t length = ReadBigEndian(footer, pos + 4, 4);
    // Looked at before the length test, so the length END! states plays no part. A list without
    // tracks is still a fault.
    if (id == Id("END!")) {
      if (tracks == 0) return "its footer lists no track";
      return std::nullopt;
    }
    // The length comes from four bytes but is held in 64 bits, so this sum cannot wrap round.
    if (pos + 8 + length > footer.size()) return "a footer chunk runs past the end of the file";
    const std::string_view data = footer.substr(pos + 8, length);
    if (id == Id("CUEX") || id == Id("CUES") || id == Id("ETNF") || id == Id("ETN2")) {
      // One chunk of these four kinds at most, so a second one cannot replace a track count that
      // other chunks were checked against.
      if (mapped) return "its footer lists the tracks twice";
      mapped = true;
    }
    if (id == Id("CUEX") || id == Id("CUES")) {
      if (length % 8 != 0 || length < 16) return "its cue chunk is damaged";
      const std::uint64_t entries = length / 8;
      if (id == Id("CUEX")) {
        // Pairs of entries after the lead-in pair: one pair a track.
        if (entries % 2 != 0 || static_cast<std::int32_t>(ReadBigEndian(data, 4, 4)) != -150)
          return "its cue chunk is damaged";
        for (std::size_t e = 2; e < entries; e += 2) {
          // The cast keeps a byte of 0x80 or more from turning negative in the shift, which would
          // pass the test.
          if ((static_cast<unsigned char>(data[e * 8 + 2]) >> 4) > 1 ||
              data[e * 8 + 1] == data[(e + 1) * 8 + 1])
            return "its cue chunk is damaged";
        }
        tracks = static_cast<std::uint32_t>((entries - 2) / 2);
      } else {
        // Here the first and last entries stand alone and the pairs lie between them: eight
        // entries pair as 1-2, 3-4 and 5-6, three tracks.
        for (std::size_t e = 1; e < entries - 1; e += 2) {
          if (data[e * 8 + 1] != data[(e + 1) * 8 + 1]) return "its cue chunk is damaged";
        }
        tracks = static_cast<std::uint32_t>((entries - 1) / 2);
      }
    } else if (id == Id("ETNF") || id == Id("ETN2")) {
      const std::uint64_t entry = id == Id("ETNF") ? 20 : 32;
      if (length == 0 || length % entry != 0) return "its track chunk is damaged";
      tracks = static_cast<std::uint32_t>(length / entry);
      const bool wide = id == Id("ETN2");
      for (std::uint64_t e = 0; e < tracks; ++e) {
        const std::size_t at = static_cast<std::size_t>(e * entry);
        std::uint32_t block = 0;
        if (!IsBlockSize(static_cast<std::uint32_t>(ReadBigEndian(data, at + (wide ? 16 : 8), 4)),
                         block))
          return "a track has an unknown mode";
        // Start and byte count are 8 bytes each in ETN2 and 4 in ETNF, which moves the mode from
        // offset 8 to 16.
        const int field = wide ? 8 : 4;
        const std::uint64_t start = ReadBigEndian(data, at, field);
        const std::uint64_t bytes = ReadBigEndian(data, at + field, field);
        // libcdio would read the footer, or nothing, as the track's sound.
        if (start > dataEnd || bytes > dataEnd - start)
          return "a track runs past the end of the image's data";
        if (wide) continue;
        const std::uint64_t lsn = ReadBigEndian(data, at + 12, 4);
        // The start has only 32 bits in this chunk, so the product is cut to 32 bits too. Sector
        // 1000 with blocks of 2352 bytes must start at 2352000.
        if (bytes % block != 0 || ((lsn * block) & 0xffffffffu) != start)
          return "a track's extent is damaged";
      }
    } else if (id == Id("DAOX") || id == Id("DAOI")) {
      const std::uint64_t entry = id == Id("DAOX") ? 42 : 30;
      // With ten tracks DAOX needs 22 + 42 * 10 = 442 bytes. Where no track has been counted yet,
      // room for one is still required.
      if (length < 22 + entry * std::max<std::uint32_t>(1, tracks))
        return "its disc-at-once chunk is damaged";
    } else if (id == Id("SINF") || id == Id("MTYP")) {
      if (length != 4) return "its session chunk is damaged";
    } else if (id == Id("CDTX")) {
      if (length % 18 != 0) return "its CD-TEXT chunk is damaged";
    } else if (id == Id("NERO") || id == Id("NER5")) {
      // These ids mark the file's closing bytes, which are part of the footer passed in: the walk
      // got there without meeting END!.
      return "its footer is damaged";
    }
    if (tracks > static_cast<std::uint32_t>(kMaxTracks)) return "it lists more than 99 tracks";
    pos += 8 + static_cast<std::size_t>(length);
  }
  return "its footer has no end";
}

}  // namespace

std::optional<std::string> NeroFooterFault(std::string_view tail, std::uint64_t fileSize) {
  if (tail.size() < 12 || fileSize < tail.size()) return "too short to be an NRG image";
  std::uint64_t footerStart;
  // NER5 stands 12 bytes from the end, before a 64-bit offset; NERO stands 8 from the end, before
  // a 32-bit one. The size test above keeps both reads inside the tail.
  if (ReadBigEndian(tail, tail.size() - 12, 4) == Id("NER5")) {
    footerStart = ReadBigEndian(tail, tail.size() - 8, 8);
  } else if (ReadBigEndian(tail, tail.size() - 8, 4) == Id("NERO")) {
    footerStart = ReadBigEndian(tail, tail.size() - 4, 4);
  } else {
    return "not an NRG image";
  }
  // The first test keeps the subtractions from wrapping below zero; the last makes sure the substr
  // below starts inside the tail.
  if (footerStart >= fileSize || fileSize - footerStart > kMaxFooter ||
      fileSize - footerStart > tail.size())
    return "its footer is damaged";
  return CheckChunks(tail.substr(tail.size() - (fileSize - footerStart)), footerStart);
}

std::optional<std::string> NeroImageFault(const std::filesystem::path& image) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(image, error);
  if (error) return error.message();
  std::ifstream in(image, std::ios::binary);
  if (!in) return "cannot be read";
  // A file smaller than 4108 bytes is read whole, from offset 0.
  const std::uint64_t tailSize = std::min<std::uint64_t>(size, kMaxFooter + 12);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  in.seekg(static_cast<std::streamoff>(size - tailSize));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  if (!in) return "cannot be read";
  return NeroFooterFault(tail, size);
}

}  // namespace tornello
