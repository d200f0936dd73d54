#pragma once

#include "output/ExportTable.h"

#include <QAbstractTableModel>

// The export grid's model: the 23 columns over an ExportTable. What the user types goes
// into the table's typed cells, never into the archive; read-only columns refuse it.
class TExportModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    // Role of the header data that gives a column's control name (colNum, colTitolo...).
    static constexpr int kColumnNameRole = Qt::UserRole + 1;

    explicit TExportModel(QObject* parent = nullptr);

    const ExportTable& table() const { return m_table; }
    void setTable(ExportTable table);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

  private:
    ExportTable m_table;
};
