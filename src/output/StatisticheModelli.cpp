/*
 * Two flat, read-only table models format the statistics for table views. TGruppiModel shows a
 * list of Gruppo as name, cards, total value and mean value. TSenzaValoreModel lists the cards
 * whose value could not be read. setGruppi and setSchede replace the whole list inside a model
 * reset, so attached views reload every row.
 */
#include "output/StatisticheModelli.h"

#include <QFont>

using namespace statistiche;

TGruppiModel::TGruppiModel(QString titolo, QObject* parent) : QAbstractTableModel(parent), m_titolo(std::move(titolo))
{
}

void TGruppiModel::setGruppi(std::vector<Gruppo> gruppi)
{
    beginResetModel();
    m_gruppi = std::move(gruppi);
    endResetModel();
}

int TGruppiModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent asks for child rows, which a flat table never has.
    return parent.isValid() ? 0 : static_cast<int>(m_gruppi.size());
}

int TGruppiModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 4;
}

QVariant TGruppiModel::data(const QModelIndex& index, int role) const
{
    // Rows past the end give an empty QVariant; rowCount() with its default parent is the
    // top-level count.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Gruppo& g = m_gruppi[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case 0:
            return g.nome;
        case 1:
            return numero(g.schede);
        case 2:
            return euroConSimbolo(g.valore);
        case 3:
            // Shows a dash rather than € 0,00 when no value was read, since media() also returns 0
            // in that case.
            return g.conValore > 0 ? euroConSimbolo(g.media()) : QStringLiteral("—");
        }
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::Alignment(index.column() == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter));
    case Qt::FontRole:
        if (g.speciale) {
            QFont f;
            f.setItalic(true);
            return f;
        }
        return {};
    case Qt::ToolTipRole:
        // Appears only on the two value columns, and only when some of the group's cards lack a
        // readable value, e.g. "3 schede su 5 hanno un valore leggibile."
        if (index.column() >= 2 && g.conValore < g.schede)
            return QStringLiteral("%1 schede su %2 hanno un valore leggibile.")
                .arg(numero(g.conValore), numero(g.schede));
        return {};
    }
    return {};
}

QVariant TGruppiModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(section == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return m_titolo;
    case 1:
        return QStringLiteral("Schede");
    case 2:
        return QStringLiteral("Valore totale");
    case 3:
        return QStringLiteral("Valore medio");
    }
    return {};
}

void TSenzaValoreModel::setSchede(std::vector<SchedaSenzaValore> schede)
{
    beginResetModel();
    m_schede = std::move(schede);
    endResetModel();
}

int TSenzaValoreModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_schede.size());
}

int TSenzaValoreModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant TSenzaValoreModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SchedaSenzaValore& s = m_schede[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return s.posizione;
        case 1:
            return s.titolo;
        case 2:
            // The stored value was trimmed, so a field holding only blanks also shows as (vuoto).
            return s.valore.isEmpty() ? QStringLiteral("(vuoto)") : s.valore;
        }
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            Qt::Alignment(index.column() == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
    return {};
}

QVariant TSenzaValoreModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case 0:
        return QStringLiteral("N.");
    case 1:
        return QStringLiteral("Titolo album");
    case 2:
        return QStringLiteral("Valore in archivio");
    }
    return {};
}
