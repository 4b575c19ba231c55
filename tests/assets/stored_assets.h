// Reads the committed asset files byte by byte, so the tests check the stored form itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/color_table.h"

namespace tornello::test {

std::vector<std::uint8_t> ReadBytes(const std::string& path);

// The committed assets folder, and a picture's file there ("LED Disk" -> ".../LED_Disk.bmp").
std::string AssetPath(const std::string& fileName);
std::string PicturePath(const std::string& name);

std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at);
std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at);

// An 8-bit BMP as stored: the header fields the program relies on, the colour entries and the
// pixels (row 0 at the top). Parsing checks only what it needs to read the pixels; the tests
// check the fields.
struct StoredBmp {
  std::uint32_t fileSizeField = 0;
  std::uint32_t pixelOffset = 0;
  std::uint32_t infoSize = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: bottom row first
  std::uint16_t planes = 0;
  std::uint16_t bitsPerPixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t colorsUsed = 0;
  std::size_t fileSize = 0;
  ColorTable colors{};
  std::vector<std::uint8_t> pixels;

  std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  RgbQuad ColorAt(int x, int y) const { return colors[At(x, y)]; }
};

// Throws std::runtime_error when the bytes are too short to be read as an 8-bit BMP.
StoredBmp ParseBmp(const std::vector<std::uint8_t>& bytes);
StoredBmp LoadPicture(const std::string& name);

struct StoredWave {
  std::string riff, wave, fmtId, dataId;
  std::uint32_t riffSize = 0;
  std::uint32_t fmtSize = 0;
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t samplesPerSecond = 0;
  std::uint32_t bytesPerSecond = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
  std::uint32_t dataSize = 0;
  std::size_t fileSize = 0;
  std::vector<std::int16_t> samples;  // interleaved

  int Sample(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }
  std::size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// Reads a file laid out as RIFF, "fmt " of 16 bytes, "data"; throws when too short.
StoredWave ParseWave(const std::vector<std::uint8_t>& bytes);

// The pictures in catalogue order, as the player names them.
const std::vector<std::string>& CatalogueNames();

}  // namespace tornello::test
