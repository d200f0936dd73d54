#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// The slideshow's work that needs no widget: one step through the archive, and the
// decoding of a cover photo at the size it is shown.
namespace slideshow {

struct Passo {
    enum class Esito {
        Vuoto, // the archive holds no card: the show ends
        Foto,  // show the cover of `posizione`
        Giro,  // the last card was shown: nothing changes, the next step starts again
        Nulla, // the position is past the end (the archive shrank): nothing happens
    };
    Esito esito = Esito::Nulla;
    QString etichetta;  // the new text of the position label
    int posizione = 0;  // Foto: 1-based position of the card read
    int successiva = 0; // Foto: the position whose cover the next new photo will be
};

// One step from the position label's text: empty before the first step, "0" after the
// last card, otherwise the position shown. Opens the archive (creating it empty when
// missing, as every open does), reads the next card and closes it again.
// Throws EArchivioAccess.
Passo passo(const QString& archivePath, const QString& etichetta);

// The cover photo at `path` decoded to fit `area` with its proportions kept, larger and
// smaller photos alike: a JPEG is scaled while it is decoded, so a 50-megapixel photo
// never exists at full size. Null when the file is missing or does not decode. Needs no
// widget: runs on a worker thread.
QImage decodeCover(const QString& path, QSize area);

} // namespace slideshow
