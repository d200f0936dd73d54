/*
 * Shows the cover wall as a list model and an item delegate. TCopertineModel keeps the ascending
 * card indices that pass the filter, and maps rows to those indices. The delegate reads each row's
 * card index through IndiceRole. It uses that index to ask TMiniatureCopertine for the thumbnail
 * or its state, and to key its cache of laid-out titles and artists. Cells are sized from the
 * cover side set by setLato and widened to the width set by setLarghezza. paint centres the cover
 * and its two text lines in that width.
 */
#include "search/CopertineVista.h"

#include "platform/Pictures.h"
#include "search/CopertineMiniature.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// These spacings size each cell: at side 160, cella() is 160 + 2*12 = 184 wide and 10 + 160 + 6 +
// text height + 8 tall.
constexpr int kMargine = 12;   // around the cover, within its cell
constexpr int kSopra = 10;     // above the cover
constexpr int kSottoTesto = 8; // below the two lines of text

const QColor kBordo(0x9F, 0xB6, 0xCD);
const QColor kTitolo(0x12, 0x30, 0x4F);
const QColor kArtista(0x4A, 0x5F, 0x75);
const QColor kScelta(0xCF, 0xE0, 0xF5);
const QColor kSceltaBordo(0x2F, 0x6D, 0xB5);
const QColor kSotto(0xEE, 0xF4, 0xFB);
const QColor kFuoco(0xE0, 0xA8, 0x00);

} // namespace

QImage copertinaBianca(int lato)
{
    return pictureImage(QStringLiteral("search/copertina_vuota"), QSize(lato, lato));
}

// The wall starts with the rows that an empty filter text gives.
TCopertineModel::TCopertineModel(const CopertineDati& dati, QObject* parent) : QAbstractListModel(parent), m_dati(dati)
{
    m_mostrate = filtraCopertine(m_dati, QString());
}

// The new rows are computed before beginResetModel, so the view keeps the old rows until the new
// list is ready; the filter text is stored inside the reset.
void TCopertineModel::filtra(const QString& testo)
{
    // Typing on narrows the wall: only the covers shown are looked at again.
    std::vector<int> mostrate =
        restringe(m_filtro, testo) ? filtraCopertine(m_dati, testo, &m_mostrate) : filtraCopertine(m_dati, testo);
    beginResetModel();
    m_mostrate = std::move(mostrate);
    m_filtro = testo;
    endResetModel();
}

void TCopertineModel::testiArrivati()
{
    // With a blank filter the rows cannot change, so only their data is reported changed to redraw
    // titles and artists; the count check avoids index(-1) on an empty wall.
    if (trimControls(m_filtro).isEmpty()) {
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    // What was shown was filtered without these texts: every card is looked at again.
    std::vector<int> mostrate = filtraCopertine(m_dati, m_filtro);
    beginResetModel();
    m_mostrate = std::move(mostrate);
    endResetModel();
}

int TCopertineModel::riga(int indice) const
{
    // The binary search needs m_mostrate in ascending order. With {2, 5, 9}, card 5 gives row 1;
    // card 6 lands on 9, which differs, so it gives -1.
    const auto it = std::lower_bound(m_mostrate.begin(), m_mostrate.end(), indice);
    return it != m_mostrate.end() && *it == indice ? static_cast<int>(it - m_mostrate.begin()) : -1;
}

int TCopertineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_mostrate.size());
}

QVariant TCopertineModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end get an empty value, like any role not handled below.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int i = indice(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        const QString titolo = m_dati.testo(i, CopertineDati::Testo::Titolo);
        // An untitled card shows a placeholder, and a screen reader reads the same placeholder.
        return titolo.isEmpty() ? QStringLiteral("(senza titolo)") : titolo;
    }
    case Qt::AccessibleDescriptionRole:
    case Qt::ToolTipRole:
        return m_dati.descrizione(i);
    case IndiceRole:
        return i;
    case ArtistaRole:
        return m_dati.testo(i, CopertineDati::Testo::Artista);
    default:
        return {};
    }
}

