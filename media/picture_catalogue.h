// The picture catalogue: the named pictures every frame is made of, the 256-colour table built
// from them, and their loading at the display's set-up and after every loss of its surfaces.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/picture_catalogue_item.h"
#include "media/pictures.h"
#include "platform/color_table.h"

namespace tornello {

class TDXImageList : public PictureList {
 public:
  // Any list of items, in catalogue order; throws std::runtime_error when two names are equal
  // without regard to letter case or when a picture's pixels do not match its size.
  explicit TDXImageList(std::vector<TPictureCollectionItem> items);
  // The program's fifteen pictures, decoded from the files embedded in the executable.
  static TDXImageList FromEmbeddedAssets();

  // Letter case is ignored; throws std::runtime_error naming the picture when there is none.
  TPictureCollectionItem& FindPicture(std::string_view name) override;

  std::span<TPictureCollectionItem> Items() { return items_; }
  std::span<const TPictureCollectionItem> Items() const { return items_; }

  // Fills the colour table from the pictures in catalogue order; until then it is all zero.
  void BuildColorTable();
  const tornello::ColorTable& ColorTable() const { return colorTable_; }

  // The display is set up: every item becomes initialised.
  void DisplayInitialized();
  // The display's restore step: every item is discarded, then loaded again through
  // displayPalette, the palette in force on the display.
  void DisplayRestored(const tornello::ColorTable& displayPalette);
  // The display is shut down: the loaded copies are released, no item is initialised.
  void DisplayFinalized();
  // Draws onto target (the display's back surface) go into the display's frame list from now
  // on, and are drawn when the frame is composed.
  void ComposeOnto(const IndexedSurface& target, FrameComposition& composition);

 private:
  std::vector<TPictureCollectionItem> items_;
  // The items' names lowered, in their order: fifteen short names side by side, scanned with
  // fewer cold cache lines than a hash table's nodes take a look-up.
  std::vector<std::string> lowerNames_;
  tornello::ColorTable colorTable_{};
};

// The fifteen items of the program's catalogue, in their order, with their settings and no
// pictures.
std::vector<TPictureCollectionItem> CatalogueSettings();

// The embedded file that holds a picture: "LED Disk" is "LED_Disk.bmp".
std::string PictureFileName(std::string_view name);

}  // namespace tornello
