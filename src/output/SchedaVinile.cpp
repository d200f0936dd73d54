/*
 * Lays out and fills the "Scheda Vinile" sheet, with kCampiScheda driving both steps. For each
 * entry, schedaVinileTemplate places a blue caption band and a framed value text on a 14 mm row
 * grid below the cover box, naming the value text after the editor control. riempiSchedaVinile
 * later finds those texts by the same names and copies in the editor's trimmed values.
 * dimensioneCopertina and copertinaPerStampa size the cover to its box at the report's highest
 * picture resolution.
 */
#include "output/SchedaVinile.h"

#include "editor/Cartoline.h"
#include "editor/FotoSlot.h"
#include "platform/Pictures.h"
#include "platform/Report.h"

#include <QLabel>
#include <QLineEdit>

using Colonna = CampoScheda::Colonna;

// The row and column choose the box. Within each row the entries use the full width, the two
// halves or the three column slots. The caption is what prints; campo alone decides which editor
// value fills the box.
const CampoScheda kCampiScheda[20] = {
    {"TIPOLOGIA", Campo::Tipologia, 1, Colonna::MetaSinistra},
    {"ARTISTA / BAND", Campo::Editore, 1, Colonna::MetaDestra},
    {"ANNO DI USCITA", Campo::Anno, 2, Colonna::PrimoTerzo},
    {"DIMENSIONI", Campo::Dimensioni, 2, Colonna::TerzoCentrale},
    {"ETICHETTA DISCOGRAFICA", Campo::Serie, 2, Colonna::UltimoTerzo},
    {"GENERE MUSICALE", Campo::Carta, 3, Colonna::MetaSinistra},
    {"RARITA'", Campo::Rarita, 3, Colonna::MetaDestra},
    {"TRACCE PRINCIPALI", Campo::Descrizione, 4, Colonna::Intera},
    {"NAZIONE", Campo::Mittente, 5, Colonna::MetaSinistra},
    {"DURATA TOTALE", Campo::IndirizzoMit, 5, Colonna::MetaDestra},
    {"CODICE CATALOGO", Campo::Destinatario, 6, Colonna::MetaSinistra},
    {"DIFETTI", Campo::IndirizzoDes, 6, Colonna::MetaDestra},
    {"PESO", Campo::Francobollo, 7, Colonna::PrimoTerzo},
    {"VALORE STIMATO", Campo::Valore, 7, Colonna::TerzoCentrale},
    {"TIRATURA", Campo::Timbro, 7, Colonna::UltimoTerzo},
    {"INSERTI", Campo::Testo, 8, Colonna::Intera},
    {"COLORE DEL VINILE", Campo::Data, 9, Colonna::PrimoTerzo},
    {"STATO CONSERVAZIONE", Campo::Stato, 9, Colonna::TerzoCentrale},
    {"LUOGO CONSERVAZIONE", Campo::Luogo, 9, Colonna::UltimoTerzo},
    {"NOTE", Campo::Note, 10, Colonna::Intera},
};

namespace {

const QColor kBlu(0x41, 0x69, 0xE1);
// The cover box is in millimetres: 188 mm wide, from 16 mm down to 137 mm, just above the first
// field row at 139 mm.
const QRectF kRiquadroFoto(1, 16, 188, 121);

// Left edge and width of a column, in millimetres.
std::pair<double, double> colonna(Colonna c)
{
    // The halves are 93 mm wide with a 3 mm gap, spanning 1 to 94 and 96 to 189. The first two
    // slots of a three-way row span 1 to 45 and 47 to 94.
    switch (c) {
    case Colonna::Intera:
        return {1, 188};
    case Colonna::MetaSinistra:
        return {1, 93};
    case Colonna::MetaDestra:
        return {96, 93};
    case Colonna::PrimoTerzo:
        return {1, 44};
    case Colonna::TerzoCentrale:
        return {47, 47};
    case Colonna::UltimoTerzo:
        return {96, 93};
    }
    // This is reached only for a value outside the enum, which falls back to the full width.
    return {1, 188};
}

report::Font arial(double points, bool bold, QColor color)
{
    return {QStringLiteral("Arial"), points, bold, color};
}

} // namespace

