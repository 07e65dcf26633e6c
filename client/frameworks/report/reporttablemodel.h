#pragma once
// The report grid's model: titles centred and carrying their sort marker (▲ up, ▼ down, with the key's rank when
// several columns sort), and "小计" rows (first column) in blue.
#include "captionedtablemodel.h"
#include "reportsort.h"

class ReportTableModel : public CaptionedTableModel {
    Q_OBJECT
public:
    using CaptionedTableModel::CaptionedTableModel;

    void setSortState(const ReportSort &sort);
    // Cells reading "0" drawn in the background colour, so that only counts that are there catch the eye.
    void setZeroTextHidden(bool hidden) { m_zeroHidden = hidden; }
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ReportSort m_sort;
    bool m_zeroHidden = false;
};
