/*
 * Keeps the named sounds and the copies playing from them, and follows the sound device's events:
 * restoring loads a voice for each sound, finalizing drops copies and voices but keeps the items,
 * so they can be loaded again.
 */
#include "media/sound_catalogue.h"

#include <stdexcept>

#include "platform/ascii_case.h"

namespace tornello {

TDXWaveList::TDXWaveList(SoundDevice& device, std::vector<Entry> entries) : device_(device) {
  for (Entry& entry : entries) {
    for (const auto& item : items_) {
      if (EqualIgnoringAsciiCase(item->Name(), entry.name)) {
        throw std::runtime_error("sound catalogue: two sounds named \"" + entry.name + "\"");
      }
    }
    items_.push_back(std::make_unique<TWaveCollectionItem>(*this, std::move(entry.name),
                                                           entry.looped, std::move(entry.wave)));
  }
  // Registered last, so a duplicate name that throws above leaves no listener behind; the
  // destructor does not run for a constructor that throws.
  device_.AddListener(*this);
}

TDXWaveList::~TDXWaveList() {
  device_.RemoveListener(*this);
  SoundDeviceFinalize();
}

TWaveCollectionItem& TDXWaveList::FindSound(std::string_view name) {
  for (const auto& item : items_) {
    if (EqualIgnoringAsciiCase(item->Name(), name)) return *item;
  }
  throw std::runtime_error("sound catalogue: there is no sound named \"" + std::string(name) +
                           "\"");
}

void TDXWaveList::Housekeep() {
  // Going backwards, an erase shifts only copies already checked, and the test before the
  // decrement copes with an empty list.
  for (std::size_t i = copies_.size(); i-- > 0;) {
    if (!copies_[i]->IsPlaying()) copies_.erase(copies_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TDXWaveList::SoundDeviceInitialize() {
  // Voices are made when the sounds are loaded; start from a clean slate.
  SoundDeviceFinalize();
}

void TDXWaveList::SoundDeviceRestore() {
  for (const auto& item : items_) item->Load(device_);
}

void TDXWaveList::SoundDeviceFinalize() {
  copies_.clear();
  for (const auto& item : items_) item->Release();
}

}  // namespace tornello
