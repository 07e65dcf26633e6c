/*
 * Checks the employee rows of the chosen workbook sheets against the mapped columns. check() walks
 * the sheets in workbook order and hands each ticked one to checkSheet(). That method finds every
 * column's heading in row 1, then converts each data row cell by cell through value(), which
 * records problems through fault(). Faults, accepted rows, new departments, keys seen and the
 * skipped count all accumulate in members across sheets and across calls. Duplicate keys are
 * therefore caught between sheets, and one object serves a single check.
 */
#include "employeesheetcheck.h"

#include "gridexport.h"
#include "numberformat.h"

#include <QDate>

#include <cmath>

namespace {
// The formats are tried in order and the first valid date wins; a text with slashes and no leading
// zeros matches the second. Any other text gives an invalid date, which value() refuses.
QDate textDate(const QString &text)
{
    for (const QString &format :
         {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy/M/d"), QStringLiteral("yyyy.M.d")}) {
        const QDate date = QDate::fromString(text, format);
        if (date.isValid())
            return date;
    }
    return QDate();
}

// Columns of these types accept only whole numbers within the 32-bit range.
bool isWholeType(FieldType type)
{
    return type == FieldType::SmallInt || type == FieldType::Integer || type == FieldType::AutoNumber;
}
}

EmployeeSheetCheck::EmployeeSheetCheck(const QList<Column> &columns, const QHash<QString, int> &departments)
    : m_columns(columns)
{
    // Names are stored under departmentKey, so lookups ignore case and surrounding spaces. If two
    // names reduce to the same key, whichever comes later in hash order replaces the other.
    for (auto it = departments.begin(); it != departments.end(); ++it)
        m_departments.insert(departmentKey(it.key()), it.value());
}

bool EmployeeSheetCheck::check(XlsxReader &reader, const QStringList &sheets, const Progress &progress)
{
    // The workbook's date system is read before any sheet, so value() converts serial dates with
    // it.
    m_date1904 = reader.date1904();
    const QStringList names = reader.sheetNames();
    for (int i = 0; i < names.size(); ++i) {
        // A ticked name that is not in the workbook is simply never met. Only a progress stop ends
        // the loop early.
        if (sheets.contains(names.at(i)) && !checkSheet(reader, i, progress))
            return false;
    }
    return true;
}

bool EmployeeSheetCheck::checkSheet(XlsxReader &reader, int index, const Progress &progress)
{
    const XlsxReader::Sheet &sheet = reader.sheet(index);
    // each sheet's own row 1 says where its columns stand
    QList<int> at;
    bool complete = true;
    for (const Column &column : std::as_const(m_columns)) {
        int found = 0;
        // The width is row 1's cell count; an empty sheet gives 0, so every heading is reported
        // missing.
        const int width = int(sheet.rows.value(0).size());
        for (int c = 1; c <= width && !found; ++c) {
            if (sheet.text(1, c).trimmed().compare(column.heading.trimmed(), Qt::CaseInsensitive) == 0)
                found = c;
        }
        if (!found) {
            m_faults << QStringLiteral("工作表“%1”第1行没有列【%2】").arg(sheet.name, column.caption);
            complete = false;
        }
        at << found;
    }
    // A sheet lacking any heading adds only its heading faults. It returns true so the remaining
    // sheets are still checked.
    if (!complete)
        return true;

    const int last = sheet.rowCount();
    // Progress is reported once at row 1, then at every 100th row (100, 200, …); a false answer
    // stops with false.
    if (progress && !progress(sheet.name, last, 1))
        return false;
    for (int r = 2; r <= last; ++r) {
        if (progress && r % ProgressEvery == 0 && !progress(sheet.name, last, r))
            return false;
        bool blank = true;
        // A row is blank only if every mapped cell is empty after trimming. Such rows are neither
        // checked nor counted.
        for (int c : std::as_const(at))
            blank = blank && sheet.text(r, c).trimmed().isEmpty();
        if (blank)
            continue;
        // The key is the first mapped column. A row with content but no key is counted as skipped
        // and gets no faults.
        const QString key = sheet.text(r, at.first()).trimmed();
        if (key.isEmpty()) {
            ++m_skipped;
            continue;
        }
        Row row;
        bool good = true;
        for (int i = 0; i < m_columns.size(); ++i) {
            bool ok = true;
            // Every column is converted even after one fails, so each bad cell of the row gets its
            // own fault line.
            row.values << value(m_columns.at(i), sheet.cell(r, at.at(i)), Place{sheet.name, r, at.at(i)}, row, &ok);
            good = good && ok;
        }
        const Place here{sheet.name, r, at.first()};
        // Keys are compared lower-cased across all sheets checked so far. The first place stays
        // recorded, even when its row was bad, and each later repeat is a fault naming that place.
        const auto seen = m_keys.constFind(key.toLower());
        if (seen != m_keys.constEnd()) {
            fault(here, m_columns.first(),
                  QStringLiteral("编号“%1”与工作表“%2”第%3行重复").arg(key, seen->sheet).arg(seen->row));
            good = false;
        } else {
            m_keys.insert(key.toLower(), here);
        }
        if (good)
            m_rows << row;
    }
    return true;
}

QVariant EmployeeSheetCheck::value(const Column &column, const XlsxReader::Cell &cell, const Place &place, Row &row,
                                   bool *ok)
{
    const bool isNumber = cell.kind == XlsxReader::Cell::Kind::Number;
    const QString text = cell.text.trimmed();
    const auto refuse = [&](const QString &reason) {
        fault(place, column, reason);
        *ok = false;
        return QVariant();
    };
    // An empty department cell becomes key 1. A known name gives its key. An unknown one gives
    // null, is named on the row and is listed once with its first cell; this is not a fault, so
    // the row can still be accepted.
    if (column.code.compare(DepartmentColumn, Qt::CaseInsensitive) == 0) {
        if (text.isEmpty())
            return 1;
        const auto known = m_departments.constFind(departmentKey(text));
        if (known != m_departments.constEnd())
            return known.value();
        row.newDepartment = text;
        if (!m_newDepartment.contains(departmentKey(text))) {
            m_newDepartment.insert(departmentKey(text), true);
            m_newDepartments << NewDepartment{text,
                                              QStringLiteral("工作表“%1”第%2行%3列【%4】：“%5”")
                                                  .arg(place.sheet)
                                                  .arg(place.row)
                                                  .arg(GridExport::columnLetters(place.column), column.caption, text)};
        }
        return QVariant();
    }
    if (FieldTypes::isDate(column.type)) {
        if (text.isEmpty())
            return QVariant();
        // A number cell is a serial date in the workbook's date system; a text cell goes through
        // textDate.
        const QDate date = isNumber ? XlsxReader::serialDate(cell.number, m_date1904) : textDate(text);
        if (!date.isValid())
            return refuse(QStringLiteral("“%1”不是有效的日期").arg(text));
        return date;
    }
    if (FieldTypes::isNumeric(column.type)) {
        // An empty numeric cell becomes 0, not null.
        if (text.isEmpty())
            return 0;
        const std::optional<double> number = isNumber ? std::optional<double>(cell.number) : NumberFormat::parse(text);
        if (!number || !std::isfinite(*number))
            return refuse(QStringLiteral("“%1”不是有效的数字").arg(text));
        if (isWholeType(column.type)) {
            // For example, 12.5 in an integer column is refused, and so is 3e9, for exceeding
            // 2147483647. Since the absolute value is tested, -2147483648 is refused as well.
            if (*number != std::trunc(*number) || std::abs(*number) > 2147483647.0)
                return refuse(QStringLiteral("“%1”不是有效的数字").arg(text));
            return qlonglong(*number);
        }
        return *number;
    }
    if (text.isEmpty())
        return QVariant();
    // the width counts characters as the database does, not UTF-16 units
    if (column.width > 0 && text.toUcs4().size() > column.width)
        return refuse(QStringLiteral("长度超过%1个字符").arg(column.width));
    return text;
}

void EmployeeSheetCheck::fault(const Place &place, const Column &column, const QString &reason)
{
    // The line names sheet, row, column letters and caption, then the reason; value() and
    // checkSheet() build the reasons.
    m_faults << QStringLiteral("工作表“%1”第%2行%3列【%4】：")
                        .arg(place.sheet)
                        .arg(place.row)
                        .arg(GridExport::columnLetters(place.column), column.caption)
                    + reason;
}
