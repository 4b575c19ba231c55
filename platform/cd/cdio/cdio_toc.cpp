/*
 * Builds a DiscToc from an open libcdio handle: track positions and kinds first, then the lead-out
 * that closes the last track, then the CD-Text titles. Missing pieces end it with
 * std::invalid_argument.
 */
#include "platform/cd/cdio/cdio_toc.h"

#include <stdexcept>
#include <vector>

#include "platform/cd/cdio/cdio_titles.h"

namespace tornello {

DiscToc ReadCdioToc(CdIo_t* cdio) {
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0)
    throw std::invalid_argument("the disc holds no track");
  std::vector<TocTrack> tracks;
  // Counted in int, since track_t is a single byte.
  for (int number = first; number < first + count; ++number) {
    const lsn_t lsn = cdio_get_track_lsn(cdio, static_cast<track_t>(number));
    if (lsn == CDIO_INVALID_LSN)
      throw std::invalid_argument("track " + std::to_string(number) + " cannot be found");
    const bool audio =
        cdio_get_track_format(cdio, static_cast<track_t>(number)) == TRACK_FORMAT_AUDIO;
    // libcdio's LSN 0 is the first sector after the lead-in, whereas the TOC counts the lead-in
    // too. CdioImageDrive::Read subtracts the same constant.
    tracks.push_back({number, lsn + kLeadInFrames, audio});
  }
  const lsn_t leadOut = cdio_get_track_lsn(cdio, CDIO_CDROM_LEADOUT_TRACK);
  if (leadOut == CDIO_INVALID_LSN) throw std::invalid_argument("the disc has no lead-out");
  DiscToc toc(std::move(tracks), leadOut + kLeadInFrames);
  toc.SetTitles(CdTextTitles(cdio_get_cdtext(cdio), first, first + count - 1));
  return toc;
}

}  // namespace tornello
