#pragma once

#include "storage/Scheda.h"

#include <QString>

#include <functional>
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
// empty, under the archive's write lock. `salvaFoto`, when given, writes the card's
// photos under the position the card gets, under the same lock: for a new card before
// the card is appended, so that a program ended between the two leaves at most photo
// files that the next card of that position replaces, never a card without its photos.
struct Salvataggio {
    int posizione = 0;        // the position the card really got, which the photos are filed under
    bool riscritta = false;   // true: an existing card was rewritten; false: appended
    bool fotoSalvate = true;  // what `salvaFoto` answered
    bool senzaBlocco = false; // the file system keeps no locks: saved without
};
Salvataggio salva(const QString& archivePath, const QString& posizione, const TScheda& scheda,
                  const std::function<bool(int posizione)>& salvaFoto = {});

} // namespace navigazione
