#pragma once

#include "ArchiveGenerator.h"
#include "OutputFixture.h"
#include "storage/FotoStore.h"

#include <QLinearGradient>
#include <QPainter>

#include <array>
#include <vector>

// A collection as a collector keeps it, for the statistics and inventory tests and their
// screenshots: generated cards with states and rarities of every kind, two values
// another program left unreadable, one card without a value and one without a genre.
namespace collezione {

inline std::vector<TScheda> schede(int count)
{
    static const std::array<const char*, 6> stati = {"Ottimo (NM)",   "Buono (VG+)", "Ottimo (NM)",
                                                     "Discreto (VG)", "Mint (M)",    "Buono (VG+)"};
    static const std::array<const char*, 4> rarita = {"Comune", "Non comune", "Rara", "Comune"};
    std::vector<TScheda> out;
    for (int i = 0; i < count; ++i) {
        TScheda s = generator::card(7, i);
        putText(s, Campo::Stato, QString::fromUtf8(stati[static_cast<std::size_t>(i * 7 % 6)]));
        putText(s, Campo::Rarita, QString::fromUtf8(rarita[static_cast<std::size_t>(i * 5 % 4)]));
        out.push_back(s);
    }
    if (count > 12) {
        putText(out[3], Campo::Valore, QStringLiteral("1.250,00"));
        putText(out[8], Campo::Valore, QStringLiteral("circa 40"));
        putText(out[11], Campo::Valore, QString());
        putText(out[5], Campo::Carta, QString());
    }
    return out;
}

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
