#pragma once

#include "search/ListLines.h"

#include <QAbstractListModel>
#include <QFont>

// The list of a search or on-sale window: a model over compact line data, so that a
// list of 100,000 cards costs the bytes of its lines and nothing per line on screen.
// Lines show in Courier New 12, black, every item 1600 wide so that the view scrolls
// sideways to the ends of long lines.
class TListModel : public QAbstractListModel {
    Q_OBJECT
  public:
    static constexpr int kItemWidth = 1600;

    explicit TListModel(QObject* parent = nullptr);

    void setLines(ListLines lines);
    void clear();
    const ListLines& lines() const { return m_lines; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  private:
    ListLines m_lines;
    QFont m_font;
    int m_rowHeight = 0;
};
