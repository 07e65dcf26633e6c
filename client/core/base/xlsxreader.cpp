/*
 * Opens an .xlsx archive with libzip and reads its layout in the constructor: it finds the
 * workbook part through the package relationships, then reads the sheet list, the 1904 flag and
 * the shared-string table. Each sheet's XML is parsed with pugixml only when sheet() first asks
 * for it. loadSheet turns that XML into Cell values, looking shared strings up by index, and
 * caches the result in the SheetEntry. Archive wraps the zip handle: it reads a named part whole
 * into memory under a size cap, parses it, and turns .rels files into targets by id and by type.
 * Element and attribute names are matched by local name, so any namespace prefix is accepted.
 */
#include "xlsxreader.h"

#include "numberformat.h"
#include "xlsxerror.h"

#include <pugixml.hpp>
#include <zip.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace {
// a workbook part larger than this is taken for a damaged or hostile file rather than read into memory
constexpr zip_uint64_t MaxPartSize = 512ull * 1024 * 1024;

// Element names compared without their namespace prefix: writers differ in the prefixes they use.
bool isNamed(const pugi::xml_node &node, const char *localName)
{
    const char *name = node.name();
    // strrchr finds the last colon, so "x:row" and "row" both match "row"; a name without a colon
    // is compared whole.
    const char *colon = std::strrchr(name, ':');
    return std::strcmp(colon ? colon + 1 : name, localName) == 0;
}

// Returns the first direct child with that local name, or an empty node. Callers chain calls on
// the result, and an empty pugixml node yields empty children and empty text, so a missing element
// reads as empty rather than failing.
pugi::xml_node child(const pugi::xml_node &node, const char *localName)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (isNamed(c, localName))
            return c;
    }
    return pugi::xml_node();
}

// Attributes such as r:id carry a prefix that varies too.
pugi::xml_attribute attribute(const pugi::xml_node &node, const char *localName)
{
    // Only direct attributes are searched; the first one whose local name matches wins.
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *colon = std::strrchr(a.name(), ':');
        if (std::strcmp(colon ? colon + 1 : a.name(), localName) == 0)
            return a;
    }
    return pugi::xml_attribute();
}

QString text(const char *utf8)
{
    // pugixml hands out UTF-8 char strings, and an absent value comes back as an empty string,
    // giving an empty QString.
    return QString::fromUtf8(utf8);
}

// Characters XML cannot hold are written as _xHHHH_.
QString unescape(const QString &value)
{
    // Fast path: without "_x" there is nothing to replace.
    if (!value.contains(QLatin1String("_x")))
        return value;
    // Exactly four hex digits must sit between _x and _. For example "a_x0041_b" becomes "aAb";
    // text that does not fit the pattern stays as written.
    static const QRegularExpression escaped(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = escaped.globalMatch(value);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        // Copies the text between matches and appends each decoded UTF-16 unit; the tail after the
        // last match is added at the return.
        out += value.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    return out + value.mid(last);
}

// A string item: one <t>, or runs of <r><t>; phonetic runs (<rPh>) are not part of the text.
QString stringItem(const pugi::xml_node &item)
{
    // A plain item has a direct <t>. Otherwise each <r> run contributes its <t>, and any other
    // child is skipped.
    if (const pugi::xml_node t = child(item, "t"))
        return unescape(text(t.text().get()));
    QString out;
    for (pugi::xml_node r = item.first_child(); r; r = r.next_sibling()) {
        if (isNamed(r, "r"))
            out += unescape(text(child(r, "t").text().get()));
    }
    return out;
}

// "xl/workbook.xml" + "worksheets/sheet1.xml" → "xl/worksheets/sheet1.xml"; "/xl/…" is from the root.
QString resolve(const QString &base, const QString &target)
{
    // A leading slash means a path from the package root; it is dropped to match archive entry
    // names.
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const qsizetype slash = base.lastIndexOf(QLatin1Char('/'));
    // An empty base (the root .rels) has no slash, so the target is used as is. cleanPath folds
    // "..", so "xl/worksheets/../media/a.png" becomes "xl/media/a.png".
    return QDir::cleanPath(slash < 0 ? target : base.left(slash + 1) + target);
}

QString relationshipsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". For the empty root part the slash
    // index is -1, so the result is "_rels/.rels".
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}
}

// Owns the libzip handle for the reader's lifetime; fileName is used only in error messages.
struct XlsxReader::Archive {
    zip_t *zip = nullptr;
    QString fileName;

    ~Archive()
    {
        // zip_discard closes the archive without writing anything back, which suits an archive
        // opened read-only.
        if (zip)
            zip_discard(zip);
    }

