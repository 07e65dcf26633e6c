/*
 * Tests TableScript, which turns a table read through a ScriptRowSource into a delete statement
 * followed by one insert per row, and TableScriptWriter, which streams the same text to a
 * QIODevice through a bounded buffer. Three in-memory helpers stand in for the engine and the
 * file: FakeRowSource records the select statements it is asked to open, GeneratedRowSource makes
 * rows on demand, and CountingDevice keeps only totals and a short tail. Value text is checked per
 * field type through valueText, then again through appendTable and through ScriptLiteral, and the
 * three must agree byte for byte.
 */
#include "tablescript.h"
#include "fieldtype.h"
#include "scriptliteral.h"
#include "tablescriptwriter.h"
#include "testrunner.h"
#include "utf8text.h"
#include "wallclock.h"

#include <QDate>
#include <QDateTime>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <cmath>
#include <stdexcept>

namespace {
// A table held in memory; remembers the statements it was asked to open.
class FakeRowSource : public ScriptRowSource {
public:
    QVector<Field> columns;
    QVector<QVariantList> rows;
    // Every select statement passed to open, in order; tests use it to see whether a table was
    // read at all.
    QStringList opened;
    // When false, open still records the statement but reports failure.
    bool canOpen = true;

    bool open(const QString &selectSql) override
    {
        opened << selectSql;
        // Each open starts before the first row, so next must be called before value.
        m_row = -1;
        return canOpen;
    }
    QVector<Field> fields() const override { return columns; }
    bool next() override { return ++m_row < rows.size(); }
    QVariant value(int field) const override
    {
        // Reading before the first next or after next returned false throws, so a caller that
        // reads off the rows fails the test.
        if (m_row < 0 || m_row >= rows.size())
            throw std::logic_error("value read off the rows");
        return rows.at(m_row).at(field);
    }

private:
    int m_row = -1;
};

// Rows made as they are read, so that a table of any length takes no memory of its own.
class GeneratedRowSource : public ScriptRowSource {
public:
    explicit GeneratedRowSource(int rows) : m_rows(rows) {}
    bool open(const QString &) override
    {
        m_row = 0;
        return true;
    }
    QVector<Field> fields() const override
    {
        return {{QStringLiteral("ID"), FieldType::Integer}, {QStringLiteral("XM"), FieldType::Text},
                {QStringLiteral("CSRQ"), FieldType::Date}, {QStringLiteral("GZ"), FieldType::Float}};
    }
    // Rows are numbered 1 to m_rows: open sets 0 and each next moves one on, so
    // GeneratedRowSource(3) gives rows 1, 2 and 3.
    bool next() override { return ++m_row <= m_rows; }
    QVariant value(int field) const override
    {
        switch (field) {
        case 0: return m_row;
        // The apostrophe in every name makes each row exercise quote doubling.
        case 1: return QStringLiteral("员工'%1").arg(m_row);
        // Dates cycle through 20000 days, so row 100000 gives 100000 % 20000 = 0 days, which is
        // 1970-01-01.
        case 2: return QDate(1970, 1, 1).addDays(m_row % 20000);
        // Row 100000 gives 125000, a whole float written without decimals.
        default: return m_row * 1.25;
        }
    }

private:
    int m_rows;
    int m_row = 0;
};

// Counts what it is given and keeps only the last bytes, to check the end of a long script.
class CountingDevice : public QIODevice {
public:
    qint64 total = 0;
    qint64 writes = 0;
    QByteArray tail;
    qint64 refuseAfter = -1; // refuses every write once this many bytes came

protected:
    // The device is only written to; any read fails.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        // The limit is checked before the bytes are counted, so the write that crosses refuseAfter
        // is still accepted and only later writes are refused.
        if (refuseAfter >= 0 && total >= refuseAfter)
            return -1;
        total += size;
        ++writes;
        tail.append(data, size);
        // Only the last 200 bytes are kept, enough to hold the final statement of a long script.
        tail = tail.right(200);
        return size;
    }
};

