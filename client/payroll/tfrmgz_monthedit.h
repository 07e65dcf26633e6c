#pragma once
// 编辑工资: one salary row in boxes, a captioned box per grid column but the first, three to a line, read-only
// columns grey. 确定 posts the row for the window to save with the rest; 取消 takes back only what was changed
// here, so edits made earlier in the grid, on this row or others, stay pending.
#include "tfrmlumobase.h"

#include <QHash>
#include <QString>
#include <QVariant>

class ClientDataset;
class DatasetGrid;
class QScrollArea;

class TfrmGz_MonthEdit : public TFrmLumoBase {
    Q_OBJECT
public:
    static constexpr int FrameWidth = 121;
    static constexpr int FrameHeight = 39;
    static constexpr int Gap = 50;
    static constexpr int PerLine = 3;

    // The grid's current row and columns; readOnly: every box read-only (view mode).
    TfrmGz_MonthEdit(ClientDataset &lines, DatasetGrid &grid, bool readOnly, QWidget *parent = nullptr);

    // Where the frame of the k-th box (from 0) lies.
    static QPoint framePosition(int index);

public Q_SLOTS:
    void accept() override;
    void reject() override;

private:
    void setupUi(DatasetGrid &grid, bool readOnly);

    ClientDataset &m_lines;
    int m_row = -1;
    int m_changesBefore = 0;
    QHash<QString, QVariant> m_before;
    QScrollArea *m_scroll = nullptr;
};
