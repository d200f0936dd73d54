/*
 * Holds the record editor's fixed layout tables and a painted background shape. kCampiEditor
 * describes each text field in Campo order, and campoEditor reads it by the enum value, so the
 * table order must match Campo. campiObbligatori derives the ordered list of required fields from
 * the table's ranks. The toolbar, photo-button and box tables give geometry and hint texts for the
 * controls. TShape paints a rectangle, rounded or square, with a flat or vertical gradient fill
 * and an optional border.
 */
#include "editor/CartolineLayout.h"

#include <QLinearGradient>
#include <QPainter>

namespace cartoline {

// The fifth value is the required-field rank: 1 to 6 for the six fields that block a save when
// empty, each with the message shown for it, and 0 with a null message otherwise.
const std::array<CampoEditor, kCampiTesto> kCampiEditor = {{
    {Campo::Titolo, 462, 148, 300, 1, "Attenzione: per salvare la scheda è necessario indicare il titolo dell'album."},
    {Campo::Tipologia, 770, 148, 192, 2,
     "Attenzione: per salvare la scheda è necessario indicare la tipologia di disco in vinile."},
    {Campo::Editore, 462, 194, 300, 3,
     "Attenzione: per salvare la scheda è necessario indicare il nome dell'artista o band musicale."},
    {Campo::Serie, 770, 194, 192, 0, nullptr},
    {Campo::Descrizione, 462, 240, 500, 0, nullptr},
    {Campo::Anno, 462, 286, 144, 4,
     "Attenzione: per salvare la scheda è necessario indicare l'anno di uscita del disco in vinile."},
    {Campo::Valore, 614, 286, 148, 0, nullptr},
    {Campo::Dimensioni, 770, 286, 192, 0, nullptr},
    {Campo::Carta, 462, 332, 300, 5, "Attenzione: per salvare la scheda è necessario indicare il genere musicale."},
    {Campo::Rarita, 770, 332, 192, 0, nullptr},
    {Campo::Mittente, 462, 378, 212, 6,
     "Attenzione: per salvare la scheda è necessario indicare la nazione di stampa del disco in vinile."},
    {Campo::IndirizzoMit, 682, 378, 280, 0, nullptr},
    {Campo::Destinatario, 462, 424, 212, 0, nullptr},
    {Campo::IndirizzoDes, 682, 424, 280, 0, nullptr},
    {Campo::Testo, 462, 470, 500, 0, nullptr},
    {Campo::Data, 462, 516, 144, 0, nullptr},
    {Campo::Francobollo, 614, 516, 148, 0, nullptr},
    {Campo::Timbro, 770, 516, 192, 0, nullptr},
    {Campo::Stato, 462, 562, 212, 0, nullptr},
    {Campo::Luogo, 682, 562, 280, 0, nullptr},
    {Campo::Note, 506, 598, 290, 0, nullptr},
}};

Campo campoSuccessivo(Campo campo)
{
    // Wraps from the last field to the first. With kCampiTesto at 21, Note (20) gives (20 + 1) %
    // 21 = 0, which is Titolo.
    return static_cast<Campo>((static_cast<int>(campo) + 1) % kCampiTesto);
}

const CampoEditor& campoEditor(Campo campo)
{
    return kCampiEditor[static_cast<int>(campo)];
}

// Each nonzero rank r puts its field in slot r - 1, so the result follows rank, not table order.
// Here that gives Titolo, Tipologia, Editore, Anno, Carta, Mittente. Ranks must be unique and
// within 1 to 6. A rank that no entry uses leaves its slot value-initialised.
std::array<Campo, 6> campiObbligatori()
{
    std::array<Campo, 6> out{};
    for (const CampoEditor& c : kCampiEditor)
        if (c.obbligatorio > 0)
            out[c.obbligatorio - 1] = c.campo;
    return out;
}

// Seventeen entries, listed in ascending order of their first number. cmdFile and cmdStampa are
// the two wide entries (108 by 32), set two lower than the 37 by 39 buttons.
const std::array<Pulsante, 17> kToolbar = {{
    {"cmdNuovo", "editor/nuovo", 24, 26, 37, 39, "Prepara la schermata per l'inserimento di una nuova scheda."},
    {"cmdSalva", "editor/salva", 64, 26, 37, 39, "Salva la scheda in archivio."},
    {"cmdTrova", "editor/trova", 104, 26, 37, 39, "Trova schede in archivio."},
    {"cmdCercaDisponibili", "editor/vendita", 144, 26, 37, 39,
     "Visualizza il riepilogo dei dischi in vinile in vendita."},
    {"cmdFile", "editor/allega", 200, 28, 108, 32, "Allega file alla scheda corrente."},
    {"cmdAnteprima", "editor/anteprima", 327, 26, 37, 39, "Visualizza l'anteprima di stampa della scheda corrente."},
    {"cmdStampa", "editor/stampa", 368, 28, 108, 32, "Stampa la scheda corrente."},
    {"cmdPrimo", "editor/primo", 496, 26, 37, 39, "Visualizza la prima scheda in archivio."},
    {"cmdIndietro", "editor/indietro", 538, 26, 37, 39, "Visualizza la scheda precedente in archivio."},
    {"cmdAvanti", "editor/avanti", 618, 26, 37, 39, "Visualizza la scheda successiva in archivio."},
    {"cmdUltimo", "editor/ultimo", 660, 26, 37, 39, "Visualizza l'ultima scheda in archivio."},
    {"cmdEsporta", "editor/esporta", 715, 26, 37, 39, "Esporta l'archivio in un file di Excel."},
    {"cmdCopertine", "editor/copertine", 755, 26, 37, 39,
     "Visualizza le copertine di tutti i dischi in vinile in archivio."},
    {"cmdSlideShow", "editor/slideshow", 795, 26, 37, 39, "Esegui lo slide show dei dischi in vinile in archivio."},
    {"cmdStatistiche", "editor/statistiche", 835, 26, 37, 39,
     "Visualizza le statistiche della collezione e stampa l'inventario per l'assicurazione."},
    {"cmdGuida", "editor/guida", 892, 26, 37, 39, "Visualizza la pagina della guida sensibile al contesto."},
    {"cmdEsci", "editor/esci", 933, 26, 37, 39, "Esci da questa schermata."},
}};

// Each entry carries two hint texts. The first is shared by the cover and disc rows, and the
// second names the photo it acts on. The first five entries belong to the cover slot and the last
// five to the disc slot. Entries are 48 apart vertically, with an 82 step between the groups (314
// to 396).
const std::array<Pulsante, 10> kPulsantiFoto = {{
    {"btnCaricaFoto", "editor/carica_foto", 22, 122, 42, 40, "Carica una foto esistente.",
     "Carica una foto esistente della copertina."},
    {"btnAcquisisciFoto", "editor/webcam", 22, 170, 42, 40, "Acquisisci la foto da WebCam.",
     "Acquisisci da WebCam la foto della copertina."},
    {"btnSalvaFoto", "editor/salva_foto", 22, 218, 42, 40, "Salva la foto su disco.",
     "Salva in un file la foto della copertina."},
    {"btnCancFoto", "editor/cancella_foto", 22, 266, 42, 40, "Cancella la foto.", "Cancella la foto della copertina."},
    {"btnZoomFoto", "editor/zoom_foto", 22, 314, 42, 40, "Visualizza la foto nelle sue dimensioni reali.",
     "Visualizza nelle sue dimensioni reali la foto della copertina."},
    {"btnCaricaFoto02", "editor/carica_foto", 22, 396, 42, 40, "Carica una foto esistente.",
     "Carica una foto esistente del disco."},
    {"btnAcquisisciFoto02", "editor/webcam", 22, 444, 42, 40, "Acquisisci la foto da WebCam.",
     "Acquisisci da WebCam la foto del disco."},
    {"btnSalvaFoto02", "editor/salva_foto", 22, 492, 42, 40, "Salva la foto su disco.",
     "Salva in un file la foto del disco."},
    {"btnCancFoto02", "editor/cancella_foto", 22, 540, 42, 40, "Cancella la foto.", "Cancella la foto del disco."},
    {"btnZoomFoto02", "editor/zoom_foto", 22, 588, 42, 40, "Visualizza la foto nelle sue dimensioni reali.",
     "Visualizza nelle sue dimensioni reali la foto del disco."},
}};

// Six rectangles as x, y, width, height, all at y 16 and 57 high, laid side by side across the
// toolbar. For example, 16 + 172 = 188, and the next starts at 193.
const std::array<QRect, 6> kBoxToolbar = {{
    {16, 16, 172, 57},
    {193, 16, 122, 57},
    {320, 16, 163, 57},
    {488, 16, 214, 57},
    {707, 16, 172, 57},
    {884, 16, 93, 57},
}};

} // namespace cartoline