TCopertinaDelegate::TCopertinaDelegate(const TMiniatureCopertine& miniature, QObject* parent)
    : QStyledItemDelegate(parent), m_miniature(miniature), m_titolo(QStringLiteral("Verdana")),
      m_artista(QStringLiteral("Verdana"))
{
    m_titolo.setPixelSize(12);
    m_titolo.setBold(true);
    m_artista.setPixelSize(11);
    // The text block is two line heights plus 4px: 2px between title and artist, as paint places
    // them, and 2px to spare.
    m_altezzaTesto = QFontMetrics(m_titolo).height() + QFontMetrics(m_artista).height() + 4;
}

void TCopertinaDelegate::setLato(int lato)
{
    // The cached blank and waiting images are dropped only when the side really changes, so paint
    // redraws them at the new size.
    if (lato == m_lato)
        return;
    m_lato = lato;
    m_bianca = QImage();
    m_attesa = QImage();
}

QSize TCopertinaDelegate::cella() const
{
    return QSize(m_lato + 2 * kMargine, kSopra + m_lato + 6 + m_altezzaTesto + kSottoTesto);
}

QRect TCopertinaDelegate::riquadro(QRect cella) const
{
    // The cover is centred across the cell's width, which sizeHint may widen. A 200-wide cell with
    // side 160 puts it 20px from the left, 10px below the top.
    return QRect(cella.left() + (cella.width() - m_lato) / 2, cella.top() + kSopra, m_lato, m_lato);
}

QSize TCopertinaDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    const QSize minima = cella();
    // The height is always the needed one; the width is the needed one or the shared width,
    // whichever is larger.
    return QSize(std::max(minima.width(), m_larghezza), minima.height());
}

void TCopertinaDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cella = option.rect;
    const bool scelta = option.state & QStyle::State_Selected;
    const bool sotto = option.state & QStyle::State_MouseOver;
    const QRect box = riquadro(cella);
    p->save();
    if (scelta || sotto) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(scelta ? QPen(kSceltaBordo, 1.5) : Qt::NoPen);
        p->setBrush(scelta ? kScelta : kSotto);
        // The highlight is inset 3.5px so its 1.5px outline stays inside the cell.
        p->drawRoundedRect(QRectF(cella).adjusted(3.5, 3.5, -3.5, -3.5), 8, 8);
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setBrush(Qt::NoBrush);
    }

    // The card index, not the row, keys the thumbnail and the text cache, so both stay valid when
    // filtering moves rows.
    const int i = index.data(TCopertineModel::IndiceRole).toInt();
    const QImage immagine = m_miniature.immagine(i);
    if (!immagine.isNull()) {
        // A cover of another size (the slider just moved) is drawn fitted until its
        // new thumbnail comes.
        const qreal dpr = p->device()->devicePixelRatioF();
        // Image pixels become logical pixels: a 320px thumbnail at ratio 2 is 160, which fits a
        // 160 box and is drawn unscaled. It is scaled only when too large in either direction or
        // too small in both.
        QSize size = (QSizeF(immagine.size()) / dpr).toSize();
        if (size.width() > box.width() || size.height() > box.height() ||
            (size.width() < box.width() && size.height() < box.height()))
            size = size.scaled(box.size(), Qt::KeepAspectRatio);
        QRect r(QPoint(0, 0), size);
        r.moveCenter(box.center());
        // A translucent shadow 2px down and right, drawn before the cover so the cover hides all
        // but its edge.
        p->fillRect(r.translated(2, 2), QColor(0, 0, 0, 45));
        p->drawImage(r, immagine);
        p->setPen(kBordo);
        p->setBrush(Qt::NoBrush);
        // The outline is shrunk by 1px so it lies on the cover's own edge pixels.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    } else if (m_miniature.stato(i) == TMiniatureCopertine::Stato::SenzaFoto) {
        if (m_bianca.isNull())
            m_bianca = copertinaBianca(m_lato);
        p->drawImage(box, m_bianca);
    } else {
        // The waiting square is drawn once per side. At side 160 its pen is 160/60 ≈ 2.67px and
        // its circles have radii 48 and 12.8.
        if (m_attesa.isNull()) {
            m_attesa = QImage(m_lato, m_lato, QImage::Format_ARGB32_Premultiplied);
            m_attesa.fill(Qt::transparent);
            QPainter a(&m_attesa);
            a.setRenderHint(QPainter::Antialiasing);
            QLinearGradient g(0, 0, 0, m_lato);
            g.setColorAt(0, QColor(0xF2, 0xF6, 0xFA));
            g.setColorAt(1, QColor(0xE1, 0xE9, 0xF1));
            a.setPen(QPen(QColor(0xD5, 0xDF, 0xEA), 1));
            a.setBrush(g);
            a.drawRoundedRect(QRectF(0.5, 0.5, m_lato - 1, m_lato - 1), 4, 4);
            a.setPen(QPen(QColor(0xC9, 0xD6, 0xE3), std::max(1.0, m_lato / 60.0)));
            a.setBrush(Qt::NoBrush);
            const QPointF centro(m_lato / 2.0, m_lato / 2.0);
            a.drawEllipse(centro, m_lato * 0.3, m_lato * 0.3);
            a.drawEllipse(centro, m_lato * 0.08, m_lato * 0.08);
        }
        p->drawImage(box, m_attesa);
    }

    // box.bottom() is the cover's last pixel row, so +7 leaves the 6px gap that cella() counts;
    // the text is inset 6px on each side.
    const QRect testo(cella.left() + 6, box.bottom() + 7, cella.width() - 12, m_altezzaTesto);
    // Elided texts depend on the width, so a new width empties the cache; past 4000 entries it is
    // emptied too, to bound its size.
    if (testo.width() != m_larghezzaTesti || m_testi.size() > 4000) {
        m_testi.clear();
        m_larghezzaTesti = testo.width();
    }
    const QString titolo = index.data(Qt::DisplayRole).toString();
    const QString artista = index.data(TCopertineModel::ArtistaRole).toString();
    Testi& t = m_testi[i];
    // A new map entry holds a null static text, so it is laid out here. An entry is laid out again
    // when the card's title or artist has changed, for example when its texts arrive.
    if (t.titoloPronto.text().isNull() || t.titolo != titolo || t.artista != artista) {
        auto pronto = [&testo](const QString& s, const QFont& font) {
            // Elided to the text width and set as plain text, so markup-like characters in a title
            // are drawn as typed.
            QStaticText st(QFontMetrics(font).elidedText(s, Qt::ElideRight, testo.width()));
            st.setTextFormat(Qt::PlainText);
            st.prepare(QTransform(), font);
            return st;
        };
        t = Testi{titolo, artista, pronto(titolo, m_titolo), pronto(artista, m_artista)};
    }
    const int altezzaTitolo = QFontMetrics(m_titolo).height();
    const auto centrato = [&testo](const QStaticText& st, int y) {
        return QPointF(testo.left() + (testo.width() - st.size().width()) / 2, y);
    };
    p->setFont(m_titolo);
    p->setPen(kTitolo);
    p->drawStaticText(centrato(t.titoloPronto, testo.top()), t.titoloPronto);
    p->setFont(m_artista);
    p->setPen(kArtista);
    // The artist line starts 2px below the title's line height.
    p->drawStaticText(centrato(t.artistaPronto, testo.top() + altezzaTitolo + 2), t.artistaPronto);

    // The focus ring is drawn last, over the highlight, inset 2px with a 2px pen.
    if (option.state & QStyle::State_HasFocus) {
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(kFuoco, 2));
        p->setBrush(Qt::NoBrush);
        p->drawRoundedRect(QRectF(cella).adjusted(2, 2, -2, -2), 8, 8);
    }
    p->restore();
}