std::unique_ptr<report::Report> schedaVinileTemplate()
{
    auto r = std::make_unique<report::Report>(QStringLiteral("Scheda Vinile"));
    r->paper = QPageSize::A4;
    r->orientation = QPageLayout::Portrait;
    r->margins = QMarginsF(10, 10, 10, 10);
    const Qt::Alignment sinistra = Qt::AlignLeft | Qt::AlignVCenter;

    r->add<report::Text>(QStringLiteral("txtNome"), QRectF(1, 0.5, 188, 4), arial(7, false, Qt::black), sinistra)
        .setText(QStringLiteral("NOME ARCHIVIO"));
    r->add<report::Box>(QStringLiteral("shpTitolo"), QRectF(1, 5, 188, 8), kBlu, kBlu);
    r->add<report::Text>(QStringLiteral("txtTitolo"), QRectF(2, 6.2, 186, 6), arial(12, false, Qt::white),
                         Qt::AlignCenter)
        .setText(QStringLiteral("TITOLO"));
    r->add<report::Picture>(QStringLiteral("imgLogo"), kRiquadroFoto);

    for (const CampoScheda& c : kCampiScheda) {
        const auto [left, width] = colonna(c.colonna);
        // Each row takes 14 mm: a 4.8 mm caption band, then a 6 mm value box 5 mm down. Row 10
        // starts at 139 + 9 × 14 = 265 mm, and its box ends at 276 mm, within the 277 mm left on
        // A4 once the 10 mm margins are taken.
        const double top = 139 + (c.riga - 1) * 14;
        const QString nome = QString::fromLatin1(campoInfo(c.campo).control);
        // mid(3) drops the first three characters of the control name, so the band, caption, box
        // and value text share one stem. For example, a control named txtXxx gives shpXxx, lblXxx,
        // boxXxx and txtXxx.
        r->add<report::Box>(QStringLiteral("shp") + nome.mid(3), QRectF(left, top, width, 4.8), kBlu, kBlu);
        r->add<report::Text>(QStringLiteral("lbl") + nome.mid(3), QRectF(left + 1, top + 1, width - 2, 3.6),
                             arial(8, true, Qt::white), sinistra)
            .setText(QString::fromUtf8(c.didascalia));
        r->add<report::Box>(QStringLiteral("box") + nome.mid(3), QRectF(left, top + 5, width, 6), QColor(), Qt::black);
        r->add<report::Text>(nome, QRectF(left + 1, top + 6.4, width - 2, 4), arial(8, false, Qt::black), sinistra)
            .clearLines();
    }
    return r;
}

QSize dimensioneCopertina()
{
    // Pixels per millimetre at the report's highest resolution. The box becomes round(188 ×
    // kMaxDpi / 25.4) by round(121 × kMaxDpi / 25.4) pixels.
    const double perMm = report::Picture::kMaxDpi / 25.4;
    return QSize(qRound(kRiquadroFoto.width() * perMm), qRound(kRiquadroFoto.height() * perMm));
}

QImage copertinaPerStampa(const TfrmCartoline& editor)
{
    const TFotoSlot& slot = *editor.imgFoto;
    const QSize box = dimensioneCopertina();
    if (slot.isBlank()) {
        // The slot's blank picture, drawn again at print size so that it prints sharp.
        const QImage blank = pictureImage(QStringLiteral("editor/foto_copertina"),
                                          slot.blankImage().size().scaled(box, Qt::KeepAspectRatio));
        // When the picture cannot be drawn at that size, the slot's own smaller blank image is
        // used instead of nothing.
        return blank.isNull() ? slot.blankImage() : blank;
    }
    return slot.fotoRidotta(box);
}

void riempiSchedaVinile(report::Report& report, const TfrmCartoline& editor, const QImage& copertina)
{
    // Portrait is set again on filling, because the 188 mm-wide layout fits only the 190 mm of
    // printable width of portrait A4.
    report.orientation = QPageLayout::Portrait;
    report.picture(QStringLiteral("imgLogo")).setPicture(copertina);
    // The title and the archive name are not in kCampiScheda, so they are filled here one by one.
    // Every other text is filled by the loop below, under the same names the template built.
    report.text(QStringLiteral("txtTitolo")).setText(trimControls(editor.edit(Campo::Titolo)->text()));
    report.text(QStringLiteral("txtNome")).setText(trimControls(editor.lblNome->text()));
    for (const CampoScheda& c : kCampiScheda)
        report.text(QString::fromLatin1(campoInfo(c.campo).control))
            .setText(trimControls(editor.edit(c.campo)->text()));
}
