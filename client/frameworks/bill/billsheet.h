#pragma once
// A bill laid out as a worksheet, before it is written or printed: the title over rows 3 and 4, the header four
// cells per row from row 5, the column titles, the lines and the totals row, with merged ranges, borders and
// column widths. Rows and columns count from 1 as a spreadsheet does.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class DatasetGrid;
class QWidget;

class BillSheet {
public:
    struct Cell {
        QVariant value; // a number (double) or text; empty for an empty cell
        bool caption = false;
        bool bold = false;
        int fontSize = 0; // 0: the sheet's own
        Qt::Alignment alignment = Qt::AlignLeft;
        QString numberFormat; // "0.00" for prices and amounts
    };
    struct Range {
        int firstRow, firstColumn, lastRow, lastColumn;
    };
    // A cell of the header panel: its place, its text, whether it is a label.
    struct PanelCell {
        int left = 0;
        int top = 0;
        QString text;
        bool caption = false;
    };

    // Every visible editor (its shown text) and label (a caption) of the panel but "pStatus", in rows of the same
    // top position, left to right, top to bottom.
    static QList<QList<PanelCell>> readPanel(const QWidget *panel);

    // Plain layout of a bill: title, number and date (both or neither), the panel's rows, the grid's shown columns
    // in their order with their lines and totals.
    void layOut(const QString &title, const QString &number, const QString &date, const QList<QList<PanelCell>> &panel,
                const DatasetGrid &grid);

    const QMap<QPair<int, int>, Cell> &cells() const { return m_cells; }
    Cell cell(int row, int column) const { return m_cells.value({row, column}); }
    const QList<Range> &merges() const { return m_merges; }
    // The block that gets border lines: from the column titles to the last row.
    Range bordered() const { return m_bordered; }
    int rowCount() const { return m_rows; }
    // The rows of the lines and their totals row (none without lines).
    int firstLineRow() const { return m_firstLine; }
    int columnCount() const { return m_columns; }
    // In characters, fitted to the texts (the spreadsheet library cannot fit them).
    int columnWidth(int column) const { return m_widths.value(column, 8); }

private:
    void put(int row, int column, const Cell &cell);
    // Titles of one or more levels separated by "|"; row is the last row written, before and after.
    void writeTitles(const QList<QStringList> &levels, int &row);
    void writeLines(const DatasetGrid &grid, int &row);

    QMap<QPair<int, int>, Cell> m_cells;
    QList<Range> m_merges;
    Range m_bordered{0, 0, 0, 0};
    QMap<int, int> m_widths;
    int m_rows = 0;
    int m_firstLine = 0;
    int m_columns = 0;
};
