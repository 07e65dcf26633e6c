/*
 * Tests XlsxReader against workbooks the tests build in memory and write with libzip into
 * temporary folders. handMade supplies the parts of one valid workbook, replaced or list edits
 * damage single parts, and writeZip packs them. Each test then opens the file through XlsxReader
 * and checks sheet names, cell kinds and texts, or the XlsxError message it expects. Reference
 * parsing and serial-date conversion are tested through the reader's static functions with
 * data-driven rows.
 */
#include "testrunner.h"
#include "xlsxerror.h"
#include "xlsxreader.h"

#include <zip.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <list>

namespace {
using Part = std::pair<QString, QByteArray>;

// A workbook put together by hand, as other spreadsheet programs write them.
bool writeZip(const QString &path, const QList<Part> &parts)
{
    // zip_open fills this with libzip's error code; it is not reported, and a failure only makes
    // the function return false.
    int error = 0;
    zip_t *zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!zip)
        return false;
    for (const Part &part : parts) {
        // With freep 0 libzip does not own the buffer, so each QByteArray in parts must stay alive
        // until zip_close below.
        zip_source_t *source = zip_source_buffer(zip, part.second.constData(), zip_uint64_t(part.second.size()), 0);
        // zip_file_add returns a negative index on failure, for example when two parts carry the
        // same name; names are passed as UTF-8 and flagged as such.
        if (!source || zip_file_add(zip, part.first.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            // zip_discard closes the archive without writing the changes, so none of the parts
            // added so far are written.
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0; // the buffers are read here
}

// Package relationships: the only entry points the main document at xl/wb.xml, so a reader that
// assumed a fixed workbook path would not find it.
const QByteArray Rels = "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>\n"
    "<Relationship Id='rId1' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument' Target='xl/wb.xml'/>\n"
    "</Relationships>";

// Prefixed names, a second sheet, a relationship target from the root and a file name of its own.
const QByteArray Workbook = "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<x:workbook xmlns:x='http://schemas.openxmlformats.org/spreadsheetml/2006/main' xmlns:rel='http://schemas.openxmlformats.org/officeDocument/2006/relationships'>\n"
    "<x:sheets><x:sheet name='员工' sheetId='1' rel:id='rId7'/><x:sheet name='Second' sheetId='2' rel:id='rId8'/></x:sheets>\n"
    "</x:workbook>";

// The ids rId7 to rId9 do not start at 1, so sheets must be matched by id. '/xl/worksheets/a.xml'
// is absolute from the package root, while 'worksheets/b.xml' and 'strings.xml' resolve against
// xl/ to xl/worksheets/b.xml and xl/strings.xml. The shared strings are named only here, not in
// the workbook.
const QByteArray WorkbookRels = "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>\n"
    "<Relationship Id='rId7' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet' Target='/xl/worksheets/a.xml'/>\n"
    "<Relationship Id='rId8' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet' Target='worksheets/b.xml'/>\n"
    "<Relationship Id='rId9' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings' Target='strings.xml'/>\n"
    "</Relationships>";

// Rich text runs and a phonetic run that is no part of the text; an escaped carriage return.
const QByteArray Strings = "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<sst xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main' count='3' uniqueCount='3'>\n"
    "<si><t>编号</t></si>\n"
    "<si><r><t>张</t></r><r><rPr><b/></rPr><t>三</t></r><rPh sb='0' eb='1'><t>ZHANG</t></rPh></si>\n"
    "<si><t>a_x000D_b &amp; c</t></si>\n"
    "</sst>";

// Layout traced by handMadeWorkbook: row 1 has A1 and C1, leaving B1 empty; row 2's cells carry no
// r and fill columns 1 to 4 in order; row 3 is absent; row 4 holds an error, a formula with a
// cached string, D4 with a style but no value, and E4 as the widest column; the last row has no r
// and so becomes row 5, giving 5 rows and 5 columns.
const QByteArray SheetA = "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'>\n"
    "<sheetData>\n"
    "<row r='1'><c r='A1' t='s'><v>0</v></c><c r='C1' t='inlineStr'><is><t>部门</t></is></c></row>\n"
    "<row r='2'><c t='s'><v>1</v></c><c><v>1234.5</v></c><c t='b'><v>1</v></c><c t='s'><v>2</v></c></row>\n"
    "<row r='4'><c r='B4' t='e'><v>#DIV/0!</v></c><c r='C4' t='str'><f>A1&amp;B1</f><v>合计</v></c><c r='D4' s='1'/><c r='E4'><v>0.30000000000000004</v></c></row>\n"
    "<row><c r='A5'><v>46000</v></c></row>\n"
    "</sheetData>\n"
    "</worksheet>";

// A second sheet with empty sheetData, expected to report zero rows.
const QByteArray SheetB = "<?xml version='1.0' encoding='UTF-8'?>\n"
    "<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData/></worksheet>";

// Part order matters: refused removes index 4 to drop xl/worksheets/a.xml.
QList<Part> handMade()
{
    return {{QStringLiteral("_rels/.rels"), Rels},
            {QStringLiteral("xl/wb.xml"), Workbook},
            {QStringLiteral("xl/_rels/wb.xml.rels"), WorkbookRels},
            {QStringLiteral("xl/strings.xml"), Strings},
            {QStringLiteral("xl/worksheets/a.xml"), SheetA},
            {QStringLiteral("xl/worksheets/b.xml"), SheetB}};
}

// parts is taken by value and the edited copy returned; every part with that name is replaced, and
// a name that matches none leaves the list unchanged.
QList<Part> replaced(QList<Part> parts, const QString &name, const QByteArray &data)
{
    for (Part &part : parts) {
        if (part.first == name)
            part.second = data;
    }
    return parts;
}
}

class TestXlsxReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handMadeWorkbook()
    {
        QTemporaryDir dir;
        // The non-ASCII file name goes through QFile::encodeName in writeZip and must also be
        // opened by the reader.
        const QString path = dir.filePath(QStringLiteral("员工.xlsx"));
        QVERIFY(writeZip(path, handMade()));
        XlsxReader reader(path);
        QCOMPARE(reader.sheetNames(), (QStringList{QStringLiteral("员工"), QStringLiteral("Second")}));
        // Sheets are indexed from 0, while cells are addressed as (row, column) from 1, so A1 is
        // cell(1, 1).
        const XlsxReader::Sheet &sheet = reader.sheet(0);
        QCOMPARE(sheet.rowCount(), 5);
        QCOMPARE(sheet.columnCount(), 5);
        QCOMPARE(sheet.text(1, 1), QStringLiteral("编号"));
        QCOMPARE(sheet.cell(1, 2).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(sheet.text(1, 3), QStringLiteral("部门"));
        // Shared string 1: the two rich-text runs are joined and the phonetic run's ZHANG is
        // expected to be left out.
        QCOMPARE(sheet.text(2, 1), QStringLiteral("张三"));
        QCOMPARE(sheet.cell(2, 2).kind, XlsxReader::Cell::Kind::Number);
        QCOMPARE(sheet.cell(2, 2).number, 1234.5);
        // The text of a number cell is expected in its shortest form, 1234.5, not with a fixed
        // number of decimals.
        QCOMPARE(sheet.text(2, 2), QStringLiteral("1234.5"));
        QCOMPARE(sheet.cell(2, 3).kind, XlsxReader::Cell::Kind::Boolean);
        QCOMPARE(sheet.text(2, 3), QStringLiteral("TRUE"));
        QCOMPARE(sheet.text(2, 4), QStringLiteral("a\rb & c"));
        // Row 3 is absent from the sheet yet lies within rowCount, so its cells read as empty.
        QCOMPARE(sheet.cell(3, 1).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(sheet.cell(4, 2).kind, XlsxReader::Cell::Kind::Error);
        QCOMPARE(sheet.text(4, 2), QStringLiteral("#DIV/0!"));
        // For a formula cell with t='str' the cached value is expected, not the formula A1&B1.
        QCOMPARE(sheet.text(4, 3), QStringLiteral("合计"));
        QCOMPARE(sheet.cell(4, 4).kind, XlsxReader::Cell::Kind::Empty);
        // The stored 0.30000000000000004 is expected to print as 0.3, so text does not show all 17
        // significant digits.
        QCOMPARE(sheet.text(4, 5), QStringLiteral("0.3"));
        QCOMPARE(sheet.cell(5, 1).number, 46000.0); // a date is the number stored
        // A cell far outside the 5 by 5 area is expected to be Empty, not to throw.
        QCOMPARE(sheet.cell(99, 99).kind, XlsxReader::Cell::Kind::Empty);
        QCOMPARE(reader.sheet(QStringLiteral("Second")).rowCount(), 0);
        // Sheet names are matched case-sensitively: 'second' is not 'Second' and gives XlsxError.
        QVERIFY_THROWS_EXCEPTION(XlsxError, reader.sheet(QStringLiteral("second")));
        // Index 2 is one past the two sheets and is expected to throw std::out_of_range rather
        // than XlsxError.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, reader.sheet(2));
    }

    void refused_data()
    {
        QTest::addColumn<QString>("damage"); // what is wrong with the file
        QTest::addColumn<bool>("atOpen");    // found when opening, else when reading the sheet
        QTest::addColumn<QString>("message");
        // Each row names a damage, whether the reader's constructor should already throw, and a
        // fragment the XlsxError message must contain.
        QTest::newRow("text file") << "text" << true << "不是Excel工作簿";
        QTest::newRow("old binary workbook") << "xls" << true << "不是Excel工作簿";
        QTest::newRow("zip without a workbook") << "zip" << true << "不是Excel工作簿";
        QTest::newRow("missing file") << "missing" << true << "找不到文件";
        QTest::newRow("sheet part missing") << "nosheet" << false << "缺少部件 xl/worksheets/a.xml";
        QTest::newRow("broken XML") << "xml" << false << "不是有效的XML";
        QTest::newRow("string index past the table") << "string" << false << "引用了不存在的字符串";
        QTest::newRow("bad cell reference") << "reference" << false << "单元格引用“1A”无效";
        QTest::newRow("number that is none") << "number" << false << "不是数字";
    }
    void refused()
    {
        QFETCH(QString, damage);
        QFETCH(bool, atOpen);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("book.xlsx"));
        // Wraps row XML in a minimal worksheet, so each damaged sheet differs only in its cells.
        const auto sheetWith = [](const QByteArray &row) -> QByteArray {
            return QByteArray("<worksheet xmlns='http://schemas.openxmlformats.org/spreadsheetml/2006/main'><sheetData>")
                + row + "</sheetData></worksheet>";
        };
        QList<Part> parts = handMade();
        // These two cases write raw bytes with no zip at all; the QFile is closed when the block
        // ends, before the reader opens the path.
        if (damage == QLatin1String("text") || damage == QLatin1String("xls")) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // An 8-byte header padded with 504 zero bytes makes a 512-byte file; the other branch
            // writes comma-separated text.
            file.write(damage == QLatin1String("xls") ? QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0')
                                                      : QByteArray("姓名,部门\n张三,总办\n"));
        } else if (damage != QLatin1String("missing")) {
            if (damage == QLatin1String("zip"))
                parts = {{QStringLiteral("hello.txt"), QByteArray("hello")}};
            else if (damage == QLatin1String("nosheet"))
                parts.removeAt(4);
            else if (damage == QLatin1String("xml"))
                parts = replaced(parts, QStringLiteral("xl/worksheets/a.xml"), "<worksheet><sheetData><row>");
            else if (damage == QLatin1String("string"))
                parts = replaced(parts, QStringLiteral("xl/worksheets/a.xml"), sheetWith("<row r='1'><c r='A1' t='s'><v>3</v></c></row>"));
            else if (damage == QLatin1String("reference"))
                parts = replaced(parts, QStringLiteral("xl/worksheets/a.xml"), sheetWith("<row r='1'><c r='1A'><v>3</v></c></row>"));
            else if (damage == QLatin1String("number"))
                parts = replaced(parts, QStringLiteral("xl/worksheets/a.xml"), sheetWith("<row r='1'><c r='A1'><v>abc</v></c></row>"));
            QVERIFY(writeZip(path, parts));
        }
        try {
            // If atOpen, construction must throw; otherwise it must succeed and sheet(0) must
            // throw. Reaching QVERIFY2 or QFAIL means the damage went unnoticed, and exceptions of
            // other types are not caught here.
            XlsxReader reader(path);
            QVERIFY2(!atOpen, "opened");
            reader.sheet(0);
            QFAIL("the sheet was read");
        } catch (const XlsxError &error) {
            // The whole message is printed on failure, so a wrong fragment shows what the reader
            // said instead.
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }

    void references_data()
    {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::newRow("A1") << "A1" << true << 1 << 1;
        // Columns count in base 26 with A as 1: Z is 26 and AA is 26 + 1 = 27.
        QTest::newRow("Z9") << "Z9" << true << 9 << 26;
        QTest::newRow("AA10") << "AA10" << true << 10 << 27;
        // XFD is 24 × 676 + 6 × 26 + 4 = 16384, and 1048576 rows is the largest row; one more in
        // either is refused.
        QTest::newRow("last cell") << "XFD1048576" << true << 1048576 << 16384;
        QTest::newRow("column past the last") << "XFE1" << false << 0 << 0;
        QTest::newRow("row past the last") << "A1048577" << false << 0 << 0;
        QTest::newRow("row 0") << "A0" << false << 0 << 0;
        // Only upper-case letters followed by plain digits are accepted; lower case, a sign and $
        // markers are refused.
        QTest::newRow("lower case") << "a1" << false << 0 << 0;
        QTest::newRow("no row") << "AB" << false << 0 << 0;
        QTest::newRow("signed row") << "A+1" << false << 0 << 0;
        QTest::newRow("absolute") << "$A$1" << false << 0 << 0;
    }
    void references()
    {
        QFETCH(QString, reference);
        QFETCH(bool, ok);
        QFETCH(int, row);
        QFETCH(int, column);
        int gotRow = 0, gotColumn = 0;
        QCOMPARE(XlsxReader::parseReference(reference, &gotRow, &gotColumn), ok);
        // The outputs are compared only on success; after a refusal their values are left
        // unchecked.
        if (ok) {
            QCOMPARE(gotRow, row);
            QCOMPARE(gotColumn, column);
        }
    }

    void dateSystems_data()
    {
        QTest::addColumn<QByteArray>("properties"); // the workbook's workbookPr element
        QTest::addColumn<bool>("date1904");
        // Without a workbookPr element the 1900 system is expected.
        QTest::newRow("none") << QByteArray() << false;
        QTest::newRow("1900 said") << QByteArray("<x:workbookPr date1904='0'/>") << false;
        QTest::newRow("1904 as 1") << QByteArray("<x:workbookPr date1904='1'/>") << true;
        // The flag is accepted as 1 or true, and it need not be the element's first attribute.
        QTest::newRow("1904 as true") << QByteArray("<x:workbookPr defaultThemeVersion='124226' date1904='true'/>")
                                      << true;
    }
    void dateSystems()
    {
        QFETCH(QByteArray, properties);
        QFETCH(bool, date1904);
        QByteArray workbook = Workbook;
        // Inserts the element just before <x:sheets>; an empty properties leaves the workbook as
        // it was.
        workbook.replace(QByteArray("<x:sheets>"), QByteArray(properties).append("<x:sheets>"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dates.xlsx"));
        QVERIFY(writeZip(path, replaced(handMade(), QStringLiteral("xl/wb.xml"), workbook)));
        XlsxReader reader(path);
        QCOMPARE(reader.date1904(), date1904);
        // Two sheets still being listed shows the inserted element did not disturb the sheet list.
        QCOMPARE(reader.sheetCount(), 2);
    }

    void serialDates_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QDate>("date");
        // In the 1900 system serial 1 is 1900-01-01, so serial 59 is 31 + 28 days in, February 28.
        QTest::newRow("first day") << 1.0 << false << QDate(1900, 1, 1);
        QTest::newRow("before the day that never was") << 59.0 << false << QDate(1900, 2, 28);
        // Serial 60 stands for February 29, 1900, a day the calendar lacks, so an invalid QDate is
        // expected; from 61 on, serials run one ahead of a plain day count.
        QTest::newRow("the day that never was") << 60.0 << false << QDate();
        QTest::newRow("after it") << 61.0 << false << QDate(1900, 3, 1);
        // The fraction .75 is a time of day and is dropped, not rounded up to the next day.
        QTest::newRow("time of day dropped") << 45291.75 << false << QDate(2023, 12, 31);
        // The 1900 system has no day 0 or negative serials, while the 1904 system does start at
        // day 0.
        QTest::newRow("zero in 1900") << 0.0 << false << QDate();
        QTest::newRow("negative") << -3.0 << false << QDate();
        // 2958465 is the last serial that is still a valid date, 9999-12-31; one more is refused.
        QTest::newRow("last day") << 2958465.0 << false << QDate(9999, 12, 31);
        QTest::newRow("past the last day") << 2958466.0 << false << QDate();
        QTest::newRow("1904 day zero") << 0.0 << true << QDate(1904, 1, 1);
        // The two systems differ by 45291 − 43829 = 1462 days for the same date, so 2958465 in
        // 1904 lands past 9999-12-31.
        QTest::newRow("1904 same day") << 43829.0 << true << QDate(2023, 12, 31);
        QTest::newRow("1904 past the last day") << 2958465.0 << true << QDate();
    }
    void serialDates()
    {
        QFETCH(double, serial);
        QFETCH(bool, date1904);
        QFETCH(QDate, date);
        QCOMPARE(XlsxReader::serialDate(serial, date1904), date);
    }
};

LUMO_TEST(TestXlsxReader)
#include "tst_xlsxreader.moc"
