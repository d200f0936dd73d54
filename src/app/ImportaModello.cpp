/*
 * Shows the imported rows in a preview grid: imposta takes the rows and the fields to show, and
 * data reads every cell back from the Righe store. Which rows are left out is worked out once into
 * m_inclusione from the exclusion mask, and again whenever the mask or the rows change, so data
 * and segnalazioni only look it up. When only marked rows are shown, m_segnalate maps each grid
 * row to an import row. riga does that mapping, and each grid row passes through it before it
 * reaches Righe.
 */
#include "app/ImportaModello.h"

#include <QFont>

using namespace importa;

const QColor TModelloImport::kColoreTagliata(0xFF, 0xC9, 0x8A);
const QColor TModelloImport::kColoreNonRappresentabile(0xF4, 0xA6, 0xA6);
const QColor TModelloImport::kColoreRipetuta(0xFF, 0xE8, 0x7A);
const QColor TModelloImport::kColoreValore(0xD9, 0xB8, 0xF2);
const QColor TModelloImport::kColoreIncompleta(0xB8, 0xDC, 0xF5);
const QColor TModelloImport::kColoreEsclusa(0xE4, 0xE8, 0xEC);

namespace {

// The same colours, lighter, for the other cells of a marked row.
QColor tenue(const QColor& c)
{
    // Moves each channel two thirds of the way to white: kColoreTagliata (255, 201, 138) becomes
    // (255, 237, 216).
    return QColor((c.red() + 2 * 255) / 3, (c.green() + 2 * 255) / 3, (c.blue() + 2 * 255) / 3);
}

} // namespace

TModelloImport::TModelloImport(QObject* parent) : QAbstractTableModel(parent) {}

void TModelloImport::imposta(Righe righe, std::vector<Campo> campi)
{
    beginResetModel();
    m_righe = std::move(righe);
    m_campi = std::move(campi);
    // Worked out from the mask already set, so a mask chosen before the rows arrive still applies.
    m_inclusione = m_righe.inclusione(m_escludi);
    filtra();
    endResetModel();
}

void TModelloImport::setEscludi(std::uint8_t escludi)
{
    if (escludi == m_escludi)
        return;
    m_escludi = escludi;
    m_inclusione = m_righe.inclusione(m_escludi);
    // Leaving rows out changes only how they look, not how many rows the grid has, so one change
    // over all cells is enough here, with no reset.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void TModelloImport::setSoloSegnalate(bool solo)
{
    if (solo == m_soloSegnalate)
        return;
    // Showing only marked rows changes the row count, so the views are reset rather than told of
    // changed cells.
    beginResetModel();
    m_soloSegnalate = solo;
    filtra();
    endResetModel();
}

void TModelloImport::filtra()
{
    // Swapping with an empty vector also frees its memory. With the filter off the list stays
    // empty and riga maps grid rows one to one.
    std::vector<int>().swap(m_segnalate);
    if (!m_soloSegnalate)
        return;
    for (int r = 0; r < m_righe.size(); ++r)
        if (m_righe.segni(r))
            m_segnalate.push_back(r);
}

int TModelloImport::riga(int rigaGriglia) const
{
    // data checks the grid row against rowCount before calling this, since with the filter on
    // m_segnalate is indexed directly.
    return m_soloSegnalate ? m_segnalate[static_cast<std::size_t>(rigaGriglia)] : rigaGriglia;
}

QString TModelloImport::segnalazioni(int r) const
{
    const std::uint8_t segni = m_righe.segni(r);
    QStringList parti;
    if (segni & Tagliata)
        parti << QStringLiteral("testo tagliato");
    if (segni & NonRappresentabile)
        parti << QStringLiteral("caratteri non supportati");
    if (segni & ValoreNonLeggibile)
        parti << QStringLiteral("valore non leggibile");
    if (segni & Incompleta)
        parti << QStringLiteral("celle mancanti");
    if (segni & Ripetuta) {
        // Left out as a repeat: the copy that goes in; otherwise the first copy.
        const int tenuta = m_inclusione.ripeteInclusa(r);
        // The number shown is the row's line in the file, taken through linea, not its index among
        // the imported rows.
        parti << QStringLiteral("ripete la riga %1").arg(m_righe.linea(tenuta >= 0 ? tenuta : m_righe.ripete(r)));
    }
    if (parti.isEmpty())
        return {};
    QString testo = parti.join(QStringLiteral(", "));
    // A row left out keeps its marks in lower case after the prefix ("Esclusa: testo tagliato").
    // Any other row gets a capital first letter ("Testo tagliato").
    if (!m_inclusione.inclusa(r))
        return QStringLiteral("Esclusa: ") + testo;
    testo[0] = testo[0].toUpper();
    return testo;
}

QString TModelloImport::intestazione(Campo campo)
{
    // The value gets a header of its own that names the currency. Every other field takes the
    // editor's label, with a trailing ':' removed.
    if (campo == Campo::Valore)
        return QStringLiteral("Valore stimato (€)");
    QString label = QString::fromUtf8(campoInfo(campo).label);
    if (label.endsWith(u':'))
        label.chop(1);
    return label;
}

int TModelloImport::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    return m_soloSegnalate ? static_cast<int>(m_segnalate.size()) : m_righe.size();
}

