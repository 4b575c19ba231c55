/*
 * Turns a source picture into a copy in display-palette indices and draws patterns from it,
 * straight or rotated. Load must follow each change of palette, and nothing is drawn until the
 * item is also initialised. A draw onto a surface under composition is only recorded, with its
 * bounds, and comes back later through DrawClipped; other draws happen at once. Both ways share
 * DrawRotatedNow, which keeps the pixels of a rotation that repeats unchanged, so that a still
 * picture is not turned again each frame.
 */
#include "media/picture_catalogue_item.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace tornello {
namespace {

// The draws' numbers in a frame's list.
enum DrawKind { kPatternDraw, kRotatedDraw };

}  // namespace

void TPictureCollectionItem::CheckPicture() const {
  if (Picture.width < 0 || Picture.height < 0) {
    throw std::runtime_error("picture \"" + Name + "\" has a negative size");
  }
  // The cast comes before the product because a size such as 50000 x 50000, 2,500,000,000 pixels,
  // overflows an int. Negative sizes are refused first, since the cast would make them huge.
  const std::size_t area = static_cast<std::size_t>(Picture.width) * Picture.height;
  const std::size_t count = Picture.IsIndexed() ? Picture.pixels.size() : Picture.truePixels.size();
  if (count != area) {
    throw std::runtime_error("picture \"" + Name + "\" holds " + std::to_string(count) +
                             " pixels for its " + std::to_string(Picture.width) + " x " +
                             std::to_string(Picture.height));
  }
}

// Everything derived from the old pixels goes together, as SameTurn and ReachOf do not compare the
// picture itself. initialized_ stays, so that a restore can load again without a new set-up;
// Release clears it too.
void TPictureCollectionItem::Discard() {
  loaded_ = IndexedSurface(0, 0);
  patterns_.clear();
  turned_ = TurnedCopy{};
  reach_ = Reach{};
}

void TPictureCollectionItem::Load(NearestColorMatcher& matcher) {
  Discard();
  // The key goes through the same matcher as the pixels, so pixels of the key colour end up
  // holding keyIndex_.
  keyIndex_ = matcher.Nearest(TransparentColor);
  if (!HasBitmap()) return;
  CheckPicture();

  IndexedSurface copy(Picture.width, Picture.height);
  const std::size_t area = Picture.IsIndexed() ? Picture.pixels.size() : Picture.truePixels.size();
  // The pixels are written in one run from row 0 on, which relies on the rows lying end to end and
  // on CheckPicture having matched their count to the size.
  std::uint8_t* out = copy.Row(0);
  if (Picture.IsIndexed()) {
    // An indexed picture needs just 256 matches, however many pixels it has; a true-colour one
    // asks the matcher for each pixel.
    std::array<std::uint8_t, 256> toDisplay{};
    for (int i = 0; i < 256; ++i) toDisplay[i] = matcher.Nearest(Picture.colors[i]);
    for (std::size_t i = 0; i < area; ++i) out[i] = toDisplay[Picture.pixels[i]];
  } else {
    for (std::size_t i = 0; i < area; ++i) out[i] = matcher.Nearest(Picture.truePixels[i]);
  }
  loaded_ = std::move(copy);
  patterns_ = PatternGrid(Picture.width, Picture.height, PatternWidth, PatternHeight, SkipWidth,
                          SkipHeight);
}

void TPictureCollectionItem::Release() {
  Discard();
  initialized_ = false;
}

std::optional<std::uint8_t> TPictureCollectionItem::DrawKey() const {
  if (!Transparent) return std::nullopt;
  return keyIndex_;
}

const PatternRect* TPictureCollectionItem::FindPattern(int patternIndex) const {
  if (!initialized_ || patternIndex < 0 || patternIndex >= PatternCount()) return nullptr;
  return &patterns_[static_cast<std::size_t>(patternIndex)];
}

void TPictureCollectionItem::DrawPattern(IndexedSurface& dest, int x, int y, int patternIndex) {
  const PatternRect* rect = FindPattern(patternIndex);
  if (rect == nullptr) return;
  if (!Composed(dest)) {
    CopyPattern(dest, x, y, loaded_, *rect, DrawKey());
    return;
  }
  DrawParams params;
  // The slots are kind, pattern, x, y, and for a rotated draw also width, height, angle.
  // DrawClipped reads them by position, so the two must change together.
  params.values = {kPatternDraw, patternIndex, x, y};
  composition_->Add(PatternBounds(dest, x, y, *rect), *this, params);
}

void TPictureCollectionItem::DrawRotated(IndexedSurface& dest, int x, int y, int width, int height,
                                         int patternIndex, double centerX, double centerY,
                                         int angle) {
  const PatternRect* rect = FindPattern(patternIndex);
  if (rect == nullptr) return;
  const RotatedPlacement placement{x, y, width, height, centerX, centerY, angle};
  if (!Composed(dest)) {
    DrawRotatedNow(dest, patternIndex, placement, dest.Bounds());
    return;
  }
  DrawParams params;
  params.values = {kRotatedDraw, patternIndex, x, y, width, height, angle};
  params.fractions = {centerX, centerY};
  composition_->Add(
      RotatedBounds(dest, loaded_, *rect, placement, ReachOf(patternIndex, placement)), *this,
      params);
}

