/*
 * Lays out an indexed picture and its colour table as BMP bytes in memory, then saves them in one
 * step.
 */
#include "tools/artwork/bmp_file.h"

#include "tools/artwork/byte_writer.h"

namespace tornello::artwork {

void WriteBmp(const std::string& path, const IndexedPicture& picture, const PlannedTable& table) {
  // 1078 bytes, which is also the offset of the first pixel row. The table must hold 256 entries
  // for that offset to be right.
  constexpr std::uint32_t kHeaders = 14 + 40 + 256 * 4;
  // BMP rows are padded to a multiple of 4 bytes: a width of 38 gives 40, while 616 stays 616.
  const std::uint32_t stride = (static_cast<std::uint32_t>(picture.width) + 3) & ~3u;
  const std::uint32_t imageBytes = stride * static_cast<std::uint32_t>(picture.height);
  ByteWriter out;
  out.Text("BM");
  out.U32(kHeaders + imageBytes);
  out.U32(0);
  out.U32(kHeaders);
  out.U32(40);
  out.U32(static_cast<std::uint32_t>(picture.width));
  out.U32(static_cast<std::uint32_t>(picture.height));  // positive: bottom row first
  out.U16(1);
  out.U16(8);
  out.U32(0);  // BI_RGB
  out.U32(imageBytes);
  out.U32(2835);  // 72 dots per inch
  out.U32(2835);
  out.U32(0);  // all 256 colours
  out.U32(0);
  for (const Color& c : table) {
    out.U8(c.b);
    out.U8(c.g);
    out.U8(c.r);
    out.U8(0);
  }
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      out.U8(picture.pixels[static_cast<std::size_t>(y) * picture.width + x]);
    }
    for (std::uint32_t pad = picture.width; pad < stride; ++pad) out.U8(0);
  }
  out.SaveTo(path);
}

}  // namespace tornello::artwork
