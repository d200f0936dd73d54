/*
 * Shows an ExportTable to Qt views as a flat table of kExportColumns columns. Reads and edits go
 * straight to the table's text and setText, and kExportColumnTable supplies the headers and
 * decides which cells may be edited. Replacing the whole table goes through a model reset, so
 * attached views drop every index they hold.
 */
#include "output/ExportModel.h"

TExportModel::TExportModel(QObject* parent) : QAbstractTableModel(parent) {}

void TExportModel::setTable(ExportTable table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
}

int TExportModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_table.rowCount();
}

int TExportModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kExportColumns;
}

QVariant TExportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_table.text(index.row(), index.column());
}

bool TExportModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    // An unchanged value counts as accepted without being stored, so opening and closing an editor
    // adds no typed cell and emits no dataChanged.
    if (text == m_table.text(index.row(), index.column()))
        return true;
    // setText refuses read-only columns and cells outside the rows; in that case nothing is
    // emitted and the view keeps the old text.
    if (!m_table.setText(index.row(), index.column(), text))
        return false;
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

Qt::ItemFlags TExportModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!kExportColumnTable[static_cast<std::size_t>(index.column())].readOnly)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TExportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kExportColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    const ExportColumn& col = kExportColumnTable[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromUtf8(col.header);
    case kColumnNameRole:
        return QString::fromLatin1(col.name);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}
