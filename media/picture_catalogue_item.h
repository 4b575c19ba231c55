// One picture of the catalogue: its fixed settings, and the copy converted to the display palette
// that it holds while the display is set up. Positions are destination pixels, pattern indices
// count from 0, angles are 1/256 of a turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "media/picture_catalogue_colors.h"
#include "media/picture_catalogue_patterns.h"
#include "media/picture_catalogue_rotated.h"
#include "media/pictures.h"
#include "platform/color_table.h"
#include "platform/frame_composition.h"
#include "platform/indexed_surface.h"
#include "platform/picture_file.h"

namespace tornello {

class TPictureCollectionItem : public tornello::Picture, public FrameDrawer {
 public:
  // Settings, fixed for the program's run.
  std::string Name;
  // Pattern size in pixels; 0 or less stands for the picture's own size.
  std::int32_t PatternHeight = 0;
  std::int32_t PatternWidth = 0;
  // The picture as stored; an empty one (no pixels) stays empty when loaded and draws nothing.
  IndexedBitmap Picture;
  // Both draws leave out the pixels of the key colour.
  bool Transparent = true;
  RgbQuad TransparentColor = Rgb(0, 0, 0);
  // Gaps between neighbouring patterns, in pixels.
  std::int32_t SkipWidth = 0;
  std::int32_t SkipHeight = 0;

  // Nothing happens unless the item is initialised and patternIndex is one of its patterns.
  // Draws onto the surface given to ComposeOnto go into its frame's list instead, to be drawn
  // when the frame is composed.
  void DrawPattern(IndexedSurface& dest, int x, int y, int patternIndex) override;
  void DrawRotated(IndexedSurface& dest, int x, int y, int width, int height, int patternIndex,
                   double centerX, double centerY, int angle) override;

  bool HasBitmap() const { return Picture.width > 0 && Picture.height > 0; }
  // Throws std::runtime_error naming the picture when its pixel count does not match its size.
  void CheckPicture() const;

  // Loaded state.
  bool Initialized() const { return initialized_; }
  // One display-palette index per pixel; 0 x 0 while nothing is loaded.
  const IndexedSurface& LoadedCopy() const { return loaded_; }
  const std::vector<PatternRect>& Patterns() const { return patterns_; }
  int PatternCount() const { return static_cast<int>(patterns_.size()); }
  // The display-palette index nearest to TransparentColor.
  std::uint8_t KeyIndex() const { return keyIndex_; }

  // The display's events.
  void MarkInitialized() { initialized_ = true; }
  // Drops the loaded copy and the patterns; the item stays initialised.
  void Discard();
  // A listed draw, made when its frame is composed.
  void DrawClipped(IndexedSurface& surface, const SurfaceRect& clip,
                   const DrawParams& params) override;
  // Draws onto target are listed in composition from now on; null for neither draws at once.
  void ComposeOnto(const IndexedSurface* target, FrameComposition* composition) {
    compositionTarget_ = target;
    composition_ = composition;
  }
  // Discards, then converts the picture through the display palette that matcher holds.
  void Load(NearestColorMatcher& matcher);
  // Discards and is no longer initialised.
  void Release();

 private:
  std::optional<std::uint8_t> DrawKey() const;
  const PatternRect* FindPattern(int patternIndex) const;
  bool Composed(const IndexedSurface& dest) const {
    return composition_ != nullptr && &dest == compositionTarget_;
  }
  void DrawRotatedNow(IndexedSurface& dest, int patternIndex, const RotatedPlacement& placement,
                      const SurfaceRect& clip);

  // The last turned draw, kept once it has been asked for twice running, as the tone arm is
  // while its angle stays: the pixels it sets within its box, and which of them it sets.
  struct TurnedCopy {
    int patternIndex = -1;
    RotatedPlacement placement;
    int destWidth = 0;
    int destHeight = 0;
    bool kept = false;
    SurfaceRect box;
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> drawn;
  };
  bool SameTurn(int patternIndex, const RotatedPlacement& placement,
                const IndexedSurface& dest) const;
  void KeepTurn(const IndexedSurface& dest, const PatternRect& rect);

  // How far the last turned pattern reaches at this size and turning point, whatever the angle.
  struct Reach {
    int patternIndex = -1;
    int width = 0;
    int height = 0;
    double centerX = 0;
    double centerY = 0;
    double reach = -1;
  };
  double ReachOf(int patternIndex, const RotatedPlacement& placement);

  IndexedSurface loaded_{0, 0};
  TurnedCopy turned_;
  Reach reach_;
  const IndexedSurface* compositionTarget_ = nullptr;
  FrameComposition* composition_ = nullptr;
  std::vector<PatternRect> patterns_;
  std::uint8_t keyIndex_ = 0;
  bool initialized_ = false;
};

}  // namespace tornello
