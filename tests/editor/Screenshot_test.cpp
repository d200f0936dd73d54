/*
 * Saves screenshots of the editor: first on an empty new card, then on one filled card with a
 * cover and a disc photo, hovering the next button, and finally of the zoom dialog. The card is
 * written straight into the archive and the two photos are saved under the photo folder before the
 * form is shown, so the editor finds all of them when it opens the first card. The photos are
 * drawn with QPainter rather than read from files.
 */
#include "EditorFixture.h"

#include "editor/Zoom.h"
#include "storage/Archivio.h"

#include <QDialog>
#include <QDir>
#include <QPainter>
#include <QRadialGradient>

namespace {

// A photographed sleeve: warm artwork with the title, slightly off square.
QImage sleevePhoto()
{
    // 1200 by 1180, so the cover slot has to fit a picture that is not quite square.
    QImage img(1200, 1180, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 1200, 1180);
    g.setColorAt(0, QColor(0x1D, 0x2B, 0x53));
    g.setColorAt(1, QColor(0x7E, 0x25, 0x53));
    p.fillRect(img.rect(), g);
    // Nine coloured rings around (600, 520). Ring i has hue (20 + 25 i) mod 360 and radius 80 + 45
    // i, so hues run from 20 to 220 and radii from 80 to 440.
    for (int i = 0; i < 9; ++i) {
        p.setPen(QPen(QColor::fromHsv((20 + i * 25) % 360, 200, 240), 18));
        p.drawEllipse(QPoint(600, 520), 80 + i * 45, 80 + i * 45);
    }
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Verdana"), 64, QFont::Bold));
    p.drawText(QRect(0, 930, 1200, 120), Qt::AlignCenter, QStringLiteral("KIND OF BLUE"));
    p.setFont(QFont(QStringLiteral("Verdana"), 36));
    p.drawText(QRect(0, 1040, 1200, 80), Qt::AlignCenter, QStringLiteral("Miles Davis"));
    return img;
}

// A photographed record on a wooden table.
QImage discPhoto()
{
    QImage img(1400, 1050, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(img.rect(), QColor(0x8B, 0x5A, 0x2B));
    // Darker 5-pixel stripes every 14 pixels give the wood grain.
    for (int y = 0; y < 1050; y += 14)
        p.fillRect(0, y, 1400, 5, QColor(0x7A, 0x4C, 0x22));
    QRadialGradient vinyl(QPointF(700, 525), 480);
    vinyl.setColorAt(0, QColor(0x30, 0x30, 0x30));
    vinyl.setColorAt(1, QColor(0x08, 0x08, 0x08));
    p.setBrush(vinyl);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(700, 525), 480, 480);
    p.setBrush(Qt::NoBrush);
    // Grooves every 9 pixels, from radius 170 to 467, between the label and the record's edge.
    for (int r = 170; r < 470; r += 9) {
        p.setPen(QPen(QColor(0x3A, 0x3A, 0x3A), 1.5));
        p.drawEllipse(QPointF(700, 525), r, r);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1F, 0x55, 0x97));
    p.drawEllipse(QPointF(700, 525), 150, 150);
    p.setBrush(QColor(0xE6, 0xE6, 0xE6));
    p.drawEllipse(QPointF(700, 525), 12, 12);
    p.setPen(Qt::white);
    p.setFont(QFont(QStringLiteral("Verdana"), 22, QFont::Bold));
    p.drawText(QRect(550, 420, 300, 60), Qt::AlignCenter, QStringLiteral("COLUMBIA"));
    return img;
}

class Screenshot : public EditorTest {};

TEST_F(Screenshot, EditorOnANewCard)
{
    // A fresh form with no card loaded, which is why the position below stays empty.
    showActive();
    saveScreenshot(*form, QStringLiteral("editor_nuova_scheda"));
    EXPECT_EQ(form->position(), QString());
}

TEST_F(Screenshot, EditorOnACardWithTwoPhotos)
{
    TScheda s = emptyScheda();
    const std::pair<Campo, const char*> valori[] = {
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
    for (const auto& [campo, testo] : valori)
        putText(s, campo, QString::fromUtf8(testo));
    putText(s, Campo::InVendita, kInVenditaSi);
    // The card goes in before the form is shown, so it becomes card 1 of the archive.
    TArchivio a;
    a.open(archive());
    a.write(s);
    a.close();
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Foto_Vinili"))));
    // The "_A_1" and "_B_1" names are the cover and disc of card 1. The asserts after cmdPrimo
    // check that the editor found both.
    sleevePhoto().save(pathOf(QStringLiteral("Foto_Vinili/Jazz_Foto_A_1.jpg")), "JPG", 90);
    discPhoto().save(pathOf(QStringLiteral("Foto_Vinili/Jazz_Foto_B_1.jpg")), "JPG", 90);

    showActive();
    click("cmdPrimo");
    ASSERT_FALSE(form->imgFoto->isBlank());
    ASSERT_FALSE(form->imgFoto02->isBlank());
    // Moving the mouse and then sending an enter event at local point (2, 2) puts the button in
    // its hover state for the shot.
    QTest::mouseMove(button("cmdAvanti"));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(button("cmdAvanti"), &enter);
    saveScreenshot(*form, QStringLiteral("editor_scheda_con_foto"));

    // Runs when the zoom dialog is opened modally. It sizes and shows the dialog, saves its
    // screenshot and returns Accepted as the dialog result.
    dialogs.expectModal([](QDialog& d) {
        d.resize(1100, 760);
        d.show();
        saveScreenshot(d, QStringLiteral("zoom"));
        return int(QDialog::Accepted);
    });
    click("btnZoomFoto02");
}

} // namespace
