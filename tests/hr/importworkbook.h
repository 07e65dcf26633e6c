#pragma once
// Workbooks for the employee import tests, written by libxlsxwriter so that the reader under test meets files it
// did not write itself. A cell is a QString (text), a double or int (number), a QDate (a date cell: its serial
// number under a date format) or null (left empty).
#include <xlsxwriter.h>
#include <zip.h>

#include <QDate>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

struct ImportSheet {
    QString name;
    QList<QVariantList> rows; // from row 1
};

// 1904 workbooks count days from 1904-01-01: 1462 days fewer than the 1900 system.
inline bool writeImportWorkbook(const QString &path, const QList<ImportSheet> &sheets, bool date1904 = false)
{
    lxw_workbook *book = workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return false;
    lxw_format *dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "yyyy-mm-dd");
    for (const ImportSheet &sheet : sheets) {
        lxw_worksheet *ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
        for (int r = 0; r < sheet.rows.size(); ++r) {
            const QVariantList &row = sheet.rows.at(r);
            for (int c = 0; c < row.size(); ++c) {
                const QVariant &v = row.at(c);
                if (v.isNull())
                    continue;
                if (v.typeId() == QMetaType::QDate) {
                    const double serial = QDate(1899, 12, 30).daysTo(v.toDate()) - (date1904 ? 1462 : 0);
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), serial, dateFormat);
                } else if (v.typeId() == QMetaType::QString) {
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
                } else {
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                }
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        return false;
    if (!date1904)
        return true;
    // libxlsxwriter has no 1904 switch: the flag goes into the workbook part afterwards
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), 0, &error);
    if (!zip)
        return false;
    zip_file_t *part = zip_fopen(zip, "xl/workbook.xml", 0);
    zip_stat_t stat;
    if (!part || zip_stat(zip, "xl/workbook.xml", 0, &stat) != 0) {
        zip_discard(zip);
        return false;
    }
    QByteArray xml(qsizetype(stat.size), '\0');
    zip_fread(part, xml.data(), stat.size);
    zip_fclose(part);
    xml.replace("<workbookPr ", "<workbookPr date1904=\"1\" ");
    // libzip reads the buffer when the archive closes, below
    zip_source_t *source = zip_source_buffer(zip, xml.constData(), zip_uint64_t(xml.size()), 0);
    const zip_int64_t index = zip_name_locate(zip, "xl/workbook.xml", 0);
    if (!source || zip_file_replace(zip, zip_uint64_t(index), source, 0) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    return zip_close(zip) == 0 && xml.contains("date1904");
}
