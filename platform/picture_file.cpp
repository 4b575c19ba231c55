/*
 * Decodes a BMP picture held in memory into an IndexedBitmap. SDL parses the file first;
 * ReadStoredFormat then reads the depth and colour count from the raw header, which SDL's surface
 * no longer shows. Pictures that SDL gives as 8-bit with a palette keep their indices and colours
 * through CopyIndexed, and others become RGB values through CopyTrueColour, so either pixels or
 * truePixels is filled. Failures are thrown as std::runtime_error.
 */
#include "platform/picture_file.h"

#include <climits>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/byte_order.h"
#include "platform/handles/sdl_handles.h"

namespace tornello {
namespace {

// Call it straight after the SDL call that failed, before another one can replace the error text.
[[noreturn]] void Fail(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

// SDL widens 1- and 4-bit pictures to one byte per pixel and fills the rest of their palette
// with white, so the file's own depth and colour count are read from its header (which SDL has
// already accepted as whole).
struct StoredFormat {
  int bitsPerPixel;
  int colorCount;
};

StoredFormat ReadStoredFormat(std::span<const std::byte> file) {
  constexpr std::size_t kInfoHeader = 14;
  // A header size of 12 marks the old core header, which has its bit depth at file offset 24
  // instead of 28 and no colour count.
  const bool core = ReadLittleEndian(file, kInfoHeader, 4) == 12;
  const int bits = static_cast<int>(ReadLittleEndian(file, kInfoHeader + (core ? 10 : 14), 2));
  const auto used = static_cast<unsigned>(core ? 0 : ReadLittleEndian(file, kInfoHeader + 32, 4));
  const int all = bits <= 8 ? 1 << bits : 0;
  // A count of 0 or one too large means the full palette: at 4 bits, 10 gives 10, while 0 or 300
  // gives 16. Above 8 bits the result is 0.
  return {bits, used > 0 && used < static_cast<unsigned>(all) ? static_cast<int>(used) : all};
}

void CopyIndexed(const SDL_Surface& surface, int colorCount, IndexedBitmap& bitmap) {
  const SDL_Palette& palette = *surface.format->palette;
  // Stops at the file's own count, so the white entries SDL adds are not copied.
  for (int i = 0; i < palette.ncolors && i < colorCount; ++i) {
    const SDL_Color& c = palette.colors[i];
    bitmap.colors[i] = Rgb(c.r, c.g, c.b);
  }
  bitmap.pixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    // SDL may pad its rows, for example 5 pixels in a pitch of 8, while the bitmap's rows are
    // packed; hence a copy per row.
    const auto* row = static_cast<const std::uint8_t*>(surface.pixels) + y * surface.pitch;
    std::memcpy(bitmap.pixels.data() + static_cast<std::size_t>(y) * bitmap.width, row,
                bitmap.width);
  }
}

void CopyTrueColour(SDL_Surface& surface, IndexedBitmap& bitmap) {
  SdlSurface converted(SDL_ConvertSurfaceFormat(&surface, SDL_PIXELFORMAT_RGB888, 0));
  if (!converted) Fail("cannot convert the BMP picture's pixels");
  bitmap.truePixels.resize(static_cast<std::size_t>(bitmap.width) * bitmap.height);
  for (int y = 0; y < bitmap.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(
        static_cast<const std::uint8_t*>(converted->pixels) + y * converted->pitch);
    for (int x = 0; x < bitmap.width; ++x) {
      // RGB888 holds a pixel in 32 bits as 0x00RRGGBB: 0x00112233 gives red 0x11, green 0x22 and
      // blue 0x33.
      const std::uint32_t p = row[x];
      bitmap.truePixels[static_cast<std::size_t>(y) * bitmap.width + x] =
          Rgb(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
              static_cast<std::uint8_t>(p));
    }
  }
}

}  // namespace

IndexedBitmap DecodeBmp(std::span<const std::byte> file) {
  // SDL takes the size as an int, so a larger file has to be refused before the cast.
  if (file.size() > static_cast<std::size_t>(INT_MAX)) {
    throw std::runtime_error("BMP picture too large: " + std::to_string(file.size()) + " bytes");
  }
  SdlRwops source(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())));
  if (!source) Fail("cannot read the BMP picture");
  // The 0 leaves the source open for its handle to close; a 1 would have it closed twice.
  SdlSurface surface(SDL_LoadBMP_RW(source.get(), 0));
  if (!surface) Fail("not a readable BMP picture");

  IndexedBitmap bitmap;
  bitmap.width = surface->w;
  bitmap.height = surface->h;
  const StoredFormat stored = ReadStoredFormat(file);
  bitmap.bitsPerPixel = stored.bitsPerPixel;
  // CopyIndexed takes one byte per pixel, so a palette alone is not enough; the surface must be
  // 8-bit too.
  if (surface->format->palette != nullptr && surface->format->BitsPerPixel == 8) {
    CopyIndexed(*surface, stored.colorCount, bitmap);
  } else {
    CopyTrueColour(*surface, bitmap);
  }
  return bitmap;
}

}  // namespace tornello
