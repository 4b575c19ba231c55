// Titles from MusicBrainz for a pressed disc that names nothing itself: asked for when a disc
// in a drive, without CD-Text, is ready, and taken on the loop's thread while that disc stays.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/cd/disc/disc_toc.h"
#include "platform/lookup/disc_lookup.h"
#include "platform/video/application.h"

namespace tornello {

class TitleLookup {
 public:
  // onTitles runs on the loop's thread when titles have come for the disc in the drive. The
  // application must outlive the look-up.
  TitleLookup(TApplication& application, LookupSettings settings, std::function<void()> onTitles);

  // The disc as the desktop should see it: `toc` itself, or a copy with the titles found for
  // it. A new disc from a drive without titles of its own is looked up; called on the loop's
  // thread.
  std::shared_ptr<const DiscToc> Titled(const std::shared_ptr<const DiscToc>& toc, bool inDrive);

 private:
  void Take(std::uint64_t request, const DiscTitles& titles);

  TApplication& application_;
  std::function<void()> onTitles_;
  std::shared_ptr<const DiscToc> seen_;    // the disc Titled saw last
  std::uint64_t request_ = 0;              // the look-up asked for it; 0 for none
  std::shared_ptr<const DiscToc> titled_;  // seen_ with the titles found
  // Last: its thread ends before the rest goes.
  DiscLookup lookup_;
};

}  // namespace tornello