    // The lookup ignores case, as read() does, so part names written in other casing still
    // resolve.
    bool has(const QString &name) const { return zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

    QByteArray read(const QString &name) const
    {
        const zip_int64_t index = zip_name_locate(zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw XlsxError(QStringLiteral("工作簿“%1”缺少部件 %2").arg(fileName, name));
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The uncompressed size must be known to size the buffer; a part that reports no size is
        // refused.
        if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
            throw XlsxError(QStringLiteral("工作簿“%1”的部件 %2 无法读取").arg(fileName, name));
        // Checked before allocating, so a part that claims a huge size fails with an error instead
        // of taking that much memory.
        if (stat.size > MaxPartSize)
            throw XlsxError(QStringLiteral("工作簿“%1”的部件 %2 过大").arg(fileName, name));
        QByteArray data(qsizetype(stat.size), Qt::Uninitialized);
        zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0);
        if (!file)
            throw XlsxError(QStringLiteral("工作簿“%1”的部件 %2 无法读取").arg(fileName, name));
        // The whole part is read in one call. The file is closed before the check so the handle is
        // released on every path; a short or failed read is reported as damaged.
        const zip_int64_t got = zip_fread(file, data.data(), stat.size);
        zip_fclose(file);
        if (got < 0 || zip_uint64_t(got) != stat.size)
            throw XlsxError(QStringLiteral("工作簿“%1”的部件 %2 已损坏").arg(fileName, name));
        return data;
    }

    void parse(const QString &name, pugi::xml_document &document) const
    {
        const QByteArray data = read(name);
        // load_buffer copies the bytes, so data only has to live for this call; the parsed tree
        // lives in the caller's document.
        const pugi::xml_parse_result parsed = document.load_buffer(data.constData(), size_t(data.size()));
        if (!parsed)
            throw XlsxError(QStringLiteral("工作簿“%1”的部件 %2 不是有效的XML：%3")
                                .arg(fileName, name, QString::fromUtf8(parsed.description())));
    }

    // Relationship targets by id, and the first target of a type (the type's last path segment).
    struct Relationships {
        // Maps each relationship Id to its target, already resolved to an archive path.
        QHash<QString, QString> byId;
        // Keyed by the last segment of the Type URI, e.g. ".../relationships/sharedStrings"
        // becomes "sharedStrings".
        QHash<QString, QString> byType;
    };
    Relationships relationships(const QString &part) const
    {
        Relationships out;
        const QString name = relationshipsOf(part);
        // A part without a .rels file has no relationships: the maps come back empty, which is not
        // an error.
        if (!has(name))
            return out;
        pugi::xml_document document;
        parse(name, document);
        for (pugi::xml_node r = child(document, "Relationships").first_child(); r; r = r.next_sibling()) {
            if (!isNamed(r, "Relationship"))
                continue;
            // Targets are resolved against the part that owns the .rels, so they can go straight
            // to has() and read().
            const QString target = resolve(part, text(r.attribute("Target").value()));
            out.byId.insert(text(r.attribute("Id").value()), target);
            const QString type = text(r.attribute("Type").value()).section(QLatin1Char('/'), -1);
            // Only the first relationship of each type is kept.
            if (!out.byType.contains(type))
                out.byType.insert(type, target);
        }
        return out;
    }
};

int XlsxReader::Sheet::columnCount() const
{
    // Rows end at their last stored cell, so the longest row gives the used width; a sheet with no
    // rows gives 0.
    int count = 0;
    for (const QList<Cell> &row : rows)
        count = std::max(count, int(row.size()));
    return count;
}

XlsxReader::Cell XlsxReader::Sheet::cell(int row, int column) const
{
    // Rows are ragged, so bounds are checked against that row's own length; for example a request
    // for column 5 in a row holding 3 cells gives an empty Cell.
    if (row < 1 || row > rows.size() || column < 1 || column > rows[row - 1].size())
        return Cell();
    return rows[row - 1][column - 1];
}

XlsxReader::XlsxReader(const QString &fileName)
    : m_fileName(fileName)
    , m_archive(std::make_unique<Archive>())
{
    // Set before anything can throw, so errors raised by Archive methods name the file.
    m_archive->fileName = fileName;
    // Checked before zip_open so that a missing file gets its own message.
    if (!QFileInfo(fileName).isFile())
        throw XlsxError(QStringLiteral("找不到文件“%1”").arg(fileName));
    int error = 0;
    m_archive->zip = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!m_archive->zip)
        throw XlsxError(QStringLiteral("“%1”不是Excel工作簿（.xlsx）").arg(fileName));

