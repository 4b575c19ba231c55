// A picture being drawn in true colour, with a note per pixel of how it may be mapped to the
// palette: dithered freely, kept exactly, or left as the key colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tornello::artwork {

struct Color {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

enum class Role : std::uint8_t {
  kFree,   // any palette colour near it, dithered with its free neighbours
  kExact,  // exactly this colour, which the palette must hold
  kKey,    // the picture's key colour: transparent where the picture is drawn
};

struct Art {
  Art(std::string name, int width, int height, Color fill, Role fillRole);

  std::string name;
  int width;
  int height;
  std::vector<Color> pixels;  // row 0 at the top
  std::vector<Role> roles;

  Color& At(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Color At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  Role RoleAt(int x, int y) const { return roles[static_cast<std::size_t>(y) * width + x]; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }

  void Set(int x, int y, Color c, Role role);
  void SetExact(int x, int y, Color c) { Set(x, y, c, Role::kExact); }
  // Inclusive bounds, as the layout tables give them.
  void FillExact(int x0, int y0, int x1, int y1, Color c);
};

}  // namespace tornello::artwork
