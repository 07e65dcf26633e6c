#pragma once
// Reads the ticked sheets of an employee workbook and checks every cell before anything is written: each sheet's
// row 1 holds its headings, the rows below are employees. A value follows its column in YG (text trimmed and
// within the width, numbers and dates parsed, departments by name); every fault becomes one line naming the sheet,
// row, column and caption, so that the clerk can correct the workbook in one go.
#include "fieldtype.h"
#include "xlsxreader.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class EmployeeSheetCheck {
public:
    // One mapped column: the YG column, the caption the clerk sees, the workbook heading it is read from, and the
    // column's type and width (0: no limit) as the server describes it.
    struct Column {
        QString code;
        QString caption;
        QString heading;
        FieldType type = FieldType::Text;
        int width = 0;
    };
    // An employee as read: one value per column in column order. A department not yet in BM leaves the value null
    // and names the department instead.
    struct Row {
        QVariantList values;
        QString newDepartment;
    };
    // A department named in the workbook that BM does not hold, with the first cell naming it.
    struct NewDepartment {
        QString name;
        QString place;
    };
    // Called every 100 rows and at each sheet's start: sheet, its last row, the row reached. False stops the check.
    using Progress = std::function<bool(const QString &sheet, int rows, int row)>;

    static inline const QString DepartmentColumn = QStringLiteral("BMID");
    static constexpr int ProgressEvery = 100;

    // columns: the mapped ones, the key first. departments: BM's names (any case) and keys.
    EmployeeSheetCheck(const QList<Column> &columns, const QHash<QString, int> &departments);

    // Reads the named sheets in workbook order; false when progress stopped it (the results are then partial).
    // Throws XlsxError for a damaged sheet.
    bool check(XlsxReader &reader, const QStringList &sheets, const Progress &progress = {});

    const QList<Column> &columns() const { return m_columns; }
    const QStringList &faults() const { return m_faults; }
    const QList<Row> &rows() const { return m_rows; }
    const QList<NewDepartment> &newDepartments() const { return m_newDepartments; }
    // Rows with content but an empty key cell; wholly empty rows are not counted.
    int skipped() const { return m_skipped; }

    // How department names are compared: trimmed, case ignored as BM compares its names.
    static QString departmentKey(const QString &name) { return name.trimmed().toLower(); }

private:
    struct Place {
        QString sheet;
        int row = 0;
        int column = 0;
    };
    bool checkSheet(XlsxReader &reader, int index, const Progress &progress);
    QVariant value(const Column &column, const XlsxReader::Cell &cell, const Place &place, Row &row, bool *ok);
    void fault(const Place &place, const Column &column, const QString &reason);

    QList<Column> m_columns;
    QHash<QString, int> m_departments;
    QHash<QString, Place> m_keys;         // key value (case ignored) → where it first stands
    QHash<QString, bool> m_newDepartment; // names already listed as new
    bool m_date1904 = false;
    QStringList m_faults;
    QList<Row> m_rows;
    QList<NewDepartment> m_newDepartments;
    int m_skipped = 0;
};
