#pragma once
// Reads the cells of an .xlsx workbook (Office Open XML) without a spreadsheet program: sheet names, and each
// sheet's cells as text or number (shared strings, inline strings, numbers, booleans, error values, cached
// formula results). Dates are the numbers Excel stores (serialDate turns them into dates). Formats, formulas and
// styles are not read.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class XlsxReader {
public:
    struct Cell {
        enum class Kind { Empty, Text, Number, Boolean, Error };
        Kind kind = Kind::Empty;
        QString text; // what the cell shows without formatting: numbers in their shortest form
        double number = 0;
    };
    struct Sheet {
        QString name;
        QList<QList<Cell>> rows; // from row 1; a row's list ends with its last cell

        int rowCount() const { return int(rows.size()); }
        int columnCount() const;
        // row and column from 1, as Excel counts; an empty cell outside the used range
        Cell cell(int row, int column) const;
        QString text(int row, int column) const { return cell(row, column).text; }
    };

    // Opens and reads the workbook's structure; throws XlsxError when the file is not an .xlsx workbook.
    explicit XlsxReader(const QString &fileName);
    ~XlsxReader();
    XlsxReader(const XlsxReader &) = delete;
    XlsxReader &operator=(const XlsxReader &) = delete;

    const QString &fileName() const { return m_fileName; }
    QStringList sheetNames() const;
    int sheetCount() const { return int(m_sheets.size()); }
    // The workbook counts dates from 1904-01-01 (older Mac workbooks) instead of 1900-01-01.
    bool date1904() const { return m_date1904; }
    // Read on first use; throws XlsxError for a damaged sheet, std::out_of_range for a bad index.
    const Sheet &sheet(int index);
    // The sheet of that name (exactly); throws XlsxError when there is none.
    const Sheet &sheet(const QString &name);

    // Cell references: "B3" → row 3, column 2; false for other text.
    static bool parseReference(const QString &reference, int *row, int *column);
    // The day a date cell's number stands for (the time of day dropped); invalid for numbers before the first
    // day or past 9999. In the 1900 system Excel counts a 29 February 1900 that never was: 60 is invalid.
    static QDate serialDate(double serial, bool date1904);

private:
    struct Archive;
    struct SheetEntry {
        QString name;
        QString path; // inside the archive
        bool loaded = false;
        Sheet sheet;
    };
    void loadSheet(SheetEntry &entry);

    QString m_fileName;
    std::unique_ptr<Archive> m_archive;
    QList<SheetEntry> m_sheets;
    QStringList m_sharedStrings;
    bool m_date1904 = false;
};
