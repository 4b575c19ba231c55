#include "media/picture_catalogue_item.h"

#include <array>
#include <stdexcept>

#include "media/picture_catalogue_rotated.h"

namespace tornello {

void TPictureCollectionItem::CheckPicture() const {
  if (Picture.width < 0 || Picture.height < 0) {
    throw std::runtime_error("picture \"" + Name + "\" has a negative size");
  }
  const std::size_t area = static_cast<std::size_t>(Picture.width) * Picture.height;
  const std::size_t count = Picture.IsIndexed() ? Picture.pixels.size() : Picture.truePixels.size();
  if (count != area) {
    throw std::runtime_error("picture \"" + Name + "\" holds " + std::to_string(count) +
                             " pixels for its " + std::to_string(Picture.width) + " x " +
                             std::to_string(Picture.height));
  }
}

void TPictureCollectionItem::Discard() {
  loaded_ = IndexedSurface(0, 0);
  patterns_.clear();
}

void TPictureCollectionItem::Load(NearestColorMatcher& matcher) {
  Discard();
  keyIndex_ = matcher.Nearest(TransparentColor);
  if (!HasBitmap()) return;
  CheckPicture();

  IndexedSurface copy(Picture.width, Picture.height);
  const std::size_t area = Picture.IsIndexed() ? Picture.pixels.size() : Picture.truePixels.size();
  std::uint8_t* out = copy.Row(0);
  if (Picture.IsIndexed()) {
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
  if (const PatternRect* rect = FindPattern(patternIndex)) {
    CopyPattern(dest, x, y, loaded_, *rect, DrawKey());
  }
}

void TPictureCollectionItem::DrawRotated(IndexedSurface& dest, int x, int y, int width, int height,
                                         int patternIndex, double centerX, double centerY,
                                         int angle) {
  if (const PatternRect* rect = FindPattern(patternIndex)) {
    DrawRotatedPattern(dest, loaded_, *rect, {x, y, width, height, centerX, centerY, angle},
                       DrawKey());
  }
}

}  // namespace tornello
