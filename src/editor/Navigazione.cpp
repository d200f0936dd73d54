/*
 * Answers the editor's moves through the archive and its saves. Each call opens the archive at the
 * given path, works out the target from the position label's text, and returns an Esito or
 * Salvataggio rather than touching any widget. Record positions are zero-based, while labels count
 * from 1.
 */
#include "editor/Navigazione.h"

#include "storage/Archivio.h"

#include <optional>

namespace navigazione {

// The text "3" gives 3, while "0", "-2", "abc" and an empty label give nullopt.
std::optional<int> numero(const QString& posizione)
{
    bool ok = false;
    const int p = trimControls(posizione).toInt(&ok);
    if (!ok || p < 1)
        return std::nullopt;
    return p;
}

namespace {

Esito leggi(TArchivio& archivio)
{
    Esito e;
    e.tipo = Esito::Tipo::Scheda;
    archivio.read(e.scheda);
    e.posizione = archivio.position();
    return e;
}

Esito vuoto(bool svuotaPosizione = false)
{
    Esito e;
    e.tipo = Esito::Tipo::ArchivioVuoto;
    e.svuotaPosizione = svuotaPosizione;
    return e;
}

} // namespace

Esito naviga(const QString& archivePath, const QString& posizione, Verso verso)
{
    TArchivio archivio;
    archivio.open(archivePath);
    const int n = archivio.count();
    const std::optional<int> p = numero(posizione);
    switch (verso) {
    case Verso::Primo:
        if (n == 0)
            return vuoto();
        archivio.seek(0);
        return leggi(archivio);
    case Verso::Ultimo:
        if (n == 0)
            return vuoto();
        archivio.seek(n - 1);
        return leggi(archivio);
    case Verso::Avanti: {
        // Only Avanti on an empty archive asks the caller to clear the position label.
        if (n == 0)
            return vuoto(true);
        // The label is 1-based and seek is 0-based, so seek(attuale) reads the next card: from
        // label 3 it reads record 3, the fourth card. A missing label reads the first card.
        const int attuale = p.value_or(0);
        // Already on the last card or past it: the default Esito comes back.
        if (attuale >= n)
            return {};
        archivio.seek(attuale);
        return leggi(archivio);
    }
    case Verso::Indietro:
        // On card 1 there is nothing before, and the default Esito comes back without the archive
        // being read.
        if (trimControls(posizione) == u"1")
            return {};
        if (n == 0)
            return vuoto();
        // The card before label p is at zero-based record p-2: label 4 reads record 2, the third
        // card.
        if (p)
            archivio.seek(*p - 2);
        if (archivio.position() == 0)
            archivio.seek(0);
        return leggi(archivio);
    }
    return {};
}

Salvataggio salva(const QString& archivePath, const QString& posizione, const TScheda& scheda,
                  const QString& nomeArchivio, const std::array<std::optional<QByteArray>, 2>& foto)
{
    TArchivio archivio;
    archivio.open(archivePath);
    // The label's number, which may be nullopt, is handed to salvataggio::salva together with the
    // card, the archive name and the two photos' bytes.
    const Salvataggio esito = salvataggio::salva(archivio, {numero(posizione), scheda, nomeArchivio, foto});
    archivio.close();
    return esito;
}

} // namespace navigazione