int TModelloImport::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kPrimoCampo + static_cast<int>(m_campi.size());
}

QVariant TModelloImport::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int r = riga(index.row());
    const int col = index.column();
    const std::uint8_t segni = m_righe.segni(r);
    const bool esclusa = !m_inclusione.inclusa(r);
    const bool isCampo = col >= kPrimoCampo;
    // The two leading columns have no field: campo is Titolo there and bit is 0, so every
    // per-field test below fails for them.
    const Campo campo = isCampo ? m_campi[static_cast<std::size_t>(col - kPrimoCampo)] : Campo::Titolo;
    // One bit per field, as in accorciati: the field at index 3 is tested with 8 against
    // campiTagliati and campiNonRappresentabili.
    const std::uint32_t bit = isCampo ? 1u << static_cast<int>(campo) : 0;

    switch (role) {
    case Qt::DisplayRole:
        if (col == kColonnaRiga)
            return QString::number(m_righe.linea(r));
        if (col == kColonnaSegni)
            return segnalazioni(r);
        return m_righe.testo(r, campo);
    case Qt::ToolTipRole:
        if (col == kColonnaSegni)
            return segnalazioni(r);
        // A cell shows one tooltip only: a cut text hides an unrepresentable one in the same cell.
        if (m_righe.campiTagliati(r) & bit)
            return QStringLiteral("Testo troppo lungo: il campo ne contiene al massimo %1 caratteri, il resto "
                                  "viene tagliato.")
                .arg(campoInfo(campo).capacity);
        if (m_righe.campiNonRappresentabili(r) & bit)
            return QStringLiteral("Caratteri che l'archivio non può contenere: vengono salvati come \"?\".");
        if ((segni & ValoreNonLeggibile) && campo == Campo::Valore)
            return QStringLiteral("Il file non contiene un importo leggibile: il testo viene salvato così com'è e "
                                  "non entra nei totali.");
        return {};
    case Qt::BackgroundRole:
        // Precedence: a row left out is grey everywhere, then come this cell's own marks, then the
        // row's marks in the lighter shade. Incomplete and repeated rows take full colour only in
        // the marks column.
        if (esclusa)
            return kColoreEsclusa;
        if (m_righe.campiNonRappresentabili(r) & bit)
            return kColoreNonRappresentabile;
        if (m_righe.campiTagliati(r) & bit)
            return kColoreTagliata;
        if ((segni & ValoreNonLeggibile) && isCampo && campo == Campo::Valore)
            return kColoreValore;
        if (segni & NonRappresentabile)
            return tenue(kColoreNonRappresentabile);
        if (segni & Tagliata)
            return tenue(kColoreTagliata);
        if (segni & ValoreNonLeggibile)
            return tenue(kColoreValore);
        if (segni & Incompleta)
            return col == kColonnaSegni ? kColoreIncompleta : tenue(kColoreIncompleta);
        if (segni & Ripetuta)
            return col == kColonnaSegni ? kColoreRipetuta : tenue(kColoreRipetuta);
        return {};
    case Qt::ForegroundRole:
        if (esclusa)
            return QColor(0x7A, 0x86, 0x93);
        return {};
    case Qt::FontRole:
        if (esclusa) {
            QFont f;
            // The marks column is greyed but not struck through, so the reason the row is left out
            // stays readable.
            f.setStrikeOut(col != kColonnaSegni);
            return f;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (col == kColonnaRiga)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant TModelloImport::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers and sections outside the columns go to the base class.
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    if (section == kColonnaRiga)
        return QStringLiteral("Riga");
    if (section == kColonnaSegni)
        return QStringLiteral("Segnalazioni");
    return intestazione(m_campi[static_cast<std::size_t>(section - kPrimoCampo)]);
}
