/*
 * Adds sort markers to the column titles and colours cells through the foreground role, leaving
 * every other role to CaptionedTableModel.
 */
#include "reporttablemodel.h"

#include <QBrush>
#include <QColor>
#include <QGuiApplication>
#include <QPalette>

using namespace Qt::StringLiterals;

void ReportTableModel::setSortState(const ReportSort &sort)
{
    m_sort = sort;
    // headerData builds the markers, so every column is announced as changed. An empty model emits
    // nothing, since the range would run from 0 to -1.
    if (columnCount() > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

QVariant ReportTableModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ForegroundRole && index.isValid()) {
        const QString first = CaptionedTableModel::data(this->index(index.row(), 0), Qt::DisplayRole).toString();
        // The zero check runs before the subtotal check, so a "0" inside a 小计 row is still painted
        // in the base colour rather than blue.
        if (m_zeroHidden && CaptionedTableModel::data(index, Qt::DisplayRole).toString() == u"0"_s)
            return QGuiApplication::palette().base();
        // The row is judged by its first column's shown text with spaces trimmed, whatever column
        // the cell is in.
        if (first.trimmed() == u"小计"_s)
            return QBrush(QColor(Qt::blue));
    }
    return CaptionedTableModel::data(index, role);
}

QVariant ReportTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    QVariant title = CaptionedTableModel::headerData(section, orientation, role);
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return title;
    const QString field = fieldNameAt(section);
    const ReportSort::Marker marker = m_sort.markerOf(field);
    if (marker == ReportSort::Marker::None)
        return title;
    QString text = title.toString() + (marker == ReportSort::Marker::Up ? u" ▲"_s : u" ▼"_s);
    const auto keys = m_sort.keys();
    // A rank is appended only with two or more keys, so the second key clicked reads "Qty ▼2"
    // while a lone key shows just its arrow.
    if (keys.size() > 1) {
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i].field.compare(field, Qt::CaseInsensitive) == 0)
                text += QString::number(i + 1);
        }
    }
    return text;
}