FakeRowSource employees()
{
    FakeRowSource source;
    source.columns = {{QStringLiteral("ID"), FieldType::Integer}, {QStringLiteral("XM"), FieldType::Text}, {QStringLiteral("BZ"), FieldType::Memo}};
    // Row 1 has a trailing blank in a Text column and text in a Memo column; row 2 is all nulls
    // except its ID.
    source.rows = {{1, QStringLiteral("abc "), QStringLiteral("some memo")}, {2, QVariant(), QVariant()}};
    return source;
}
}

class TestTableScript : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A table gives one select, then the delete line without a line end and each insert ending in
    // a blank and CRLF; the trailing blank of 'abc ' is trimmed.
    void scriptsEveryRowAfterOneDelete()
    {
        FakeRowSource source = employees();
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("Yg"), lines);
        QCOMPARE(source.opened, QStringList{QStringLiteral("select * from Yg")});
        const QStringList expected = {
            QStringLiteral("delete from Yg"),
            QStringLiteral("insert into Yg(ID,XM,BZ) Values(1,'abc','some memo') \r\n"),
            QStringLiteral("insert into Yg(ID,XM,BZ) Values(2,Null,Null) \r\n"),
        };
        QCOMPARE(lines, expected);
    }

    // appendTable adds to the list it is given, so several tables can be gathered into one script.
    void appendsAfterWhatIsThere()
    {
        FakeRowSource source = employees();
        QStringList lines{QStringLiteral("earlier")};
        TableScript::appendTable(source, QStringLiteral("Yg"), lines);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first(), QStringLiteral("earlier"));
        QCOMPARE(lines.at(1), QStringLiteral("delete from Yg"));
    }

    void skippedTables_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("scripted");
        // A name containing vi_ or MSys is skipped, matched case-sensitively anywhere in the name;
        // QY1 and QY3 are skipped only as whole names, so QY10 and QY2 are scripted.
        QTest::newRow("view prefix") << "vi_Yg" << false;
        QTest::newRow("view infix") << "Yg_vi_old" << false;
        QTest::newRow("QY1") << "QY1" << false;
        QTest::newRow("QY3") << "QY3" << false;
        QTest::newRow("MSys") << "MSysObjects" << false;
        QTest::newRow("MSys infix") << "OldMSysCopy" << false;
        QTest::newRow("QY2 is an ordinary table") << "QY2" << true;
        QTest::newRow("QY1 as part of a name") << "QY10" << true;
        QTest::newRow("other case of MSys") << "msysLike" << true;
        QTest::newRow("other case of vi_") << "VI_Yg" << true;
    }
    void skippedTables()
    {
        QFETCH(QString, table);
        QFETCH(bool, scripted);
        FakeRowSource source = employees();
        QStringList lines;
        TableScript::appendTable(source, table, lines);
        QCOMPARE(TableScript::isScripted(table), scripted);
        // A skipped table adds no lines and is never opened.
        QCOMPARE(!lines.isEmpty(), scripted);
        // a skipped table is not even read
        QCOMPARE(source.opened.isEmpty(), !scripted);
    }

    void emptyOrUnopenedTableGivesNoLines_data()
    {
        QTest::addColumn<bool>("canOpen");
        QTest::addColumn<bool>("hasRows");
        // An empty table or one that fails to open gives no lines at all, not even its delete.
        QTest::newRow("no rows") << true << false;
        QTest::newRow("not open") << false << true;
    }
    void emptyOrUnopenedTableGivesNoLines()
    {
        QFETCH(bool, canOpen);
        QFETCH(bool, hasRows);
        FakeRowSource source = employees();
        source.canOpen = canOpen;
        if (!hasRows)
            source.rows.clear();
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("Yg"), lines);
        QVERIFY(lines.isEmpty());
    }

    void values_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        const auto t = [](FieldType type) { return int(type); };

        QTest::newRow("null text") << QVariant() << t(FieldType::Text) << "Null";
        QTest::newRow("null blob") << QVariant() << t(FieldType::Blob) << "Null";
        QTest::newRow("null boolean") << QVariant() << t(FieldType::Boolean) << "Null";
        // A null of a given type is still written as Null.
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<QString>()) << t(FieldType::Text) << "Null";

        // Text and FixedText lose blanks and tabs at both ends, inner ones stay, and an all-blank
        // value becomes an empty quoted string.
        QTest::newRow("text trimmed") << QVariant(QStringLiteral("  abc \t")) << t(FieldType::Text) << "'abc'";
        QTest::newRow("fixed text trimmed") << QVariant(QStringLiteral("01  ")) << t(FieldType::FixedText) << "'01'";
        QTest::newRow("inner blanks kept") << QVariant(QStringLiteral(" a  b ")) << t(FieldType::Text) << "'a  b'";
        QTest::newRow("empty text") << QVariant(QString(QLatin1String(""))) << t(FieldType::Text) << "''";
        QTest::newRow("blank text") << QVariant(QStringLiteral("   ")) << t(FieldType::Text) << "''";
        QTest::newRow("quote doubled") << QVariant(QStringLiteral("O'Brien")) << t(FieldType::Text) << "'O''Brien'";
        QTest::newRow("only quotes") << QVariant(QStringLiteral("''")) << t(FieldType::Text) << "''''''";
        QTest::newRow("chinese") << QVariant(QStringLiteral("张三 销售部")) << t(FieldType::Text) << "'张三 销售部'";
        // The ideographic space is not trimmed, so it stays inside the quotes.
        QTest::newRow("ideographic space is not a blank") << QVariant(QStringLiteral("\u3000张三\u3000")) << t(FieldType::Text)
                                                          << "'\u3000张三\u3000'";

        // Memo values keep their blanks at both ends.
        QTest::newRow("memo not trimmed") << QVariant(QStringLiteral(" memo ")) << t(FieldType::Memo) << "' memo '";
        QTest::newRow("memo quote doubled") << QVariant(QStringLiteral("it's")) << t(FieldType::Memo) << "'it''s'";

        // Line breaks are taken out of the quotes and joined with & Chr(13) and & Chr(10), so the
        // statement stays on one line; no empty quoted piece is written before or after a break.
        QTest::newRow("crlf inside") << QVariant(QStringLiteral("a\r\nb")) << t(FieldType::Memo) << "'a' & Chr(13) & Chr(10) & 'b'";
        QTest::newRow("lf inside text") << QVariant(QStringLiteral("a\nb")) << t(FieldType::Text) << "'a' & Chr(10) & 'b'";
        QTest::newRow("only a line break") << QVariant(QStringLiteral("\n")) << t(FieldType::Memo) << "Chr(10)";
        QTest::newRow("breaks at both ends of memo") << QVariant(QStringLiteral("\rx'y\n\n")) << t(FieldType::Memo)
                                                     << "Chr(13) & 'x''y' & Chr(10) & Chr(10)";
        // Text is trimmed before breaks are handled, so breaks at its ends vanish, while a Memo
        // keeps them.
        QTest::newRow("text trimmed of end breaks") << QVariant(QStringLiteral("\r\nabc\r\n")) << t(FieldType::Text) << "'abc'";

        // Dates are written in apostrophes here, not between # as SqlText::literal does; a
        // date-time at midnight drops its time.
        QTest::newRow("date") << QVariant(QDate(2024, 5, 31)) << t(FieldType::Date) << "'2024-05-31'";
        QTest::newRow("date-time at midnight") << QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0))) << t(FieldType::DateTime)
                                               << "'2024-05-31'";
        QTest::newRow("date-time afternoon") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(15, 4, 5))) << t(FieldType::DateTime)
                                             << "'2024-01-02 15:04:05'";
        QTest::newRow("date-time one second after midnight") << QVariant(QDateTime(QDate(2024, 1, 2), QTime(0, 0, 1)))
                                                             << t(FieldType::DateTime) << "'2024-01-02 00:00:01'";
        // Text that does not read as a date is written as trimmed text.
        QTest::newRow("unreadable date kept as text") << QVariant(QStringLiteral(" 2024/5/31 ")) << t(FieldType::Date)
                                                      << "'2024/5/31'";

        QTest::newRow("true") << QVariant(true) << t(FieldType::Boolean) << "True";
        QTest::newRow("false") << QVariant(false) << t(FieldType::Boolean) << "False";

        QTest::newRow("integer") << QVariant(42) << t(FieldType::Integer) << "42";
        QTest::newRow("negative small") << QVariant(-7) << t(FieldType::SmallInt) << "-7";
        QTest::newRow("auto-number") << QVariant(9) << t(FieldType::AutoNumber) << "9";
        // This is 2 to the 53rd plus 1, which a double cannot hold, so a long must be written from
        // its integer value.
        QTest::newRow("long") << QVariant(qlonglong(9007199254740993LL)) << t(FieldType::Integer) << "9007199254740993";
        QTest::newRow("tenth") << QVariant(0.1) << t(FieldType::Float) << "0.1";
        QTest::newRow("salary") << QVariant(1234567.89) << t(FieldType::Float) << "1234567.89";
        QTest::newRow("whole float") << QVariant(3.0) << t(FieldType::Float) << "3";
        QTest::newRow("negative decimal") << QVariant(-2.5) << t(FieldType::Decimal) << "-2.5";
        // Floats get the shortest text that reads back as the same double, with no exponent even
        // for 1e20 or 1.5e-7.
        QTest::newRow("sum of tenths") << QVariant(0.1 + 0.2) << t(FieldType::Float) << "0.30000000000000004";
        QTest::newRow("large without exponent") << QVariant(1e20) << t(FieldType::Float) << "100000000000000000000";
        QTest::newRow("small without exponent") << QVariant(1.5e-7) << t(FieldType::Float) << "0.00000015";
        // Infinity has no numeric text and is written as Null.
        QTest::newRow("infinity") << QVariant(qInf()) << t(FieldType::Float) << "Null";
        // A text value keeps its quotes even in a numeric column.
        QTest::newRow("text in a numeric column") << QVariant(QStringLiteral("n/a")) << t(FieldType::Integer) << "'n/a'";

        QTest::newRow("blob") << QVariant(QByteArray("\x00\xff\x10\xab", 4)) << t(FieldType::Blob) << "0x00ff10ab";
        // An empty blob is the bare 0x prefix.
        QTest::newRow("empty blob") << QVariant(QByteArray("")) << t(FieldType::Blob) << "0x";
    }
    void values()
    {
        QFETCH(QVariant, value);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(TableScript::valueText(value, FieldType(type)), expected);

        // the same value as the only field of a scripted row
        FakeRowSource source;
        source.columns = {{QStringLiteral("F"), FieldType(type)}};
        source.rows = {{value}};
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("T"), lines);
        QCOMPARE(lines.value(1), QStringLiteral("insert into T(F) Values(") + expected + QStringLiteral(") \r\n"));
    }

    // A cell handed over as it is stored writes the bytes valueText gives for the QVariant the engine would have made
    // of it, in a column of every type; the QVariant handed over writes them too.
    void cellsWriteWhatTheirValuesWrite_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariant>("cell");
        // A date-time cell is carried as a two-item list of date and time and taken apart below.
        const auto at = [](QDate date, QTime time) { return QVariant(QVariantList{date, time}); };
        QTest::newRow("null") << "null" << QVariant();
        QTest::newRow("true") << "boolean" << QVariant(true);
        QTest::newRow("false") << "boolean" << QVariant(false);
        QTest::newRow("zero") << "integer" << QVariant(qlonglong(0));
        QTest::newRow("negative") << "integer" << QVariant(qlonglong(-7));
        QTest::newRow("beyond int") << "integer" << QVariant(qlonglong(3000000000LL));
        QTest::newRow("sum of tenths") << "real" << QVariant(0.1 + 0.2);
        QTest::newRow("large real") << "real" << QVariant(1e20);
        QTest::newRow("small real") << "real" << QVariant(1.5e-7);
        QTest::newRow("tiny real") << "real" << QVariant(5e-324);
        QTest::newRow("whole real") << "real" << QVariant(-3.0);
        QTest::newRow("infinity") << "real" << QVariant(qInf());
        QTest::newRow("not a number") << "real" << QVariant(std::nan(""));
        QTest::newRow("plain text") << "text" << QVariant(QByteArray("abc"));
        QTest::newRow("empty text") << "text" << QVariant(QByteArray(""));
        QTest::newRow("blanks around") << "text" << QVariant(QByteArray(" \tpadded \x01"));
        QTest::newRow("only blanks") << "text" << QVariant(QByteArray("   "));
        QTest::newRow("quotes") << "text" << QVariant(QByteArray("'O''Brien'"));
        QTest::newRow("chinese with quote") << "text" << QVariant(QStringLiteral("王'五\u3000").toUtf8());
        QTest::newRow("line breaks") << "text" << QVariant(QByteArray(" one\r\ntwo\n"));
        QTest::newRow("break at an end") << "text" << QVariant(QByteArray("end\n"));
        QTest::newRow("byte order mark") << "text" << QVariant(QByteArray("\xef\xbb\xbfmark"));
        QTest::newRow("malformed") << "text" << QVariant(QByteArray("bad\xff\xfe'"));
        QTest::newRow("number as text") << "text" << QVariant(QByteArray("12.50"));
        QTest::newRow("yes as text") << "text" << QVariant(QByteArray("true"));
        QTest::newRow("date as text") << "text" << QVariant(QByteArray("2024-01-02"));
        QTest::newRow("bytes") << "bytes" << QVariant(QByteArray("\x00\xff\x10'", 4));
        QTest::newRow("empty bytes") << "bytes" << QVariant(QByteArray(""));
        QTest::newRow("utf-8 bytes") << "bytes" << QVariant(QStringLiteral("王").toUtf8());
        QTest::newRow("leap day") << "date" << QVariant(QDate(2024, 2, 29));
        QTest::newRow("year 10000") << "date" << QVariant(QDate(10000, 1, 1));
        QTest::newRow("date-time") << "dateTime" << at(QDate(2024, 3, 1), QTime(13, 45, 7));
        QTest::newRow("milliseconds") << "dateTime" << at(QDate(2024, 3, 1), QTime(13, 45, 7, 250));
        QTest::newRow("midnight") << "dateTime" << at(QDate(2024, 3, 1), QTime(0, 0));
        QTest::newRow("just past midnight") << "dateTime" << at(QDate(2024, 3, 1), QTime(0, 0, 0, 500));
        QTest::newRow("no time") << "dateTime" << at(QDate(2024, 3, 1), QTime());
        QTest::newRow("year 10000 at noon") << "dateTime" << at(QDate(10000, 1, 1), QTime(12, 0));
    }
    void cellsWriteWhatTheirValuesWrite()
    {
        QFETCH(QString, kind);
        QFETCH(QVariant, cell);
        // Every field type from Text to Blob is tried, so a cell must give the same text whatever
        // column it sits in.
        for (int t = int(FieldType::Text); t <= int(FieldType::Blob); ++t) {
            const FieldType type = FieldType(t);
            QByteArray fromCell;
            ScriptLiteral literal(fromCell);
            literal.setType(type);
            QVariant value; // as the engine's value() gives it
            if (kind == QLatin1String("boolean")) {
                literal.boolean(cell.toBool());
                value = cell.toBool();
            } else if (kind == QLatin1String("integer")) {
                const qint64 v = cell.toLongLong();
                literal.integer(v);
                // A value within int range becomes an int, as the engine gives it; 3000000000
                // exceeds INT_MAX of 2147483647 and stays a qlonglong.
                value = (v >= INT_MIN && v <= INT_MAX) ? QVariant(int(v)) : QVariant(qlonglong(v));
            } else if (kind == QLatin1String("real")) {
                literal.real(cell.toDouble());
                value = cell.toDouble();
            } else if (kind == QLatin1String("text")) {
                literal.text(cell.toByteArray());
                value = Utf8Text::decode(cell.toByteArray());
            } else if (kind == QLatin1String("bytes")) {
                literal.bytes(cell.toByteArray());
                value = cell.toByteArray();
            } else if (kind == QLatin1String("date")) {
                literal.date(cell.toDate());
                value = cell.toDate();
            } else if (kind == QLatin1String("dateTime")) {
                const QVariantList parts = cell.toList();
                literal.dateTime(parts.at(0).toDate(), parts.at(1).toTime());
                value = WallClock::dateTime(parts.at(0).toDate(), parts.at(1).toTime());
            } else {
                // Only the null kind reaches here, and its QVariant stays invalid.
                literal.null();
            }
            QByteArray fromValue;
            ScriptLiteral byValue(fromValue);
            byValue.setType(type);
            byValue.value(value);

            const QByteArray expected = TableScript::valueText(value, type).toUtf8();
            const QByteArray where = FieldTypes::name(type).toUtf8();
            // A failure names the field type and both texts, so the failing column is seen at
            // once.
            QVERIFY2(fromCell == expected, QByteArray(where + ": " + fromCell + " instead of " + expected).constData());
            QVERIFY2(fromValue == expected, QByteArray(where + ": " + fromValue + " instead of " + expected).constData());
        }
    }

    void floatsReadBackExactly_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("tenth") << 0.1;
        QTest::newRow("third") << 1.0 / 3.0;
        QTest::newRow("salary") << 98765.4321;
        // The smallest positive double and, below, the largest: without an exponent they take many
        // digits and must still read back exactly.
        QTest::newRow("tiny") << 5e-324;
        QTest::newRow("huge") << 1.7976931348623157e308;
        QTest::newRow("negative") << -123456789.000001;
    }
    void floatsReadBackExactly()
    {
        QFETCH(double, value);
        const QString text = TableScript::valueText(value, FieldType::Float);
        // No exponent in either case, and reading the text back must give the very same double.
        QVERIFY2(!text.contains(QLatin1Char('e'), Qt::CaseInsensitive), qPrintable(text));
        bool ok = false;
        QCOMPARE(text.toDouble(&ok), value);
        QVERIFY(ok);
    }

    void oneStatementPerLineWithBreaksInside()
    {
        FakeRowSource source = employees();
        source.rows = {{3, QStringLiteral("x"), QStringLiteral("line one\r\nline two\n")}};
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("Yg"), lines);
        const QString entry = lines.value(1);
        QCOMPARE(entry, QStringLiteral("insert into Yg(ID,XM,BZ) Values(3,'x','line one' & Chr(13) & Chr(10) & 'line two' & Chr(10)) \r\n"));
        // Breaks inside the value become Chr() calls, so the only CR and LF left are the
        // statement's own terminator.
        QCOMPARE(entry.count(QLatin1Char('\n')), 1);
        QCOMPARE(entry.count(QLatin1Char('\r')), 1);
    }

    void savedFileHasEmptyLineAfterEachStatement()
    {
        QTemporaryDir dir;
        // A Chinese file name and Chinese text check that path and content both survive as UTF-8.
        const QString path = dir.filePath(QStringLiteral("备份.txt"));
        FakeRowSource source = employees();
        source.rows[0][1] = QStringLiteral("王五");
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("Yg"), lines);
        QVERIFY(TableScript::save(lines, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each statement is followed by an empty line in the file: the delete, which carries no
        // line end, gets two CRLFs, and each insert, which already ends with one, gets one more.
        const QByteArray expected = QStringLiteral("delete from Yg\r\n\r\n"
                                                   "insert into Yg(ID,XM,BZ) Values(1,'王五','some memo') \r\n\r\n"
                                                   "insert into Yg(ID,XM,BZ) Values(2,Null,Null) \r\n\r\n")
                                        .toUtf8();
        QCOMPARE(file.readAll(), expected);
    }

    // The writer's text is the saved text of the listed lines, however small its buffer; several tables follow
    // each other, an empty or unscripted one adds nothing.
    void writerWritesWhatTheLinesSave_data()
    {
        // A one-byte buffer hands every piece over at once, 1 MiB holds everything until flush;
        // the output must be the same either way.
        QTest::addColumn<qsizetype>("bufferBytes");
        QTest::newRow("one byte") << qsizetype(1);
        QTest::newRow("a statement or two") << qsizetype(100);
        QTest::newRow("everything at the end") << qsizetype(1 << 20);
    }
    void writerWritesWhatTheLinesSave()
    {
        QFETCH(qsizetype, bufferBytes);
        FakeRowSource source = employees();
        source.rows << QVariantList{3, QStringLiteral("x"), QStringLiteral("line one\r\nline two\n")}
                    << QVariantList{4, QStringLiteral("王'五"), QString()};
        QStringList lines;
        TableScript::appendTable(source, QStringLiteral("Yg"), lines);
        // MSysObjects adds no lines, and the empty table below adds none either, yet writeTable
        // reports success for both.
        TableScript::appendTable(source, QStringLiteral("MSysObjects"), lines);
        TableScript::appendTable(source, QStringLiteral("Bm"), lines);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        TableScriptWriter writer(out, bufferBytes);
        QVERIFY(writer.writeTable(source, QStringLiteral("Yg")));
        QVERIFY(writer.writeTable(source, QStringLiteral("MSysObjects")));
        FakeRowSource empty = employees();
        empty.rows.clear();
        QVERIFY(writer.writeTable(empty, QStringLiteral("Empty")));
        QVERIFY(writer.writeTable(source, QStringLiteral("Bm")));
        QVERIFY(writer.flush());
        // The writer's bytes must equal the UTF-8 of the saved text of the gathered lines.
        QCOMPARE(out.data(), TableScript::text(lines).toUtf8());
    }

    // 100k rows go out while they are read: what waits never passes the buffer and one statement.
    void writerKeepsOnlyItsBuffer()
    {
        GeneratedRowSource source(100000);
        CountingDevice out;
        out.open(QIODevice::WriteOnly);
        constexpr qsizetype Buffer = 64 * 1024;
        TableScriptWriter writer(out, Buffer);
        QVERIFY(writer.writeTable(source, QStringLiteral("YG")));
        QVERIFY(out.writes > 50); // handed over on the way, not at the end
        QVERIFY(writer.flush());
        // The buffer is handed over once it reaches its size, so at most one statement, under 200
        // bytes here, goes past it.
        QVERIFY2(writer.peakBufferedBytes() < Buffer + 200, qPrintable(QString::number(writer.peakBufferedBytes())));
        QVERIFY(writer.peakBufferedBytes() >= Buffer);
        // 100000 rows of more than 60 bytes each.
        QVERIFY(out.total > 100000 * 60);
        // Row 100000 gives date 1970-01-01, pay 125000 and a doubled apostrophe in its name.
        QVERIFY(out.tail.endsWith(
            "insert into YG(ID,XM,CSRQ,GZ) Values(100000,'员工''100000','1970-01-01',125000) \r\n\r\n"));
    }

    void writerStopsWhenTheDeviceRefuses()
    {
        GeneratedRowSource source(10000);
        CountingDevice out;
        out.open(QIODevice::WriteOnly);
        out.refuseAfter = 4096;
        TableScriptWriter writer(out, 1024);
        QVERIFY(!writer.writeTable(source, QStringLiteral("YG")));
        QVERIFY(!writer.flush());
        const qint64 given = out.total;
        // The device accepts the write that crosses 4096 bytes, at most two 1024-byte buffers'
        // worth here, then refuses the rest.
        QVERIFY(given >= 4096 && given < 4096 + 2048);
        // After a refusal the writer stays failed: another table returns false and nothing more
        // reaches the device.
        QVERIFY(!writer.writeTable(source, QStringLiteral("YG")));
        QCOMPARE(out.total, given);
    }

    void saveOverwritesAndReportsFailure()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.txt"));
        QVERIFY(TableScript::save({QStringLiteral("first one, longer")}, path));
        QVERIFY(TableScript::save({QStringLiteral("second")}, path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The second save replaces the longer first file entirely, with none of its text left
        // behind.
        QCOMPARE(file.readAll(), QByteArray("second\r\n\r\n"));
        // save does not create missing folders and reports the failure by returning false.
        QVERIFY(!TableScript::save({QStringLiteral("x")}, dir.filePath(QStringLiteral("missing/folder/out.txt"))));
    }
};
LUMO_TEST(TestTableScript)
#include "tst_tablescript.moc"
