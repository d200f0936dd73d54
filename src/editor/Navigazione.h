#pragma once

#include "storage/Salvataggio.h"
#include "storage/Scheda.h"

#include <QString>

#include <array>
#include <optional>

// The editor's archive work, without widgets: which card a navigation button reads,
// and where a save writes. Each call opens the archive, works and closes it; every
// failure is an EArchivioAccess for the caller to report.
namespace navigazione {

enum class Verso { Primo, Indietro, Avanti, Ultimo };

// The position label's number; none for a new card (or a label holding no number).
std::optional<int> numero(const QString& posizione);

struct Esito {
    enum class Tipo {
        Nulla,         // nothing to show and nothing to say (first card and "previous", last card and "next")
        Scheda,        // `scheda` was read; it is the card at `posizione`
        ArchivioVuoto, // the archive has no cards: tell the user
    };
    Tipo tipo = Tipo::Nulla;
    TScheda scheda{};
    int posizione = 0;
    // "next" on an empty archive also leaves the card without a position.
    bool svuotaPosizione = false;
};

// One click of a navigation button. `posizione` is the position label's text (empty
// for a new card). Opens a missing archive as an empty one, as every archive action does.
Esito naviga(const QString& archivePath, const QString& posizione, Verso verso);

// Writes the card: in place when `posizione` names a card on show, appended when it is
// empty, with its photos (`foto`: the cover's and the disc's file bytes, none leaving a
// file as it is) filed under `nomeArchivio` and the position the card gets, all as one
// change under the archive's write lock (see storage/Salvataggio.h).
using Salvataggio = salvataggio::Esito;
Salvataggio salva(const QString& archivePath, const QString& posizione, const TScheda& scheda,
                  const QString& nomeArchivio = {}, const std::array<std::optional<QByteArray>, 2>& foto = {});

} // namespace navigazione
