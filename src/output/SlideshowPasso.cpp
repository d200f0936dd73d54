/*
 * Holds the slideshow's two widget-free tasks. passo takes the label text as the last position
 * shown, opens the archive, reads the following card, closes the archive, and returns what the
 * window should do. decodeCover decodes a cover already reduced to the screen area.
 */
#include "output/SlideshowPasso.h"

#include "storage/Archivio.h"

#include <QImageReader>

namespace slideshow {

Passo passo(const QString& archivePath, const QString& etichetta)
{
    TArchivio archivio;
    archivio.open(archivePath);
    const QString testo = trimControls(etichetta);
    // An empty label counts as position 0. Text that does not parse as a number also gives 0,
    // since toInt returns 0 on failure.
    const int posizione = testo.isEmpty() ? 0 : testo.toInt();
    const int n = archivio.count();
    Passo out;
    if (n == 0) {
        archivio.close();
        out.esito = Passo::Esito::Vuoto;
        return out;
    }
    if (posizione < n) {
        TScheda scheda;
        archivio.seek(posizione);
        archivio.read(scheda);
        // The position reported comes from the archive after the read, not from the label.
        out.posizione = archivio.position();
        archivio.close();
        out.esito = Passo::Esito::Foto;
        out.etichetta = QString::number(out.posizione);
        // After the last card, successiva wraps to 1. With n = 5, reading card 5 sets successiva
        // to 1.
        out.successiva = out.posizione < n ? out.posizione + 1 : 1;
        return out;
    }
    archivio.close();
    // A label equal to the count means the last card was shown. The label resets to "0", so the
    // next step starts again at the first card.
    if (posizione == n) {
        out.esito = Passo::Esito::Giro;
        out.etichetta = QStringLiteral("0");
    } else {
        out.esito = Passo::Esito::Nulla;
        out.etichetta = testo;
    }
    return out;
}

QImage decodeCover(const QString& path, QSize area)
{
    if (area.isEmpty())
        return {};
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // The decoder scales the picture as stored, before turning it upright.
    QSize target = area;
    // For a photo stored sideways, the box is swapped before scaling: a 1920×1080 area becomes
    // 1080×1920.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        target.transpose();
    // setScaledSize only ever shrinks here. A smaller photo is read at full size and enlarged
    // below.
    if (stored.isValid() && (stored.width() > target.width() || stored.height() > target.height()))
        reader.setScaledSize(stored.scaled(target, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (image.isNull())
        return {};
    // This second fit enlarges small photos and corrects any size the decoder did not honour.
    const QSize fit = image.size().scaled(area, Qt::KeepAspectRatio);
    if (image.size() != fit)
        image = image.scaled(fit, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The format the screen draws without converting.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

} // namespace slideshow