TShape::TShape(const QString& name, QRect place, QColor fill, QWidget* parent) : QWidget(parent), m_fill(fill)
{
    setObjectName(name);
    setGeometry(place);
    // Mouse tracking makes Qt deliver move events even with no button pressed.
    setMouseTracking(true);
}

// A valid bottom colour switches paintEvent to the gradient branch, and m_fill becomes its top
// stop.
void TShape::setGradient(QColor top, QColor bottom)
{
    m_bottom = bottom;
    m_fill = top;
    update();
}

void TShape::setBorder(QColor colour, int width)
{
    m_border = colour;
    m_borderWidth = width;
    update();
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_radius > 0);
    // Insets by half the pen width because Qt centres strokes on the outline. A 2-pixel border on
    // a 100 by 40 widget draws from (1,1) to (99,39), so the stroke stays inside the widget.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    if (m_bottom.isValid()) {
        // The gradient spans the full widget height, not the inset rectangle.
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, m_fill);
        g.setColorAt(1, m_bottom);
        p.setBrush(g);
    } else {
        p.setBrush(m_fill);
    }
    if (m_borderWidth > 0)
        p.setPen(QPen(m_border, m_borderWidth));
    else
        p.setPen(Qt::NoPen);
    // With m_radius at 0 this draws a square-cornered rectangle. Antialiasing was enabled above
    // only for rounded corners.
    p.drawRoundedRect(r, m_radius, m_radius);
}
