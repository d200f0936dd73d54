/*
 * Serves ListLines to a list view as a flat model: each row's text comes straight from the line
 * data, and every row shares one font, one colour and one size hint, so the view never measures
 * rows one by one.
 */
#include "search/ListModel.h"

#include <QColor>
#include <QFontMetrics>
#include <QSize>

TListModel::TListModel(QObject* parent) : QAbstractListModel(parent)
{
    m_font = QFont(QStringLiteral("Courier New"));
    m_font.setPixelSize(12);
    m_font.setStyleHint(QFont::TypeWriter);
    // Four pixels over the font height give the one row height that the size hint reports for
    // every row.
    m_rowHeight = QFontMetrics(m_font).height() + 4;
}

void TListModel::setLines(ListLines lines)
{
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void TListModel::clear()
{
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

int TListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_lines.count();
}

QVariant TListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_lines.text(index.row());
    case Qt::FontRole:
        return m_font;
    case Qt::ForegroundRole:
        return QColor(Qt::black);
    case Qt::SizeHintRole:
        return QSize(kItemWidth, m_rowHeight);
    default:
        return {};
    }
}
