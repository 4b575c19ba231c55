// Owning handles for libcdio drives and images, and the paranoia reader.
#pragma once

#include <cdio/cdio.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <memory>
#include <utility>

#include "platform/handles/handle.h"

namespace tornello {

inline void DestroyCdio(CdIo_t* cdio) { cdio_destroy(cdio); }
inline void CloseCdda(cdrom_drive_t* drive) { cdda_close(drive); }
inline void FreeParanoia(cdrom_paranoia_t* paranoia) { paranoia_free(paranoia); }
using CdioHandle = Handle<CdIo_t, DestroyCdio>;
using CddaHandle = Handle<cdrom_drive_t, CloseCdda>;
using ParanoiaHandle = Handle<cdrom_paranoia_t, FreeParanoia>;

// A paranoia reader's drive over a CdIo_t that stays with its own CdioHandle: closing this
// leaves that libcdio handle open (cdda_close would destroy it too).
inline void CloseCddaKeepCdio(cdrom_drive_t* drive) { cdio_cddap_close_no_free_cdio(drive); }
using CddaOnCdio = Handle<cdrom_drive_t, CloseCddaKeepCdio>;

// CD-Text made on its own (cdtext_init); the CD-Text a CdIo_t hands out stays with that handle.
inline void DestroyCdText(cdtext_t* text) { cdtext_destroy(text); }
using CdText = Handle<cdtext_t, DestroyCdText>;

}  // namespace tornello
