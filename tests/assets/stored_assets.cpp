/*
 * Turns the committed asset files into plain structs that tests can inspect. A path is built under
 * the source folder, the file is read whole into bytes, and a parser picks fields from fixed
 * offsets through the little-endian readers, which throw instead of reading past the end. The
 * parsers copy most header fields unjudged and throw only when the pixels or samples could not be
 * read.
 */
#include "tests/assets/stored_assets.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace tornello::test {

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("cannot open " + path);
  // A default iterator marks the end of the stream. An empty file gives an empty vector, which
  // both parsers reject by size.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(file), {});
}

std::string AssetPath(const std::string& fileName) {
  return std::string(TORNELLO_SOURCE_DIR) + "/assets/" + fileName;
}

std::string PicturePath(const std::string& name) {
  std::string file = name;
  for (char& c : file) {
    if (c == ' ') c = '_';
  }
  return AssetPath(file + ".bmp");
}

std::uint16_t U16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 2 > b.size()) throw std::runtime_error("file too short");
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t U32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return U16At(b, at) | (static_cast<std::uint32_t>(U16At(b, at + 2)) << 16);
}

StoredBmp ParseBmp(const std::vector<std::uint8_t>& b) {
  // 54 bytes are the file header of 14 and the info header of 40; 1024 are 256 colours of four
  // bytes.
  if (b.size() < 54 + 1024 || b[0] != 'B' || b[1] != 'M') throw std::runtime_error("not a BMP");
  StoredBmp bmp;
  bmp.fileSize = b.size();
  bmp.fileSizeField = U32At(b, 2);
  bmp.pixelOffset = U32At(b, 10);
  bmp.infoSize = U32At(b, 14);
  bmp.width = static_cast<std::int32_t>(U32At(b, 18));
  bmp.height = static_cast<std::int32_t>(U32At(b, 22));
  bmp.planes = U16At(b, 26);
  bmp.bitsPerPixel = U16At(b, 28);
  bmp.compression = U32At(b, 30);
  bmp.colorsUsed = U32At(b, 46);
  // The table follows the info header, at byte 54 when infoSize is 40. The size comes from the
  // file, so at() checks each read.
  const std::size_t table = 14 + bmp.infoSize;
  for (int i = 0; i < 256; ++i) {
    const std::size_t at = table + 4 * i;
    bmp.colors[i] = RgbQuad{b.at(at), b.at(at + 1), b.at(at + 2), b.at(at + 3)};
  }
  if (bmp.width <= 0 || bmp.height <= 0) throw std::runtime_error("not a bottom-up BMP");
  // Stored rows are padded to a multiple of four bytes: a width of 5 takes 8.
  const std::size_t stride = (static_cast<std::size_t>(bmp.width) + 3) & ~std::size_t{3};
  if (bmp.pixelOffset + stride * bmp.height > b.size()) throw std::runtime_error("BMP too short");
  bmp.pixels.resize(static_cast<std::size_t>(bmp.width) * bmp.height);
  for (int y = 0; y < bmp.height; ++y) {
    // The file holds the bottom row first, so with 10 rows y = 0 reads the one 9 strides in.
    const std::size_t row = bmp.pixelOffset + stride * (bmp.height - 1 - y);
    for (int x = 0; x < bmp.width; ++x)
      bmp.pixels[static_cast<std::size_t>(y) * bmp.width + x] = b[row + x];
  }
  return bmp;
}

StoredBmp LoadPicture(const std::string& name) { return ParseBmp(ReadBytes(PicturePath(name))); }

StoredWave ParseWave(const std::vector<std::uint8_t>& b) {
  if (b.size() < 44) throw std::runtime_error("not a WAVE file");
  StoredWave w;
  w.fileSize = b.size();
  w.riff.assign(b.begin(), b.begin() + 4);
  w.riffSize = U32At(b, 4);
  w.wave.assign(b.begin() + 8, b.begin() + 12);
  w.fmtId.assign(b.begin() + 12, b.begin() + 16);
  w.fmtSize = U32At(b, 16);
  w.formatTag = U16At(b, 20);
  w.channels = U16At(b, 22);
  w.samplesPerSecond = U32At(b, 24);
  w.bytesPerSecond = U32At(b, 28);
  w.blockAlign = U16At(b, 32);
  w.bitsPerSample = U16At(b, 34);
  w.dataId.assign(b.begin() + 36, b.begin() + 40);
  w.dataSize = U32At(b, 40);
  // Widening before the sum keeps a huge dataSize from wrapping round in 32 bits.
  if (44 + static_cast<std::size_t>(w.dataSize) > b.size())
    throw std::runtime_error("data cut short");
  // An odd last byte is left out: a dataSize of 5 gives two samples.
  for (std::size_t at = 44; at + 1 < 44 + static_cast<std::size_t>(w.dataSize); at += 2) {
    // The cast restores the sign, so 0xFFFE becomes -2.
    w.samples.push_back(static_cast<std::int16_t>(U16At(b, at)));
  }
  return w;
}

const std::vector<std::string>& CatalogueNames() {
  static const std::vector<std::string> kNames = {
      "NumberL",  "NumberS",     "Base",       "Arm",       "LP2",
      "LP3",      "CloseBox",    "LED Disk",   "LED Total", "LED Remain",
      "LED NBar", "LED Jumping", "DownButton", "LPLabel0",  "LPLabel1"};
  return kNames;
}

}  // namespace tornello::test