double TPictureCollectionItem::ReachOf(int patternIndex, const RotatedPlacement& placement) {
  // Position and angle are left out of the comparison, so a picture turning about a fixed centre
  // is measured once and not every frame.
  const Reach& r = reach_;
  if (r.patternIndex != patternIndex || r.width != placement.width ||
      r.height != placement.height || r.centerX != placement.centerX ||
      r.centerY != placement.centerY) {
    reach_ = {patternIndex,
              placement.width,
              placement.height,
              placement.centerX,
              placement.centerY,
              TurnedReach(loaded_, patterns_[static_cast<std::size_t>(patternIndex)], placement,
                          DrawKey())};
  }
  return reach_.reach;
}

void TPictureCollectionItem::DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                                         const DrawParams& params) {
  const auto& v = params.values;
  if (v[0] == kPatternDraw) {
    // The pattern is looked up again, not kept from the time of recording, because the picture may
    // have been discarded since.
    if (const PatternRect* rect = FindPattern(v[1])) {
      CopyPattern(surface, v[2], v[3], loaded_, *rect, DrawKey(), clip);
    }
    return;
  }
  DrawRotatedNow(surface, v[1],
                 {v[2], v[3], v[4], v[5], params.fractions[0], params.fractions[1], v[6]}, clip);
}

// The position and the surface's size count because the kept box is in surface coordinates and cut
// to that size. The clip does not: KeepTurn draws the whole rotation, so one copy serves every
// clip.
bool TPictureCollectionItem::SameTurn(int patternIndex, const RotatedPlacement& placement,
                                      const IndexedSurface& dest) const {
  const RotatedPlacement& p = turned_.placement;
  return turned_.patternIndex == patternIndex && p.x == placement.x && p.y == placement.y &&
         p.width == placement.width && p.height == placement.height &&
         p.centerX == placement.centerX && p.centerY == placement.centerY &&
         p.angle == placement.angle && turned_.destWidth == dest.Width() &&
         turned_.destHeight == dest.Height();
}

void TPictureCollectionItem::KeepTurn(const IndexedSurface& dest, const PatternRect& rect) {
  // Drawn twice, over all 0 and over all 255: a pixel the draw sets reads the same in both.
  IndexedSurface over0(dest.Width(), dest.Height());
  IndexedSurface over255(dest.Width(), dest.Height());
  over255.Fill(255);
  DrawRotatedPattern(over0, loaded_, rect, turned_.placement, DrawKey());
  DrawRotatedPattern(over255, loaded_, rect, turned_.placement, DrawKey());
  const SurfaceRect box = RotatedBounds(dest, loaded_, rect, turned_.placement);
  turned_.box = box;
  turned_.pixels.clear();
  turned_.drawn.clear();
  for (int y = box.top; y < box.bottom; ++y) {
    for (int x = box.left; x < box.right; ++x) {
      const std::uint8_t a = over0.At(x, y);
      turned_.pixels.push_back(a);
      // A pixel set to 7 reads 7 in both surfaces and gets 0xFF; one left alone reads 0 and 255
      // and gets 0. Pixels skipped for the key colour are therefore left out as well.
      turned_.drawn.push_back(a == over255.At(x, y) ? 0xFF : 0);
    }
  }
  turned_.kept = true;
}

void TPictureCollectionItem::DrawRotatedNow(IndexedSurface& dest, int patternIndex,
                                            const RotatedPlacement& placement,
                                            const SurfaceRect& clip) {
  const PatternRect* rect = FindPattern(patternIndex);
  if (rect == nullptr) return;
  if (!SameTurn(patternIndex, placement, dest)) {
    // The first draw of a rotation goes straight to the surface and only notes its placement. The
    // copy is made when the same rotation comes a second time, so a picture at a new angle each
    // frame never pays for one.
    turned_ = TurnedCopy{};
    turned_.patternIndex = patternIndex;
    turned_.placement = placement;
    turned_.destWidth = dest.Width();
    turned_.destHeight = dest.Height();
    DrawRotatedPattern(dest, loaded_, *rect, placement, DrawKey(), clip);
    return;
  }
  if (!turned_.kept) KeepTurn(dest, *rect);
  const SurfaceRect area = turned_.box.Intersection(clip).Intersection(dest.Bounds());
  const int boxWidth = turned_.box.right - turned_.box.left;
  for (int y = area.top; y < area.bottom; ++y) {
    // The kept rows are as wide as the box, not the clipped area. With a box 40 wide at left 100,
    // top 50, and an area starting at 110, row 53 begins at 3 * 40 + 10 = 130.
    const std::size_t from = static_cast<std::size_t>(y - turned_.box.top) * boxWidth +
                             static_cast<std::size_t>(area.left - turned_.box.left);
    const std::uint8_t* pixels = turned_.pixels.data() + from;
    const std::uint8_t* drawn = turned_.drawn.data() + from;
    std::uint8_t* out = dest.Row(y) + area.left;
    const int count = area.right - area.left;
    int i = 0;
    // Eight pixels at a time: the drawn mask is all ones or all zeros in each byte.
    for (; i + 8 <= count; i += 8) {
      // Where the mask byte is 0xFF the kept pixel replaces the surface's, and where it is 0 the
      // surface's stays. memcpy is used since the addresses need not be aligned for 64 bits.
      std::uint64_t p, d, o;
      std::memcpy(&p, pixels + i, 8);
      std::memcpy(&d, drawn + i, 8);
      std::memcpy(&o, out + i, 8);
      o = (p & d) | (o & ~d);
      std::memcpy(out + i, &o, 8);
    }
    // The pixels left over are done singly: of 21, two rounds of eight leave 5. Another round of
    // eight would run past the area.
    for (; i < count; ++i) {
      out[i] = static_cast<std::uint8_t>((pixels[i] & drawn[i]) | (out[i] & ~drawn[i]));
    }
  }
}

}  // namespace tornello
