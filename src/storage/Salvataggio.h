#pragma once

#include "platform/FileIo.h"
#include "storage/Scheda.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

class TArchivio;

// A card and its two photos saved as one change: after a crash, a pulled USB stick or a
// power cut, the next open finds the card and both photos wholly as they were or wholly
// as saved. Under the archive's write lock:
//   1. the new photos are written to hidden temporary files in Foto_Vinili and synced;
//   2. the rollback journal (Journal.h) is written beside the archive, synced with its
//      folder;
//   3. the old photos are moved aside by rename (never copied) and the new ones take
//      their names;
//   4. the card is written and synced, then the photo folder;
//   5. the journal is removed and its folder synced: the commit;
//   6. the old photos moved aside are removed.
// Any failure before the commit rolls the change back at once, or at the next open when
// even that fails.
namespace salvataggio {

struct Richiesta {
    // The card to rewrite (from 1); none for a new card at the end.
    std::optional<int> posizione;
    TScheda scheda{};
    // The archive's name the photo files are named after ("Rock").
    QString nomeArchivio;
    // The bytes of the cover and disc photo files; none leaves that file as it is.
    std::array<std::optional<QByteArray>, 2> foto;
};

struct Esito {
    int posizione = 0;      // the card's position, which its photos are filed under
    bool riscritta = false; // an existing card rewritten; false: appended
    bool senzaBlocco = false; // the file system keeps no locks: saved without
    // The photo folder is refused (a link, or anything but a folder at its name): the card
    // is saved without its photos, and `motivoFoto` says why (Link, NotRegular).
    bool fotoSalvate = true;
    fileio::Failure motivoFoto = fileio::Failure::None;
};

// Saves the card and its photos into the open archive, whose folder holds Foto_Vinili.
// Throws EArchivioAccess when nothing was saved (the archive and its photos are then as
// they were).
Esito salva(TArchivio& archivio, const Richiesta& richiesta);

} // namespace salvataggio
