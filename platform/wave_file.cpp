/*
 * Turns the bytes of a RIFF WAVE file into interleaved 16-bit samples, or throws with a message
 * that says what is wrong. DecodeWave first walks the chunks and only remembers where the format
 * and the data lie, so they may come in either order. ReadFormat then checks the format, and
 * ReadSamples relies on those checks when it divides by the block alignment and steps through the
 * data.
 */
#include "platform/wave_file.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/byte_order.h"

namespace tornello {
namespace {

// Our own reader rather than SDL's: SDL quietly accepts truncated sample data and decodes
// compressed formats, where a sound file that is not plain PCM should be refused by name.

constexpr std::uint16_t kPcmFormatTag = 1;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("WAVE file: " + what); }

// Callers make sure that the bytes from at onward exist; the same holds for Read32 and Tag.
std::uint16_t Read16(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(ReadLittleEndian(bytes, at, 2));
}

std::uint32_t Read32(std::span<const std::byte> bytes, std::size_t at) {
  return static_cast<std::uint32_t>(ReadLittleEndian(bytes, at, 4));
}

std::string Tag(std::span<const std::byte> bytes, std::size_t at) {
  std::string tag;
  for (std::size_t i = 0; i < 4; ++i) {
    const char c = static_cast<char>(bytes[at + i]);
    // Unprintable bytes become '?' so that a tag can be quoted in an error message. No tag looked
    // for here contains '?', so a damaged one cannot match by accident.
    tag += (c >= 0x20 && c < 0x7f) ? c : '?';
  }
  return tag;
}

struct Format {
  std::uint16_t tag = 0;
  int channels = 0;
  std::uint32_t samplesPerSecond = 0;
  int blockAlign = 0;
  int bitsPerSample = 0;
};

Format ReadFormat(std::span<const std::byte> chunk) {
  // Longer chunks are accepted and whatever follows the first 16 bytes is ignored. The byte rate
  // at offset 8 is not read either.
  if (chunk.size() < 16) Fail("\"fmt \" chunk of " + std::to_string(chunk.size()) + " bytes");
  Format format;
  format.tag = Read16(chunk, 0);
  format.channels = Read16(chunk, 2);
  format.samplesPerSecond = Read32(chunk, 4);
  format.blockAlign = Read16(chunk, 12);
  format.bitsPerSample = Read16(chunk, 14);
  if (format.tag != kPcmFormatTag) {
    Fail("format tag " + std::to_string(format.tag) + " is not PCM (1)");
  }
  if (format.channels != 1 && format.channels != 2) {
    Fail(std::to_string(format.channels) + " channels; only 1 or 2 are played");
  }
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
    Fail(std::to_string(format.bitsPerSample) + "-bit samples; only 8 or 16 bits are played");
  }
  // The upper bound also keeps the later conversion to int within range.
  if (format.samplesPerSecond == 0 || format.samplesPerSecond > 384000) {
    Fail(std::to_string(format.samplesPerSecond) + " samples per second");
  }
  // Stereo at 16 bits needs 2 * 16 / 8 = 4. With the checks above, only 1, 2 or 4 can pass, so the
  // alignment is never zero.
  if (format.blockAlign != format.channels * format.bitsPerSample / 8) {
    Fail("block alignment " + std::to_string(format.blockAlign) + " does not match " +
         std::to_string(format.channels) + " channels of " + std::to_string(format.bitsPerSample) +
         " bits");
  }
  return format;
}

std::vector<std::int16_t> ReadSamples(const Format& format, std::span<const std::byte> data) {
  // An empty chunk passes and gives no samples.
  if (data.size() % format.blockAlign != 0) {
    Fail("\"data\" chunk of " + std::to_string(data.size()) + " bytes is not a whole number of " +
         std::to_string(format.blockAlign) + "-byte frames");
  }
  std::vector<std::int16_t> samples;
  if (format.bitsPerSample == 8) {
    // 8-bit PCM is unsigned around 128; widened to the 16-bit range.
    samples.reserve(data.size());
    for (std::byte b : data) {
      // Byte 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      samples.push_back(static_cast<std::int16_t>((std::to_integer<int>(b) - 128) * 256));
    }
  } else {
    samples.reserve(data.size() / 2);
    // The alignment is 2 or 4 for 16-bit samples, so the size is even here and the last read stays
    // inside the data.
    for (std::size_t at = 0; at < data.size(); at += 2) {
      samples.push_back(static_cast<std::int16_t>(Read16(data, at)));
    }
  }
  return samples;
}

}  // namespace

WaveData DecodeWave(std::span<const std::byte> file) {
  // The size is tested first: the 12 bytes hold both tags and the RIFF size read below.
  if (file.size() < 12 || Tag(file, 0) != "RIFF") Fail("not a RIFF file");
  if (Tag(file, 8) != "WAVE") Fail("RIFF form type \"" + Tag(file, 8) + "\" is not WAVE");
  // Chunks run to the end of the RIFF chunk or of the file, whichever comes first.
  const std::size_t end = std::min<std::size_t>(file.size(), std::size_t{Read32(file, 4)} + 8);

  std::optional<std::span<const std::byte>> formatChunk;
  std::optional<std::span<const std::byte>> dataChunk;
  std::size_t at = 12;
  // A tail too short for a chunk header is ignored. The pad byte may carry at one past end, which
  // also stops the loop.
  while (at + 8 <= end) {
    const std::string tag = Tag(file, at);
    const std::size_t size = Read32(file, at + 4);
    const std::size_t body = at + 8;
    // The loop condition keeps body at or below end, so the subtraction cannot wrap, as adding an
    // untrusted size to body might.
    if (size > end - body) {
      Fail("\"" + tag + "\" chunk of " + std::to_string(size) + " bytes runs past the end (" +
           std::to_string(end - body) + " bytes left)");
    }
    const std::span<const std::byte> content = file.subspan(body, size);
    if (tag == "fmt " || tag == "data") {
      auto& slot = tag == "fmt " ? formatChunk : dataChunk;
      // A second chunk of either kind is refused, since nothing tells which one is meant.
      if (slot) Fail("more than one \"" + tag + "\" chunk");
      slot = content;
    }
    // Chunks start on even offsets: an odd-sized chunk is followed by a pad byte.
    at = body + size + (size % 2);
  }
  if (!formatChunk) Fail("no \"fmt \" chunk");
  if (!dataChunk) Fail("no \"data\" chunk");

  // Must come before ReadSamples, which does not check the format again.
  const Format format = ReadFormat(*formatChunk);
  WaveData wave;
  wave.channels = format.channels;
  wave.samplesPerSecond = static_cast<int>(format.samplesPerSecond);
  wave.bitsPerSample = format.bitsPerSample;
  wave.samples = ReadSamples(format, *dataChunk);
  return wave;
}

}  // namespace tornello
