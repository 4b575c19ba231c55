/*
 * Serves a disc's contents, exchanging them for a copy with looked-up titles once those arrive.
 * Titled notices a new disc and asks; the answer is posted to the application's loop, where Take
 * stores the copy and calls onTitles_, after which Titled returns that copy.
 */
#include "app/title_lookup.h"

namespace tornello {

TitleLookup::TitleLookup(TApplication& application, LookupSettings settings,
                         std::function<void()> onTitles)
    : application_(application),
      onTitles_(std::move(onTitles)),
      lookup_(std::move(settings), [this](std::uint64_t request, const DiscTitles& titles) {
        application_.Post([this, request, titles] { Take(request, titles); });
      }) {}

std::shared_ptr<const DiscToc> TitleLookup::Titled(const std::shared_ptr<const DiscToc>& toc,
                                                   bool inDrive) {
  if (toc != seen_) {
    seen_ = toc;
    titled_.reset();
    // With request_ at 0, Take refuses an answer still on its way for the previous disc.
    request_ = 0;
    if (toc && inDrive && toc->Titles().Empty()) request_ = lookup_.Ask(*toc);
  }
  return titled_ ? titled_ : toc;
}

void TitleLookup::Take(std::uint64_t request, const DiscTitles& titles) {
  // An answer for a disc since taken out is dropped.
  if (titles.Empty() || request == 0 || request != request_ || !seen_) return;
  auto titled = std::make_shared<DiscToc>(*seen_);
  titled->SetTitles(titles);
  titled_ = std::move(titled);
  if (onTitles_) onTitles_();
}

}  // namespace tornello
