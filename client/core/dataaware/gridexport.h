#pragma once
// A grid's rows as an .xlsx workbook: row 1 the column titles, then every row's display texts, carriage
// returns removed; a cell the model gives a number for (NumberRole) is written as that number in the model's
// spreadsheet format (NumberFormatRole), so sums work on it. Written with libxlsxwriter.
#include <QList>
#include <QString>
#include <Qt>

class QAbstractItemModel;
class QTableView;

class GridExport {
public:
    // Roles a model answers for number cells: the value as a double, and its format as a spreadsheet writes it.
    static constexpr int NumberRole = Qt::UserRole + 40;
    static constexpr int NumberFormatRole = Qt::UserRole + 41;
    // A display format of ours ("#,0.00", "0.##") as the spreadsheet's number format ("#,##0.00", "0.##").
    static QString spreadsheetFormat(const QString &displayFormat);

    struct Result {
        bool written = false; // false when the save dialog was cancelled or writing failed
        QString fileName;
        QString range;   // the cells written, "A1:C11"
        QString failure; // why writing failed; empty when written or cancelled
    };

    // Column letters of the n-th column (from 1): A … Z, AA … AZ, BA … ZZ, AAA …; empty for n < 1.
    static QString columnLetters(int n);
    // "A1:" + the last column's letters + the last row.
    static QString rangeName(int rows, int columns);

    // Every row of the model (more are fetched while it has them) in the given columns (all when empty). A
    // column's title is its header's display text, else its header data of fieldNameRole. Without a file name
    // a save dialog offers .xlsx, and ".xlsx" is appended when the chosen name lacks it. A failure is shown
    // through the UI service.
    static Result ExportGridToExcel(QAbstractItemModel &model, const QString &fileName = QString(),
                                    const QList<int> &columns = {}, int fieldNameRole = Qt::UserRole);
    // The view's shown columns in the order the clerk sees them.
    static Result ExportGridToExcel(QTableView &view, const QString &fileName = QString(),
                                    int fieldNameRole = Qt::UserRole);

    // The same workbook written to fileName without a dialog and without a message: the caller says what went
    // wrong (Result::failure). A file that was there stays untouched when writing fails.
    static Result writeWorkbook(QAbstractItemModel &model, const QString &fileName, const QList<int> &columns = {},
                                int fieldNameRole = Qt::UserRole);
    static Result writeWorkbook(QTableView &view, const QString &fileName, int fieldNameRole = Qt::UserRole);
};