    // The root relationships name the main part under the type officeDocument. A package without
    // them falls back to xl/workbook.xml, which must then exist.
    const QString workbook = m_archive->relationships(QString()).byType.value(QStringLiteral("officeDocument"),
                                                                              QStringLiteral("xl/workbook.xml"));
    if (!m_archive->has(workbook))
        throw XlsxError(QStringLiteral("“%1”不是Excel工作簿（.xlsx）").arg(fileName));
    // The workbook's own relationships map sheet ids to sheet parts and name the shared-string
    // part.
    const Archive::Relationships parts = m_archive->relationships(workbook);

    pugi::xml_document document;
    m_archive->parse(workbook, document);
    const pugi::xml_node book = child(document, "workbook");
    const QString date1904 = text(child(book, "workbookPr").attribute("date1904").value()).toLower();
    // The flag is read as "1" or "true" in any case; an absent or other value means the 1900
    // system.
    m_date1904 = date1904 == QLatin1String("1") || date1904 == QLatin1String("true");
    const pugi::xml_node sheets = child(book, "sheets");
    for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) {
        if (!isNamed(s, "sheet"))
            continue;
        SheetEntry entry;
        entry.name = text(s.attribute("name").value());
        // Each <sheet> reaches its part through r:id, with the prefix ignored. One sheet whose id
        // has no relationship makes the whole workbook fail to open.
        entry.path = parts.byId.value(text(attribute(s, "id").value()));
        if (entry.path.isEmpty())
            throw XlsxError(QStringLiteral("工作簿“%1”的工作表“%2”找不到").arg(fileName, entry.name));
        // m_sheets keeps the order of <sheets>, which is what sheet(int) indexes. Cell data is not
        // read here.
        m_sheets << entry;
    }

    // The shared-string part is optional; a workbook holding only numbers or inline strings has
    // none, and the table stays empty.
    const QString shared = parts.byType.value(QStringLiteral("sharedStrings"));
    if (!shared.isEmpty() && m_archive->has(shared)) {
        pugi::xml_document strings;
        m_archive->parse(shared, strings);
        // An item's index in m_sharedStrings is its position among the <si> elements, which is the
        // number a cell of type s stores.
        for (pugi::xml_node si = child(strings, "sst").first_child(); si; si = si.next_sibling()) {
            if (isNamed(si, "si"))
                m_sharedStrings << stringItem(si);
        }
    }
}

XlsxReader::~XlsxReader() = default;

QStringList XlsxReader::sheetNames() const
{
    QStringList names;
    for (const SheetEntry &entry : m_sheets)
        names << entry.name;
    return names;
}

const XlsxReader::Sheet &XlsxReader::sheet(int index)
{
    // A bad index gets std::out_of_range rather than XlsxError.
    if (index < 0 || index >= m_sheets.size())
        throw std::out_of_range("sheet index out of range");
    SheetEntry &entry = m_sheets[index];
    // Parsed on the first request; later calls return the cached Sheet without reading the archive
    // again.
    if (!entry.loaded)
        loadSheet(entry);
    return entry.sheet;
}

const XlsxReader::Sheet &XlsxReader::sheet(const QString &name)
{
    // The name must match exactly and is case-sensitive; the first sheet with that name wins.
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (m_sheets[i].name == name)
            return sheet(i);
    }
    throw XlsxError(QStringLiteral("工作簿“%1”没有工作表“%2”").arg(m_fileName, name));
}

bool XlsxReader::parseReference(const QString &reference, int *row, int *column)
{
    qsizetype i = 0;
    qint64 c = 0;
    // Letters are read as base 26 without a zero: "A"=1, "Z"=26, "AA"=27. Only ASCII capitals
    // count, so a lowercase letter ends the column part.
    while (i < reference.size() && reference.at(i).isUpper() && reference.at(i).unicode() < 128) {
        c = c * 26 + (reference.at(i).unicode() - 'A' + 1);
        // Stops as soon as the column passes 16384, so a long run of letters cannot overflow c.
        if (c > 16384)
            return false;
        ++i;
    }
    bool ok = false;
    const QStringView digits = QStringView(reference).mid(i);
    const int r = digits.toInt(&ok);
    // At least one letter and a row from 1 to 1048576 are needed, and the row text must start with
    // a digit. An empty remainder fails toInt first, so at(0) is never read on it. Trace "B3":
    // c=2, digits "3", giving row 3, column 2; "B" alone fails.
    if (i == 0 || !ok || r < 1 || r > 1048576 || !digits.at(0).isDigit())
        return false;
    *row = r;
    *column = int(c);
    return true;
}

