/*
 * Copies the template workbook and reads its header-cell names with the reader, then edits the
 * copy's first worksheet XML in place. Rows from the first detail row on, and their merges, move
 * down by the line count. Named values go right of their cells, and the bill's lines are written
 * into the freed rows. The edited XML replaces the sheet entry in the zip before the archive is
 * closed. Rows and cells are kept in ascending order, which the insert helpers rely on.
 */
#include "sheettemplate.h"

#include "xlsxreader.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QFile>
#include <QRegularExpression>

#include <sstream>

using namespace Qt::StringLiterals;

namespace {
const char *const SheetPath = "xl/worksheets/sheet1.xml";

// Letters of a 1-based column: 1 gives A and 26 gives Z. For 27, (26 % 26 = 0) gives A and the
// next pass (26 / 26 = 1) gives A, making AA.
QString columnName(int column)
{
    QString name;
    for (; column > 0; column = (column - 1) / 26)
        name.prepend(QChar(u'A' + (column - 1) % 26));
    return name;
}

QString reference(int row, int column)
{
    return columnName(column) + QString::number(row);
}

// "B7" moved down by rows when at or below from.
QString shifted(const QString &ref, int from, int rows)
{
    int row = 0;
    int column = 0;
    // A reference that cannot be parsed is returned unchanged.
    if (!XlsxReader::parseReference(ref, &row, &column))
        return ref;
    return reference(row >= from ? row + rows : row, column);
}

QString nameOf(QString text)
{
    // The text is cut at an ASCII or full-width colon, so "日期：" gives "日期".
    const qsizetype colon = text.indexOf(QRegularExpression(u"[:：]"_s));
    return (colon >= 0 ? text.left(colon) : text).trimmed();
}

// Returns row r, or inserts a new row before the first larger r so rows stay sorted; it is
// appended when every row is smaller.
pugi::xml_node rowNode(pugi::xml_node data, int row)
{
    for (pugi::xml_node node : data.children("row")) {
        const int r = node.attribute("r").as_int();
        if (r == row)
            return node;
        if (r > row) {
            pugi::xml_node made = data.insert_child_before("row", node);
            made.append_attribute("r") = row;
            return made;
        }
    }
    pugi::xml_node made = data.append_child("row");
    made.append_attribute("r") = row;
    return made;
}

// Finds or makes the cell, keeping the row's column order, then clears its content and type. Its
// style attribute stays, so the template's look is kept. Doubles are written as numbers and
// anything else as an inline string, which needs no shared-string entry.
void setCell(pugi::xml_node data, int row, int column, const QVariant &value)
{
    pugi::xml_node line = rowNode(data, row);
    const QByteArray ref = reference(row, column).toUtf8();
    pugi::xml_node cell;
    for (pugi::xml_node node : line.children("c")) {
        int r = 0;
        int c = 0;
        XlsxReader::parseReference(QString::fromUtf8(node.attribute("r").value()), &r, &c);
        if (c == column) {
            cell = node;
            break;
        }
        if (c > column) {
            cell = line.insert_child_before("c", node);
            cell.append_attribute("r") = ref.constData();
            break;
        }
    }
    if (!cell) {
        cell = line.append_child("c");
        cell.append_attribute("r") = ref.constData();
    }
    while (cell.first_child())
        cell.remove_child(cell.first_child());
    cell.remove_attribute("t");
    if (value.typeId() == QMetaType::Double) {
        cell.append_child("v").text() = value.toDouble();
        return;
    }
    cell.append_attribute("t") = "inlineStr";
    cell.append_child("is").append_child("t").text() = value.toString().toUtf8().constData();
}

// The last column of the merged area that starts at the cell, or the cell's own column.
int lastColumnOf(pugi::xml_node sheet, int row, int column)
{
    // Only a merge whose top-left cell is exactly this cell counts.
    for (pugi::xml_node merge : sheet.child("mergeCells").children("mergeCell")) {
        const QStringList ends = QString::fromUtf8(merge.attribute("ref").value()).split(u':');
        int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (ends.size() == 2 && XlsxReader::parseReference(ends[0], &r1, &c1)
            && XlsxReader::parseReference(ends[1], &r2, &c2) && r1 == row && c1 == column)
            return c2;
    }
    return column;
}

std::optional<QByteArray> readEntry(zip_t *archive, const char *name)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    // zip_stat gives the entry's size for the buffer; a short read counts as a failure.
    if (zip_stat(archive, name, 0, &stat) != 0)
        return std::nullopt;
    zip_file_t *file = zip_fopen(archive, name, 0);
    if (!file)
        return std::nullopt;
    QByteArray bytes(qsizetype(stat.size), '\0');
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read != zip_int64_t(stat.size))
        return std::nullopt;
    return bytes;
}
}

