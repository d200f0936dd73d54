/*
 * Draws the sample pictures and writes the sample cards that the shots show. Each picture is
 * painted with QPainter on an RGB32 image. Sleeves scale every shape and font with the image
 * width, and the turntable scene has a fixed size. fullCard builds one card field by field.
 * writeCards and saveCovers report failure as false, and the shots use that to skip pictures.
 */
#include "Samples.h"

#include "ArchiveGenerator.h"
#include "storage/Archivio.h"
#include "storage/FotoStore.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <array>

namespace samples {

// u is one hundredth of the width, and the rings and text are placed in u. For 1200 x 1180: u =
// 12, the centre is at (720, 590), the ring radii run from 96 to 456, and the title is 84 px high.
// Text heights use width units, so on a non-square image the title's top sits at 78% of the width,
// not of the height.
QImage sleeve(QSize size, const QString& title, const QString& artist, int hue)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    // The gradient runs from `hue` to `hue` + 60 around the colour wheel; hue 220 goes from 220 to
    // 280.
    g.setColorAt(0, QColor::fromHsv(hue % 360, 180, 90));
    g.setColorAt(1, QColor::fromHsv((hue + 60) % 360, 200, 200));
    p.fillRect(img.rect(), g);
    const double u = size.width() / 100.0;
    const QPointF centre(60 * u, 50 * size.height() / 100.0);
    for (int i = 0; i < 6; ++i) {
        p.setPen(QPen(QColor::fromHsv((hue + 20 + i * 25) % 360, 200, 240), 1.5 * u));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, (8 + i * 6) * u, (8 + i * 6) * u);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x11, 0x11, 0x11));
    p.drawEllipse(centre, 20 * u, 20 * u);
    p.setBrush(QColor(0xE8, 0xC5, 0x47));
    p.drawEllipse(centre, 6 * u, 6 * u);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // The floor keeps small images legible: width 100 gives u = 1, so 7 px becomes 8.
    f.setPixelSize(qMax(8, int(7 * u)));
    p.setFont(f);
    p.drawText(QRectF(5 * u, 78 * u, 90 * u, 10 * u), Qt::AlignCenter, title.toUpper());
    f.setBold(false);
    f.setPixelSize(qMax(6, int(4.5 * u)));
    p.setFont(f);
    p.drawText(QRectF(5 * u, 88 * u, 90 * u, 8 * u), Qt::AlignCenter, artist);
    return img;
}

// A wooden table is drawn as 5 px dark stripes every 14 px. The record's radius is 45% of the
// height; for 1400 x 1050 that is 472.5.
QImage disc(QSize size)
{
    QImage img(size, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0x8B, 0x5A, 0x2B));
    for (int y = 0; y < size.height(); y += 14)
        p.fillRect(0, y, size.width(), 5, QColor(0x7A, 0x4C, 0x22));
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const double r = size.height() * 0.45;
    QRadialGradient vinyl(centre, r);
    vinyl.setColorAt(0, QColor(0x30, 0x30, 0x30));
    vinyl.setColorAt(1, QColor(0x08, 0x08, 0x08));
    p.setBrush(vinyl);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre, r, r);
    p.setBrush(Qt::NoBrush);
    // Grooves from 0.35 r to below 0.98 r, in steps of r / 50: about 32 rings.
    for (double g = r * 0.35; g < r * 0.98; g += r / 50) {
        p.setPen(QPen(QColor(0x3A, 0x3A, 0x3A), 1.5));
        p.drawEllipse(centre, g, g);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x55, 0x97));
    p.drawEllipse(centre, r * 0.31, r * 0.31);
    p.setBrush(QColor(0xE6, 0xE6, 0xE6));
    p.drawEllipse(centre, r * 0.025, r * 0.025);
    return img;
}

// Fixed at 640 x 480: the platter is centred at (300, 240) with radius 200, the label has radius
// 62, and the arm is two round-capped segments.
QImage turntable()
{
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0x5C, 0x3A, 0x1E));
    for (int y = 0; y < 480; y += 12)
        p.fillRect(0, y, 640, 4, QColor(0x4E, 0x30, 0x18));
    QRadialGradient vinyl(QPointF(300, 240), 200);
    vinyl.setColorAt(0, QColor(0x32, 0x32, 0x32));
    vinyl.setColorAt(1, QColor(0x0A, 0x0A, 0x0A));
    p.setBrush(vinyl);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(300, 240), 200, 200);
    p.setBrush(QColor(0xC0, 0x39, 0x2B));
    p.drawEllipse(QPointF(300, 240), 62, 62);
    p.setPen(QPen(QColor(0xBD, 0xC3, 0xC7), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(580, 60), QPointF(520, 330));
    p.drawLine(QPointF(520, 330), QPointF(430, 360));
    return img;
}

// Each pair is written with putText from UTF-8 over an emptyScheda; InVendita is then set to
// kInVenditaSi.
TScheda fullCard()
{
    TScheda s = emptyScheda();
    const std::pair<Campo, const char*> values[] = {
        {Campo::Titolo, "Kind of Blue"},
        {Campo::Tipologia, "LP 33 giri"},
        {Campo::Editore, "Miles Davis"},
        {Campo::Serie, "Columbia"},
        {Campo::Descrizione, "So What; Freddie Freeloader; Blue in Green; All Blues; Flamenco Sketches"},
        {Campo::Anno, "1959"},
        {Campo::Valore, "145,00"},
        {Campo::Dimensioni, "30 cm"},
        {Campo::Carta, "Jazz modale"},
        {Campo::Rarita, "Rarità alta"},
        {Campo::Mittente, "Stati Uniti"},
        {Campo::IndirizzoMit, "45:44"},
        {Campo::Destinatario, "CL 1355"},
        {Campo::IndirizzoDes, "Leggero segno sul lato B"},
        {Campo::Testo, "Busta interna originale con note di copertina"},
        {Campo::Data, "Nero"},
        {Campo::Francobollo, "180 g"},
        {Campo::Timbro, "Prima stampa, 6 occhi"},
        {Campo::Stato, "Ottimo (VG+)"},
        {Campo::Luogo, "Scaffale 3, ripiano alto"},
        {Campo::Note, "Acquistato a Milano nel 1998"},
    };
    for (const auto& [campo, text] : values)
        putText(s, campo, QString::fromUtf8(text));
    putText(s, Campo::InVendita, kInVenditaSi);
    return s;
}

// Only EArchivioAccess becomes false; any other exception propagates. When one is thrown, close is
// skipped and the archive is left to its destructor. With no cards, the archive is just opened and
// closed.
bool writeCards(const QString& path, const std::vector<TScheda>& cards)
{
    try {
        TArchivio a;
        a.open(path);
        for (const TScheda& s : cards)
            a.write(s);
        a.close();
        return true;
    } catch (const EArchivioAccess&) {
        return false;
    }
}

// Stops at the first cover that fails to save and returns false; covers saved before it stay.
// Position p gets the title "Vol. p" and hue p × 47, so position 3 is drawn at hue 141.
bool saveCovers(const QString& programFolder, const QString& name, const std::vector<int>& positions)
{
    if (!fotostore::ensureFolder(programFolder))
        return false;
    for (const int p : positions)
        if (!sleeve(QSize(600, 600), QStringLiteral("Vol. %1").arg(p), name, p * 47)
                 .save(fotostore::path(programFolder, name, QString::number(p), fotostore::Lato::Copertina), "JPEG",
                       85))
            return false;
    return true;
}

} // namespace samples