void XlsxReader::loadSheet(SheetEntry &entry)
{
    pugi::xml_document document;
    m_archive->parse(entry.path, document);
    // A worksheet without sheetData yields an empty node, and so an empty sheet.
    const pugi::xml_node data = child(child(document, "worksheet"), "sheetData");
    Sheet sheet;
    sheet.name = entry.name;
    int rowNumber = 0;
    for (pugi::xml_node row = data.first_child(); row; row = row.next_sibling()) {
        if (!isNamed(row, "row"))
            continue;
        const pugi::xml_attribute r = row.attribute("r");
        // A row may omit r. It then follows the previous row, and the first such row is row 1.
        rowNumber = r ? r.as_int() : rowNumber + 1;
        if (rowNumber < 1 || rowNumber > 1048576)
            throw XlsxError(QStringLiteral("工作表“%1”的行号 %2 无效").arg(entry.name).arg(rowNumber));
        // Reset for each row. A cell without r takes the column after the previous cell in the
        // same row.
        int columnNumber = 0;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (!isNamed(c, "c"))
                continue;
            const QString reference = text(c.attribute("r").value());
            int cellRow = rowNumber;
            if (reference.isEmpty())
                ++columnNumber;
            else if (!parseReference(reference, &cellRow, &columnNumber) || cellRow != rowNumber)
                throw XlsxError(QStringLiteral("工作表“%1”的单元格引用“%2”无效").arg(entry.name, reference));

            Cell cell;
            const QString type = text(c.attribute("t").value());
            const pugi::xml_node v = child(c, "v");
            // Empty when there is no <v>.
            const QString value = text(v.text().get());
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                // The index is checked against the table read in the constructor, so a workbook
                // without a shared-string part fails on any s cell.
                if (!ok || index < 0 || index >= m_sharedStrings.size())
                    throw XlsxError(
                        QStringLiteral("工作表“%1”的单元格%2引用了不存在的字符串").arg(entry.name, reference));
                cell.kind = Cell::Kind::Text;
                cell.text = m_sharedStrings[index];
            } else if (type == QLatin1String("inlineStr")) {
                cell.kind = Cell::Kind::Text;
                cell.text = stringItem(child(c, "is"));
            } else if (type == QLatin1String("str")) {
                // This is a formula's cached string result. With no <v> there is no cached value,
                // so the cell stays Empty.
                cell.kind = v ? Cell::Kind::Text : Cell::Kind::Empty;
                cell.text = unescape(value);
            } else if (type == QLatin1String("b")) {
                cell.kind = Cell::Kind::Boolean;
                // Only "1" reads as true: number 1 and text TRUE; anything else gives 0 and FALSE.
                cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
                cell.text = cell.number != 0 ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else if (type == QLatin1String("e")) {
                cell.kind = Cell::Kind::Error;
                // The error code is kept as written, e.g. "#DIV/0!".
                cell.text = value;
            } else if (v) {
                bool ok = false;
                cell.number = value.trimmed().toDouble(&ok);
                if (!ok)
                    throw XlsxError(
                        QStringLiteral("工作表“%1”的单元格%2不是数字：%3").arg(entry.name, reference, value));
                cell.kind = Cell::Kind::Number;
                // Formats stored in the styles are not applied; the text comes from NumberFormat
                // with an empty format.
                cell.text = NumberFormat::format(cell.number, QString());
            }
            // Empty cells are not stored, so each row's list ends at its last cell that has a
            // value.
            if (cell.kind == Cell::Kind::Empty)
                continue;
            // Missing rows and cells are padded with empty entries up to this cell; a first cell
            // at C2 adds an empty row 1 and two empty cells before C.
            while (sheet.rows.size() < rowNumber)
                sheet.rows.append(QList<Cell>());
            QList<Cell> &cells = sheet.rows[rowNumber - 1];
            while (cells.size() < columnNumber)
                cells.append(Cell());
            // A later cell with the same reference overwrites the earlier one.
            cells[columnNumber - 1] = cell;
        }
    }
    // loaded is set only after a full parse, so a sheet that threw stays unloaded and is parsed
    // again on the next request.
    entry.sheet = std::move(sheet);
    entry.loaded = true;
}

QDate XlsxReader::serialDate(double serial, bool date1904)
{
    // Non-finite or out-of-range serials give an invalid date; 0 is a valid day only in the 1904
    // system.
    if (!std::isfinite(serial) || serial < (date1904 ? 0 : 1) || serial > 2958465.0)
        return QDate();
    // floor drops the time of day, so 45000.75 counts as day 45000.
    const qint64 day = qint64(std::floor(serial));
    // Trace for the 1900 system: day 1 + 1899-12-31 gives 1900-01-01. Day 61 uses 1899-12-30 as
    // its base and gives 1900-03-01, so the extra day counted before it is taken back. In the 1904
    // system day 0 is 1904-01-01.
    if (!date1904 && day == 60)
        return QDate();
    // up to 28 February 1900 the count has not yet met the day that never was
    const QDate date =
        date1904 ? QDate(1904, 1, 1).addDays(day) : (day < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(day);
    // A result after year 9999 is invalid too.
    return date.year() <= 9999 ? date : QDate();
}