std::optional<QString> SheetTemplate::fill(const QString &templateFile, const QString &fileName, int firstDetailRow,
                                           const QMap<QString, QString> &pairs, const BillSheet &sheet)
{
    // Any older output is removed first, since QFile::copy does not overwrite.
    QFile::remove(fileName);
    if (!QFile::copy(templateFile, fileName))
        return u"无法复制模板 %1"_s.arg(templateFile);
    // The copy keeps the template's permissions, so it is made writable for libzip.
    QFile(fileName).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // the names of the header cells, read as the reader sees them (shared strings and all)
    QList<std::tuple<int, int, QString>> named;
    // Names are read from the template before the copy changes. A reader error ends the fill with
    // its message.
    try {
        XlsxReader reader(templateFile);
        const XlsxReader::Sheet &first = reader.sheet(0);
        for (int row = 1; row <= first.rowCount(); ++row) {
            for (int column = 1; column <= first.columnCount(); ++column) {
                const QString name = nameOf(first.text(row, column));
                if (!name.isEmpty() && pairs.contains(name))
                    named.append({row, column, name});
            }
        }
    } catch (const std::exception &e) {
        return QString::fromStdString(e.what());
    }
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), 0, &error);
    if (!archive)
        return u"无法打开模板 %1"_s.arg(fileName);
    const std::optional<QByteArray> xml = readEntry(archive, SheetPath);
    pugi::xml_document document;
    if (!xml || !document.load_buffer(xml->constData(), size_t(xml->size()))) {
        zip_discard(archive);
        return u"模板的工作表无法读取：%1"_s.arg(templateFile);
    }
    pugi::xml_node root = document.document_element();
    pugi::xml_node data = root.child("sheetData");
    // After rows move, the dimension element would still state the old range, so it is dropped.
    root.remove_child("dimension");

    // The laid sheet's line rows: firstLineRow 4 and rowCount 9 give 6. With no lines, nothing
    // moves.
    const int lines = sheet.firstLineRow() > 0 ? sheet.rowCount() - sheet.firstLineRow() + 1 : 0;
    // the template's rows from the first detail row on move below the lines
    for (pugi::xml_node row : data.children("row")) {
        const int r = row.attribute("r").as_int();
        if (r < firstDetailRow)
            continue;
        // With firstDetailRow 5 and 6 lines, row 5 becomes 11 and its cell B5 becomes B11.
        row.attribute("r") = r + lines;
        for (pugi::xml_node cell : row.children("c"))
            cell.attribute("r") =
                shifted(QString::fromUtf8(cell.attribute("r").value()), firstDetailRow, lines).toUtf8().constData();
    }
    for (pugi::xml_node merge : root.child("mergeCells").children("mergeCell")) {
        QStringList ends = QString::fromUtf8(merge.attribute("ref").value()).split(u':');
        for (QString &end : ends)
            end = shifted(end, firstDetailRow, lines);
        merge.attribute("ref") = ends.join(u':').toUtf8().constData();
    }
    // Named cells are found at template rows. Header values go only to rows 2 to firstDetailRow −
    // 1; row 1 is passed over.
    for (const auto &[row, column, name] : named) {
        if (row >= 2 && row < firstDetailRow)
            setCell(data, row, lastColumnOf(root, row, column) + 1, pairs.value(name));
        // the row after the lines: its named cells were the template's first detail row
        if (row == firstDetailRow)
            setCell(data, row + lines, lastColumnOf(root, row + lines, column) + 1, pairs.value(name));
    }
    // Line i goes to row firstDetailRow + i, one of the freed rows. A cell without a valid value
    // leaves the template cell as it is.
    for (int i = 0; i < lines; ++i) {
        for (int column = 1; column <= sheet.columnCount(); ++column) {
            const BillSheet::Cell cell = sheet.cell(sheet.firstLineRow() + i, column);
            if (cell.value.isValid())
                setCell(data, firstDetailRow + i, column, cell.value);
        }
    }
    std::ostringstream out;
    document.save(out, "", pugi::format_raw);
    const std::string text = out.str();
    // libzip reads the buffer when the archive is closed: it is kept alive until then
    const QByteArray filled(text.data(), qsizetype(text.size()));
    zip_source_t *source = zip_source_buffer(archive, filled.constData(), zip_uint64_t(filled.size()), 0);
    // ZIP_FL_OVERWRITE replaces the existing sheet entry. If adding fails, the archive does not
    // own the source, so it is freed here.
    if (!source || zip_file_add(archive, SheetPath, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
        if (source)
            zip_source_free(source);
        // zip_discard drops the changes, leaving the output as the unfilled copy.
        zip_discard(archive);
        return u"模板的工作表无法写入：%1"_s.arg(fileName);
    }
    if (zip_close(archive) != 0) {
        // The message is read before zip_discard frees the archive.
        const QString reason = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return reason;
    }
    return std::nullopt;
}
