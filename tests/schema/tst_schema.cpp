/*
 * Checks the schema definitions against a real SQLite engine: every system and account table is
 * turned into DDL by DdlWriter and created in a private in-memory database, and the engine's own
 * view of columns and key is compared with the definition. Other cases check names and keys
 * without an engine and spot-check chosen columns by position, type and width. Single-row inserts
 * show that text widths are enforced and that text compares without regard to case. In this file
 * MemoryDb and insertRow are the only ways to reach the engine, and each case opens its own
 * MemoryDb, so nothing carries over between cases.
 */
#include "ddlwriter.h"
#include "schema.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QSet>
#include <QTest>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
// A private in-memory database; each case starts from nothing.
class MemoryDb {
public:
    // The name ":memory:" gives each MemoryDb its own empty database, which disappears when the
    // destructor closes the connection.
    MemoryDb() { sqlite3_open(":memory:", &m_db); }
    ~MemoryDb() { sqlite3_close(m_db); }
    // Copying is deleted because two copies would close the same handle.
    MemoryDb(const MemoryDb &) = delete;
    MemoryDb &operator=(const MemoryDb &) = delete;

    // Empty when the statement ran, else the engine's message.
    QString exec(const QString &sql)
    {
        // sqlite3_exec fills error with a message it allocates; the pointer stays null on success
        // and is released with sqlite3_free, which accepts null.
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
            return {};
        // A null or empty engine message is replaced, so an empty result always means the
        // statement ran.
        const QString message = QString::fromUtf8(error ? error : "unknown error");
        sqlite3_free(error);
        return message.isEmpty() ? u"unknown error"_s : message;
    }

    // Rows of a query, each row's columns as text.
    QList<QStringList> rows(const QString &sql)
    {
        QList<QStringList> result;
        sqlite3_stmt *stmt = nullptr;
        // A statement that fails to prepare yields an empty list rather than an error; callers
        // reading it with value() then get empty defaults.
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return result;
        // Stepping stops at the first result other than SQLITE_ROW, whether that is the end or an
        // error, and the rows read so far are returned.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            QStringList row;
            // A NULL column comes back from sqlite3_column_text as a null pointer and becomes an
            // empty string, so NULL and '' read the same here.
            for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                row << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)));
            result << row;
        }
        sqlite3_finalize(stmt);
        return result;
    }

    // Runs the statements DdlWriter produces for SQLite in order and stops at the first one the
    // engine refuses, returning its message; an empty result means every statement for the table
    // succeeded.
    QString create(const TableDef &table)
    {
        for (const QString &statement : DdlWriter::createTable(table, SqlDialect::SQLite)) {
            const QString error = exec(statement);
            if (!error.isEmpty())
                return error;
        }
        return {};
    }

private:
    sqlite3 *m_db = nullptr;
};

// System tables come first, then account tables; a name that appears in both lists is kept twice,
// which lets namesAreUnique catch the clash.
QVector<TableDef> everyTable()
{
    return Schema::systemTables() + Schema::accountTables();
}

const TableDef &table(const QString &name)
{
    // An unknown name aborts the whole test run through qFatal instead of failing a single case.
    const TableDef *t = Schema::find(name);
    if (!t)
        qFatal("unknown table %s", qPrintable(name));
    return *t;
}

// One row with the table's key filled and the given column set; other columns stay NULL.
QString insertRow(const TableDef &t, const QString &column, const QString &value)
{
    // The chosen column comes first, with its value quoted by SqlText. Every key column that
    // differs from it, compared ignoring case, gets its 1-based key position as its value. For key
    // {ZBID, YGID} and column F41 this gives columns F41, ZBID, YGID with values 'v', 1, 2. When
    // the chosen column is itself a key column, only the other key columns are added, and they
    // keep their original numbers.
    QStringList names{column};
    QStringList values{SqlText::quoted(value)};
    for (int i = 0; i < t.key.size(); ++i) {
        if (t.key.at(i).compare(column, Qt::CaseInsensitive) == 0)
            continue;
        names << t.key.at(i);
        values << QString::number(i + 1);
    }
    // Table and column names are double-quoted, so mixed-case names reach SQLite exactly as
    // written.
    return u"INSERT INTO \"%1\" (\"%2\") VALUES (%3)"_s.arg(t.name, names.join(u"\", \""_s), values.join(u", "_s));
}
}

class TestSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One data row per table, tagged with its name, so a failure names the table.
    void everyTableCreates_data()
    {
        QTest::addColumn<QString>("name");
        for (const TableDef &t : everyTable())
            QTest::newRow(qPrintable(t.name)) << t.name;
    }
    void everyTableCreates()
    {
        QFETCH(QString, name);
        const TableDef &t = table(name);
        QVERIFY(!t.columns.isEmpty());
        MemoryDb db;
        // An empty string means every DDL statement ran; otherwise QCOMPARE prints the engine's
        // message.
        QCOMPARE(db.create(t), QString());

        // The engine must see the columns in the defined order and the defined key.
        const QList<QStringList> info = db.rows(u"PRAGMA table_info(\"%1\")"_s.arg(t.name));
        QCOMPARE(info.size(), t.columns.size());
        // One slot per key column, in key order. A pk position beyond the defined key size fails
        // with the column's name, and a slot left empty makes the final comparison fail.
        QStringList keyColumns(t.key.size());
        for (int i = 0; i < info.size(); ++i) {
            QCOMPARE(info.at(i).at(1), t.columns.at(i).name);
            const int keyPosition = info.at(i).at(5).toInt();
            if (keyPosition > 0) {
                QVERIFY2(keyPosition <= keyColumns.size(), qPrintable(info.at(i).at(1)));
                // For key {ZBID, YGID}, ZBID at pk 1 goes into slot 0 and YGID at pk 2 into slot
                // 1, which rebuilds the defined key order.
                keyColumns[keyPosition - 1] = info.at(i).at(1);
            }
        }
        // For a table with an empty key the list has no slots, so any engine key column already
        // fails at the bounds check above.
        QCOMPARE(keyColumns, t.key);
    }

    // Every DDL statement of every account table must succeed in the same database, one after
    // another.
    void accountDatabaseCreatesInOnePiece()
    {
        MemoryDb db;
        for (const TableDef &t : Schema::accountTables())
            QVERIFY2(db.create(t).isEmpty(), qPrintable(t.name));
        // The engine creates sqlite_sequence itself for AUTOINCREMENT keys, so it is left out of
        // the count; with no rows, value(0).value(0) is empty and counts as 0.
        QCOMPARE(db.rows(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name <> 'sqlite_sequence'"_s)
                     .value(0)
                     .value(0)
                     .toInt(),
                 Schema::accountTables().size());
    }

    void namesAreUnique()
    {
        QSet<QString> tableNames;
        for (const TableDef &t : everyTable()) {
            // Names are compared in lower case because lookups ignore case (everyPartIsFilled and
            // columnsAreFoundFromAnyStart check this), so two names differing only in case would
            // be ambiguous.
            QVERIFY2(!tableNames.contains(t.name.toLower()), qPrintable(t.name));
            tableNames.insert(t.name.toLower());
            QSet<QString> columnNames;
            for (const ColumnDef &c : t.columns) {
                QVERIFY2(!columnNames.contains(c.name.toLower()), qPrintable(t.name + u'.' + c.name));
                columnNames.insert(c.name.toLower());
            }
            // Every key entry must name one of the table's own columns.
            for (const QString &k : t.key)
                QVERIFY2(t.column(k), qPrintable(t.name + u'.' + k));
        }
    }

    void everyPartIsFilled_data()
    {
        QTest::addColumn<QString>("name");
        // A sample of tables from across the schema; each must be found both as spelled and in
        // upper case.
        for (const char *name : {"AppUser", "AppGroupDesktopClass", "YG", "ExportCompTable", "Gz_Item", "Gz_JSGZ",
                                 "ZH", "YHCKQK", "CK", "Inv_ItemList"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void everyPartIsFilled()
    {
        QFETCH(QString, name);
        QVERIFY(Schema::find(name));
        QVERIFY(Schema::find(name.toUpper()));
    }

    // Column index counts from the end when negative (-1 is the last column).
    void spotChecks_data()
    {
        // The type is carried as an int because that is how the data column is declared; the size
        // matters only for bounded text.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");

        auto row = [](const char *tag, const char *name, int index, const char *column, FieldType type, int size) {
            QTest::newRow(tag) << QString::fromLatin1(name) << index << QString::fromLatin1(column) << int(type)
                               << size;
        };
        row("YG key", "YG", 0, "ID", FieldType::Integer, 0);
        row("YG BH", "YG", 1, "BH", FieldType::Text, 10);
        row("YG XM default width", "YG", 2, "XM", FieldType::Text, 20);
        row("YG CSRQ", "YG", 8, "CSRQ", FieldType::Date, 0);
        row("YG S2 among phones", "YG", 24, "S2", FieldType::Text, 50);
        row("YG JBGZ", "YG", 31, "JBGZ", FieldType::Float, 0);
        row("YG LZ", "YG", 40, "LZ", FieldType::Boolean, 0);
        row("YG YGIMAGE", "YG", 53, "YGIMAGE", FieldType::Blob, 0);
        row("YG F3 integer", "YG", 57, "F3", FieldType::Integer, 0);
        row("YG V1", "YG", 61, "V1", FieldType::Text, 50);
        row("YG last", "YG", -1, "NLSR", FieldType::Boolean, 0);
        row("Gz_Month F01", "Gz_Month", 4, "F01", FieldType::Float, 0);
        row("Gz_Month F40", "Gz_Month", 43, "F40", FieldType::Float, 0);
        row("Gz_Month F41", "Gz_Month", 44, "F41", FieldType::Text, 50);
        row("Gz_Month last", "Gz_Month", -1, "F45", FieldType::Text, 50);
        row("Gz_MonthZb BillType", "Gz_MonthZb", 17, "BillType", FieldType::FixedText, 20);
        row("Gz_GXu F_Dj", "Gz_GXu", 3, "F_Dj", FieldType::Decimal, 0);
        row("rights 1", "Sys_GroupFuncRight", 0, "CompanyCode", FieldType::Text, 50);
        row("rights 2", "Sys_GroupFuncRight", 1, "UserGroupNo", FieldType::Integer, 0);
        row("rights 3", "Sys_GroupFuncRight", 2, "FuncNodeNo", FieldType::Text, 50);
        row("rights 4", "Sys_GroupFuncRight", 3, "ObjectName", FieldType::Text, 50);
        row("rights 5", "Sys_GroupFuncRight", 4, "FuncItems", FieldType::Text, 255);
        row("rights 6", "Sys_GroupFuncRight", 5, "GrantDate", FieldType::Text, 20);
        row("CompanyInfo fWhich", "CompanyInfo", 10, "fWhich", FieldType::Text, 50);
        row("CompanyInfo fPostCode", "CompanyInfo", 16, "fPostCode", FieldType::Text, 50);
        row("CompanyInfo fTaxRate", "CompanyInfo", 25, "fTaxRate", FieldType::Decimal, 0);
        row("CompanyInfo fBoolean1", "CompanyInfo", 33, "fBoolean1", FieldType::Boolean, 0);
        row("CompanyInfo fS1", "CompanyInfo", 43, "fS1", FieldType::Text, 50);
        row("CompanyInfo last", "CompanyInfo", -1, "HP_SX5", FieldType::Text, 20);
        row("AppUser uCode", "AppUser", 1, "uCode", FieldType::Text, 8);
        row("AppUser uPassword", "AppUser", 3, "uPassword", FieldType::Text, 8);
        row("TableColumns ID", "TableColumns", 0, "ID", FieldType::AutoNumber, 0);
        row("AppSelect DATASELECT", "AppSelect", 3, "DATASELECT", FieldType::Memo, 0);
        row("sub-record owner", "Rs_JC", 1, "F_empID", FieldType::Integer, 0);
        row("sub-record department", "Rs_JC", 4, "F_dept", FieldType::Text, 50);
        row("sub-record date", "Rs_JC", 5, "RQ", FieldType::DateTime, 0);
        row("Rs_PX spelling", "Rs_PX", 2, "F_Code", FieldType::Text, 50);
        row("Rs_DD department", "Rs_DD", 4, "F_OLDdept", FieldType::Text, 50);
        row("FYKZZB party", "FYKZZB", -1, "GYSID", FieldType::Integer, 0);
        row("QTSRZB party", "QTSRZB", -1, "KHID", FieldType::Integer, 0);
        row("FYKZ bill number", "FYKZ", 6, "DJBH", FieldType::Text, 14);
        row("QTSR has no bill number", "QTSR", 6, "S1", FieldType::Text, 50);
        row("FYKZZB account", "FYKZZB", 4, "ZHID", FieldType::SmallInt, 0);
    }
    void spotChecks()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(QString, column);
        QFETCH(int, type);
        QFETCH(int, size);
        const TableDef &t = table(name);
        // A negative index counts from the end: for a table of 70 columns, -1 becomes 70 + -1 =
        // 69.
        const int at = index < 0 ? t.columns.size() + index : index;
        // A negative index beyond the column count, or a positive one past the end, fails here
        // instead of making at() assert.
        QVERIFY(at >= 0 && at < t.columns.size());
        const ColumnDef &c = t.columns.at(at);
        QCOMPARE(c.name, column);
        // Types are compared by name, so a mismatch prints readable type names rather than enum
        // numbers.
        QCOMPARE(FieldTypes::name(c.type), FieldTypes::name(FieldType(type)));
        // Widths are compared only for text types other than Memo; for other types the size in the
        // data is ignored, which is why those rows pass 0.
        if (FieldTypes::isText(c.type) && c.type != FieldType::Memo)
            QCOMPARE(c.size, size);
    }

    void keys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("key");
        QTest::newRow("found by ID") << u"YG"_s << QStringList{u"ID"_s};
        QTest::newRow("two-column key") << u"AppSelect"_s << QStringList{u"DATASET"_s, u"FIELDNAME"_s};
        QTest::newRow("settings row") << u"CompanyInfo"_s << QStringList{u"fAccountID"_s};
        QTest::newRow("code lists") << u"Pub_Project"_s << QStringList{u"ItemType"_s};
        QTest::newRow("trade categories") << u"Pub_ItemType"_s << QStringList{u"ItemType"_s};
        QTest::newRow("bill counters") << u"MaxBillNo"_s << QStringList{u"TableName"_s};
        QTest::newRow("function tree") << u"Sys_FuncTree_erp"_s << QStringList{u"FuncNodeNo"_s};
        QTest::newRow("salary rows") << u"Gz_Month"_s << QStringList{u"ZBID"_s, u"YGID"_s};
        QTest::newRow("expense lines") << u"FYKZ"_s << QStringList{u"ZBID"_s, u"HH"_s};
        QTest::newRow("income lines") << u"QTSR"_s << QStringList{u"ZBID"_s, u"HH"_s};
        // A table whose rows may repeat has no key at all, so its defined key is an empty list.
        QTest::newRow("rights rows repeat") << u"Sys_GroupFuncRight"_s << QStringList{};
        QTest::newRow("log rows repeat") << u"AppLog"_s << QStringList{};
        QTest::newRow("account list") << u"Act_LUMOSys"_s << QStringList{};
    }
    void keys()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, key);
        // The order matters, because QStringList comparison goes element by element.
        QCOMPARE(table(name).key, key);
    }

    void widthIsEnforced_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("user code of 8") << u"AppUser"_s << u"uCode"_s << u"ABCDEFGH"_s << true;
        QTest::newRow("user code of 9") << u"AppUser"_s << u"uCode"_s << u"ABCDEFGHI"_s << false;
        // Width counts characters, not UTF-8 bytes: eight Chinese characters fit a width of eight
        // and nine do not.
        QTest::newRow("8 Chinese characters") << u"AppUser"_s << u"uCode"_s << u"一二三四五六七八"_s << true;
        QTest::newRow("9 Chinese characters") << u"AppUser"_s << u"uCode"_s << u"一二三四五六七八九"_s << false;
        QTest::newRow("password of 9") << u"AppUser"_s << u"uPassword"_s << u"123456789"_s << false;
        QTest::newRow("default width 20") << u"YG"_s << u"XM"_s << QString(20, u'x') << true;
        QTest::newRow("default width 21") << u"YG"_s << u"XM"_s << QString(21, u'x') << false;
        QTest::newRow("fixed text 21") << u"Gz_MonthZb"_s << u"BillType"_s << QString(21, u'x') << false;
        // Memo columns have no width limit, so 5000 characters are accepted.
        QTest::newRow("memo is unbounded") << u"Rs_Work"_s << u"F_Work"_s << QString(5000, u'x') << true;
        // Twelve characters are accepted and thirteen refused, which pins this column's width at
        // 12.
        QTest::newRow("bill number of 12") << u"Gz_MonthZb"_s << u"DJBH"_s << u"GZ2008080001"_s << true;
        QTest::newRow("bill number of 13") << u"Gz_MonthZb"_s << u"DJBH"_s << u"GZ20080800001"_s << false;
    }
    void widthIsEnforced()
    {
        QFETCH(QString, name);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const TableDef &t = table(name);
        MemoryDb db;
        QCOMPARE(db.create(t), QString());
        const QString error = db.exec(insertRow(t, column, value));
        // An insert counts as accepted when exec returns an empty string; on a mismatch the
        // engine's message is printed, and it is empty for an unexpected success.
        QVERIFY2(error.isEmpty() == accepted, qPrintable(error));
    }

    void textIgnoresCase_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        QTest::newRow("text") << u"AppUser"_s << u"uCode"_s;
        QTest::newRow("default-width text") << u"YG"_s << u"XM"_s;
        QTest::newRow("salary text item") << u"Gz_Month"_s << u"F41"_s;
        QTest::newRow("fixed text") << u"Gz_MonthZb"_s << u"BillType"_s;
        QTest::newRow("memo") << u"Rs_Work"_s << u"F_Education"_s;
        // Includes a key column, so comparison without case also holds for a text primary key.
        QTest::newRow("key text") << u"MaxBillNo"_s << u"TableName"_s;
    }
    void textIgnoresCase()
    {
        QFETCH(QString, name);
        QFETCH(QString, column);
        const TableDef &t = table(name);
        MemoryDb db;
        QCOMPARE(db.create(t), QString());
        // Stores lowercase 'abc'; a search for 'ABC' must find it and 'abd' must not, so matching
        // ignores case but not content.
        QCOMPARE(db.exec(insertRow(t, column, u"abc"_s)), QString());
        const QString where = u"SELECT count(*) FROM \"%1\" WHERE \"%2\" = %3"_s;
        // rows() returns text, so the count is compared as the string "1".
        QCOMPARE(db.rows(where.arg(t.name, column, SqlText::quoted(u"ABC"_s))).value(0).value(0), u"1"_s);
        QCOMPARE(db.rows(where.arg(t.name, column, SqlText::quoted(u"abd"_s))).value(0).value(0), u"0"_s);
    }
    // A column is found by its name in any case wherever the search starts, and only that column.
    void columnsAreFoundFromAnyStart_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        // last comes from YG's real column count; the cases fix ID at column 0, BH at 1, XM at 2
        // and NLSR as the last.
        const int last = int(table(u"YG"_s).columns.size()) - 1;
        QTest::newRow("first, from the start") << u"ID"_s << 0 << 0;
        QTest::newRow("first, from the end") << u"id"_s << last << 0;
        QTest::newRow("where the search starts") << u"xm"_s << 2 << 2;
        QTest::newRow("before where it starts") << u"XM"_s << 3 << 2;
        QTest::newRow("last, from the start") << u"nlsr"_s << 0 << last;
        // Starts outside 0..last, above or below, are still accepted, and the column is found.
        QTest::newRow("a start past the end") << u"BH"_s << last + 5 << 1;
        QTest::newRow("a start before the first") << u"BH"_s << -3 << 1;
        // A name that only begins like an existing one (XMM against XM) does not match; -1 means
        // not found.
        QTest::newRow("missing") << u"XMM"_s << 2 << -1;
    }
    void columnsAreFoundFromAnyStart()
    {
        QFETCH(QString, column);
        QFETCH(int, from);
        QFETCH(int, expected);
        const TableDef &yg = table(u"YG"_s);
        QCOMPARE(yg.columnIndex(column, from), expected);
        // For a found column, column() must return the same column the index names, compared
        // ignoring case because the search term's case varies.
        if (expected >= 0)
            QCOMPARE(yg.column(column, from)->name.compare(column, Qt::CaseInsensitive), 0);
    }
};
LUMO_TEST(TestSchema)
#include "tst_schema.moc"
