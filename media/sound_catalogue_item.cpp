/*
 * Plays one catalogue sound through the device shared by its list. A looped sound runs on the
 * item's own voice, while any other sounds through duplicates kept in the list's copies_, a pool
 * shared by the list's items. A lost voice leads to a restore of the device.
 */
#include <algorithm>
#include <chrono>
#include <exception>
#include <stdexcept>
#include <thread>

#include "media/sound_catalogue.h"

namespace tornello {

TWaveCollectionItem::TWaveCollectionItem(TDXWaveList& list, std::string name, bool looped,
                                         WaveData wave)
    : list_(list), name_(std::move(name)), looped_(looped), wave_(std::move(wave)) {}

void TWaveCollectionItem::Load(SoundDevice& device) {
  voice_.reset();
  try {
    voice_ = device.CreateVoice(wave_);
  } catch (const std::exception&) {
    // A sound the device cannot take stays silent; the next Play asks for it again.
    return;
  }
  // A new voice takes over the volume kept in volume_, which may have been set while there was no
  // voice.
  voice_->SetVolume(volume_);
}

void TWaveCollectionItem::Check(VoiceResult result) {
  if (result == VoiceResult::Lost) list_.device_.Restore();
}

void TWaveCollectionItem::Play(bool waitForEnd) {
  SoundDevice& device = list_.device_;
  if (!device.Initialized()) return;
  if (looped_) {
    if (voice_ != nullptr) Check(voice_->Play(true));
    return;
  }
  if (voice_ == nullptr || voice_->IsLost()) device.Restore();
  // Restoring may still leave the item without a voice, so it is tested again before copying.
  if (voice_ == nullptr) return;
  std::unique_ptr<SoundVoice> copy = NewCopy();
  if (copy == nullptr) return;
  if (const VoiceResult started = copy->Play(false); started != VoiceResult::Done) {
    // The failed copy is released before Check may restore the device.
    copy.reset();
    Check(started);
    return;
  }
  if (!waitForEnd) {
    list_.copies_.push_back(std::move(copy));
    return;
  }
  while (copy->IsPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

std::unique_ptr<SoundVoice> TWaveCollectionItem::NewCopy() {
  auto& copies = list_.copies_;
  // New copies are appended, so the first is the oldest and gives way at the limit.
  if (copies.size() >= TDXWaveList::kMaxCopies) copies.erase(copies.begin());
  for (;;) {
    try {
      return voice_->Duplicate();
    } catch (const std::runtime_error&) {
      // The device holds no more: the oldest copy, most likely over already, makes room.
      if (copies.empty()) return nullptr;
      copies.erase(copies.begin());
    }
  }
}

void TWaveCollectionItem::Stop() {
  if (!list_.device_.Initialized() || voice_ == nullptr) return;
  Check(voice_->Pause());
}

void TWaveCollectionItem::SetVolume(int hundredthsOfDb) {
  // Out-of-range values are clamped, 500 to 0 for instance, and kept for Load even without a
  // device.
  volume_ = std::clamp(hundredthsOfDb, -10000, 0);
  if (!list_.device_.Initialized() || voice_ == nullptr) return;
  Check(voice_->SetVolume(volume_));
}

}  // namespace tornello
