/*
 * Keeps the named pictures and carries them through the display's life. FromEmbeddedAssets joins
 * each catalogue setting to its decoded file, and the constructor checks the items and lowers
 * their names for look-up. BuildColorTable reads the source pictures, so it needs no display.
 * Drawing needs DisplayInitialized and then DisplayRestored, which is repeated after a loss of
 * surfaces; DisplayFinalized undoes both.
 */
#include "media/picture_catalogue.h"

#include <algorithm>

#include <stdexcept>

#include "assets/embedded_assets.h"
#include "platform/ascii_case.h"
#include "platform/picture_file.h"

namespace tornello {
namespace {

TPictureCollectionItem Setting(const char* name, int patternWidth, int patternHeight,
                               bool transparent, RgbQuad key) {
  TPictureCollectionItem item;
  item.Name = name;
  item.PatternWidth = patternWidth;
  item.PatternHeight = patternHeight;
  item.Transparent = transparent;
  item.TransparentColor = key;
  return item;
}

}  // namespace

// The key colour matters to drawing only where the fourth argument is true: with false the item
// draws without a key, and its black pixels are copied like the rest.
std::vector<TPictureCollectionItem> CatalogueSettings() {
  constexpr RgbQuad kFuchsia = Rgb(255, 0, 255);
  constexpr RgbQuad kAqua = Rgb(0, 255, 255);
  constexpr RgbQuad kBlack = Rgb(0, 0, 0);
  // The order decides which colours reach the colour table first.
  return {
      Setting("NumberL", 24, 16, true, kFuchsia),
      Setting("NumberS", 16, 8, true, kFuchsia),
      Setting("Base", 0, 0, false, kBlack),
      Setting("Arm", 0, 0, true, kAqua),
      Setting("LP2", 0, 0, true, kAqua),
      Setting("LP3", 0, 0, true, kAqua),
      Setting("CloseBox", 0, 0, false, kBlack),
      Setting("LED Disk", 0, 0, false, kBlack),
      Setting("LED Total", 0, 0, true, kBlack),
      Setting("LED Remain", 0, 0, true, kBlack),
      Setting("LED NBar", 0, 0, true, kBlack),
      Setting("LED Jumping", 0, 0, true, kBlack),
      Setting("DownButton", 11, 29, false, kBlack),
      Setting("LPLabel0", 0, 0, true, kAqua),
      Setting("LPLabel1", 0, 0, true, kAqua),
  };
}

std::string PictureFileName(std::string_view name) {
  std::string file(name);
  for (char& ch : file) {
    if (ch == ' ') ch = '_';
  }
  return file + ".bmp";
}

TDXImageList::TDXImageList(std::vector<TPictureCollectionItem> items) : items_(std::move(items)) {
  // lowerNames_[i] belongs to items_[i], and FindPicture relies on that. Names are lowered only
  // here, so a later change to an item's Name does not change what it is found by.
  for (TPictureCollectionItem& item : items_) {
    item.CheckPicture();
    std::string lower = AsciiToLower(item.Name);
    if (std::find(lowerNames_.begin(), lowerNames_.end(), lower) != lowerNames_.end()) {
      throw std::runtime_error("two pictures are named \"" + item.Name + "\"");
    }
    lowerNames_.push_back(std::move(lower));
  }
}

TDXImageList TDXImageList::FromEmbeddedAssets() {
  std::vector<TPictureCollectionItem> items = CatalogueSettings();
  for (TPictureCollectionItem& item : items) {
    const std::string file = PictureFileName(item.Name);
    // A runtime_error from finding or decoding the file is thrown again with the picture's name in
    // front; no partly filled list is returned.
    try {
      item.Picture = DecodeBmp(EmbeddedFile(file));
    } catch (const std::runtime_error& error) {
      throw std::runtime_error("picture \"" + item.Name + "\" (" + file + "): " + error.what());
    }
  }
  return TDXImageList(std::move(items));
}

TPictureCollectionItem& TDXImageList::FindPicture(std::string_view name) {
  // Looked up some twenty times a frame: short names are lowered in place, not into a string.
  char lower[32];
  // A name of up to 32 characters, such as "LED Jumping" with 11, is lowered in the array; a
  // longer one goes into a string. wanted only views one of the two, so both must live until the
  // search ends.
  const bool fits = name.size() <= sizeof lower;
  if (fits) std::transform(name.begin(), name.end(), lower, [](char c) { return AsciiToLower(c); });
  const std::string longer = fits ? std::string() : AsciiToLower(name);
  const std::string_view wanted = fits ? std::string_view(lower, name.size()) : longer;
  const auto found = std::find(lowerNames_.begin(), lowerNames_.end(), wanted);
  if (found == lowerNames_.end()) {
    throw std::runtime_error("no picture named \"" + std::string(name) + "\"");
  }
  return items_[static_cast<std::size_t>(found - lowerNames_.begin())];
}

void TDXImageList::BuildColorTable() {
  ColorTableBuilder builder;
  for (const TPictureCollectionItem& item : items_) {
    if (!item.HasBitmap()) continue;
    builder.AddPicture(item.Picture);
    // Once all 256 entries are held, no later picture can add a colour.
    if (builder.Full()) break;
  }
  colorTable_ = builder.Table();
}

void TDXImageList::DisplayInitialized() {
  for (TPictureCollectionItem& item : items_) item.MarkInitialized();
}

void TDXImageList::DisplayRestored(const tornello::ColorTable& displayPalette) {
  // Everything goes first, so that a failure part-way leaves the rest empty, not stale.
  for (TPictureCollectionItem& item : items_) item.Discard();
  // One matcher serves the whole list, so a colour shared by several pictures is searched for
  // once. It is made anew on each call because its kept answers hold for one palette only.
  NearestColorMatcher matcher(displayPalette);
  for (TPictureCollectionItem& item : items_) item.Load(matcher);
}

void TDXImageList::DisplayFinalized() {
  for (TPictureCollectionItem& item : items_) item.Release();
}

void TDXImageList::ComposeOnto(const IndexedSurface& target, FrameComposition& composition) {
  for (TPictureCollectionItem& item : items_) item.ComposeOnto(&target, &composition);
}

}  // namespace tornello
