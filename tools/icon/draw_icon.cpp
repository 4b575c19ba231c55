// Writes the program's icon as an icon-theme tree: OUTPUT_DIR/<N>x<N>/apps/tornello.png for
// each SIZE given (in pixels) and OUTPUT_DIR/scalable/apps/tornello.svg. The same input always
// gives the same bytes, so the build output can be compared and cached.
// draw_icon --pixels FILE SIZE writes the icon at SIZE as bare pixels for the program to carry:
// SIZE x SIZE, rows top down, each pixel the bytes blue, green, red, alpha, not premultiplied.
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/icon/turntable_icon.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLargestSize = 4096;
constexpr int kScalableSize = 256;  // the SVG's nominal size in pixels
constexpr const char* kIconName = "tornello";

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// Cairo objects keep their first error, so one check after a run of calls catches a failure in an
// earlier one. The file serves only to name the target in the message.
void Check(cairo_status_t status, const fs::path& file) {
  if (status != CAIRO_STATUS_SUCCESS) {
    throw std::runtime_error("cannot write " + file.string() + ": " +
                             cairo_status_to_string(status));
  }
}

// The context's status has to be read here, before it is destroyed on return.
void Draw(cairo_surface_t* surface, int size, const fs::path& file) {
  Context cr(cairo_create(surface));
  tornello::icon::DrawTurntableIcon(cr.get(), size);
  Check(cairo_status(cr.get()), file);
}

// Also creates the folder, so the path can be written to at once: root "out" with "48x48" and
// ".png" gives out/48x48/apps/tornello.png.
fs::path IconFile(const fs::path& root, const std::string& sizeDir, const char* extension) {
  const fs::path dir = root / sizeDir / "apps";
  fs::create_directories(dir);
  return dir / (std::string(kIconName) + extension);
}

void WritePng(const fs::path& root, int size) {
  const std::string side = std::to_string(size);
  const fs::path file = IconFile(root, side + "x" + side, ".png");
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  Check(cairo_surface_status(surface.get()), file);
  Draw(surface.get(), size, file);
  cairo_surface_flush(surface.get());
  Check(cairo_surface_write_to_png(surface.get(), file.c_str()), file);
}

void WriteSvg(const fs::path& root) {
  const fs::path file = IconFile(root, "scalable", ".svg");
  // Cairo writes to the file through this surface, so its folder must exist by now, which IconFile
  // sees to.
  Surface surface(cairo_svg_surface_create(file.c_str(), kScalableSize, kScalableSize));
  Check(cairo_surface_status(surface.get()), file);
  // The version has to be set before anything is drawn.
  cairo_svg_surface_restrict_to_version(surface.get(), CAIRO_SVG_VERSION_1_1);
  Draw(surface.get(), kScalableSize, file);
  // Finishing writes out the rest of the document. Leaving that to the destructor would let a
  // write error go unnoticed, since the status could no longer be read.
  cairo_surface_finish(surface.get());
  Check(cairo_surface_status(surface.get()), file);
}

void WritePixels(const fs::path& file, int size) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size));
  Check(cairo_surface_status(surface.get()), file);
  Draw(surface.get(), size, file);
  // Completes pending drawing, which is required before the pixels are read directly from memory.
  cairo_surface_flush(surface.get());
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Rows are stepped by cairo's own stride, which may be larger than size * 4; the output is
  // packed without gaps.
  const int stride = cairo_image_surface_get_stride(surface.get());
  std::string bytes;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Cairo keeps native-endian 32-bit words with the colour premultiplied by alpha.
      std::uint32_t word;
      std::memcpy(&word, data + y * stride + x * 4, 4);
      const std::uint32_t alpha = word >> 24;
      // Blue sits in the lowest byte, then green, then red, and taking them by shift gives the
      // same output order on machines of either byte order.
      for (int shift : {0, 8, 16}) {
        const std::uint32_t c = word >> shift & 0xFF;
        // Divides the alpha back out, rounding to nearest: a stored 64 at alpha 128 becomes (16320
        // + 64) / 128 = 128. A premultiplied colour is no larger than its alpha, so the result
        // fits a byte. Fully transparent pixels become 0, which also avoids dividing by zero.
        bytes += static_cast<char>(alpha == 0 ? 0 : (c * 255 + alpha / 2) / alpha);
      }
      bytes += static_cast<char>(alpha);
    }
  }
  std::ofstream out(file, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

int ParseSize(const std::string& text) {
  std::size_t used = 0;
  int size = 0;
  try {
    size = std::stoi(text, &used);
  } catch (const std::logic_error&) {
    used = 0;
  }
  // used tells how much of the text was a number, so "48px" stops at 2 of 4 characters and is
  // refused. Text that stoi rejects, even an empty string, leaves size at 0 and fails the range
  // test.
  if (used != text.size() || size < 1 || size > kLargestSize) {
    throw std::invalid_argument("not an icon size from 1 to " + std::to_string(kLargestSize) +
                                ": " + text);
  }
  return size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (std::string(argv[1]) == "--pixels" && argc != 4)) {
    std::fprintf(stderr, "usage: draw_icon OUTPUT_DIR SIZE... | draw_icon --pixels FILE SIZE\n");
    return 2;
  }
  try {
    if (std::string(argv[1]) == "--pixels") {
      WritePixels(argv[2], ParseSize(argv[3]));
      return 0;
    }
    // All sizes are parsed before anything is written, so one bad size leaves no half-made icon
    // tree.
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) sizes.push_back(ParseSize(argv[i]));
    const fs::path root = argv[1];
    for (int size : sizes) WritePng(root, size);
    WriteSvg(root);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "draw_icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
