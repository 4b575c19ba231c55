// An 8-bit surface: one palette index (0..255) per pixel, rows from the top, x to the right.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace tornello {

// A rectangle of pixels: left and top inside, right and bottom just outside.
struct SurfaceRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  bool Empty() const { return right <= left || bottom <= top; }
  // Disjoint rectangles give an inverted result, not a normalised one: spans 0..4 and 6..8 give
  // left 6 and right 4. Empty() takes that as empty, and Overlaps relies on it.
  SurfaceRect Intersection(const SurfaceRect& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
  bool Overlaps(const SurfaceRect& o) const { return !Intersection(o).Empty(); }
  // The bounding box of both, gaps included. An empty operand still counts by its corners:
  // {0,0,0,0} with {5,5,8,8} gives {0,0,8,8}.
  SurfaceRect Union(const SurfaceRect& o) const {
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
  }
  friend bool operator==(const SurfaceRect&, const SurfaceRect&) = default;
};

class IndexedSurface {
 public:
  IndexedSurface(int width, int height) : width_(width), height_(height), pixels_(Area(), 0) {}

  int Width() const { return width_; }
  int Height() const { return height_; }
  SurfaceRect Bounds() const { return {0, 0, width_, height_}; }

  // Rows lie packed with no padding, so row 2 of a surface 10 wide starts at byte 20. y is not
  // checked; it must lie in 0..height-1.
  std::uint8_t* Row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const std::uint8_t* Row(int y) const {
    return pixels_.data() + static_cast<std::size_t>(y) * width_;
  }
  std::uint8_t At(int x, int y) const { return Row(y)[x]; }
  void Set(int x, int y, std::uint8_t index) { Row(y)[x] = index; }

  void Fill(std::uint8_t index) { pixels_.assign(Area(), index); }
  std::span<const std::uint8_t> Pixels() const { return pixels_; }

  friend bool operator==(const IndexedSurface&, const IndexedSurface&) = default;

 private:
  // A width or height of zero or less gives no pixels, since a negative value would otherwise turn
  // into a huge size.
  std::size_t Area() const {
    return width_ > 0 && height_ > 0 ? static_cast<std::size_t>(width_) * height_ : 0;
  }

  // Declared before pixels_, whose initialiser calls Area() and needs both sizes already set.
  int width_;
  int height_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace tornello
