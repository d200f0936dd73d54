#pragma once

#include "ArchiveGenerator.h"
#include "OutputFixture.h"
#include "storage/FotoStore.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <vector>

// Cover photos for the collection of generator::collection(), for the inventory tests.
namespace collezione {

// A sleeve in the colours of `seed` with a record on it, lettered with `seed` (the card's
// position gives the volume of the generated title).
inline QImage copertina(int seed, QSize size = QSize(600, 600))
{
    static const std::array<QColor, 6> colori = {QColor(0x1D, 0x2B, 0x53), QColor(0x7E, 0x25, 0x53),
                                                 QColor(0x00, 0x87, 0x51), QColor(0xAB, 0x52, 0x36),
                                                 QColor(0x29, 0xAD, 0xFF), QColor(0xFF, 0x77, 0xA8)};
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, colori[static_cast<std::size_t>(seed % 6)]);
    g.setColorAt(1, colori[static_cast<std::size_t>((seed + 2) % 6)]);
    p.fillRect(img.rect(), g);
    const double u = size.width() / 100.0;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawEllipse(QPointF(60 * u, 55 * u), 32 * u, 32 * u);
    p.setBrush(QColor(0xE8, 0xC5, 0x47));
    p.drawEllipse(QPointF(60 * u, 55 * u), 10 * u, 10 * u);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(qMax(8, int(10 * u)));
    p.setFont(f);
    p.drawText(QRectF(6 * u, 6 * u, 90 * u, 16 * u), Qt::AlignLeft, QStringLiteral("VOL. %1").arg(seed));
    return img;
}

// Saves covers in the photo store of `programFolder` for the given card positions.
inline bool salvaCopertine(const QString& programFolder, const QString& archivio, const std::vector<int>& posizioni,
                           QSize size = QSize(600, 600))
{
    if (!fotostore::ensureFolder(programFolder))
        return false;
    for (const int p : posizioni)
        if (!copertina(p, size).save(
                fotostore::path(programFolder, archivio, QString::number(p), fotostore::Lato::Copertina), "JPEG", 85))
            return false;
    return true;
}

} // namespace collezione
