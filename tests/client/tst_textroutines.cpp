/*
 * Qt Test cases for the TextRoutines helpers and the SQL, money-format and config-file helpers
 * beside them. Most cases are data-driven: each *_data slot declares columns and named rows, and
 * the slot of the same name without the suffix runs once per row, fetching the values and
 * comparing the routine's result. The SQL cases run their generated text on an in-memory SQLite
 * database wrapped by JetDatabase, or on a ServerFixture holding the demo account set, so the
 * fragments are checked as executed and not only as strings. configFiles points ProgramFolder at a
 * temporary directory and resets it at the end.
 */
#include "clientdataset.h"
#include "configfiles.h"
#include "field.h"
#include "moneyfields.h"
#include "programfolder.h"
#include "serverfixture.h"
#include "jetdatabase.h"
#include "sqlitedatabase.h"
#include "sqlfragments.h"
#include "testrunner.h"
#include "textroutines.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <limits>
#include <stdexcept>

using namespace TextRoutines;

// Each private slot is a test function that QTest discovers through moc; a slot ending in _data
// feeds rows to the slot of the same name without the suffix.
class TestTextRoutines : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only one character from 1 to 9, or exactly "10", maps to a numeral; everything else,
    // including "0", "11", a leading zero, empty text, a letter and a full-width digit, yields the
    // text "0".
    void chineseDigit_data()
    {
        QTest::addColumn<QString>("digit");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << "1" << "一";
        QTest::newRow("2") << "2" << "二";
        QTest::newRow("5") << "5" << "五";
        QTest::newRow("9") << "9" << "九";
        QTest::newRow("0 is no audit level") << "0" << "0";
        QTest::newRow("tenth audit level") << "10" << "十";
        QTest::newRow("two digits past ten") << "11" << "0";
        QTest::newRow("leading zero") << "01" << "0";
        QTest::newRow("empty") << "" << "0";
        QTest::newRow("letter") << "a" << "0";
        QTest::newRow("full-width digit") << "３" << "0";
    }
    void chineseDigit()
    {
        QFETCH(QString, digit);
        QFETCH(QString, text);
        QCOMPARE(ChineseDigit(digit), text);
    }

    // The minus sign counts toward the width, so -5 at width 4 becomes "-005" (four characters),
    // not "-0005"; a number longer than the width is never cut.
    void zeroPad_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("bill counter") << 4 << qint64(1) << "0001";
        QTest::newRow("exact width") << 4 << qint64(1234) << "1234";
        QTest::newRow("longer kept whole") << 4 << qint64(12345) << "12345";
        QTest::newRow("zero") << 3 << qint64(0) << "000";
        QTest::newRow("width 0") << 0 << qint64(7) << "7";
        QTest::newRow("zeros after the minus") << 4 << qint64(-5) << "-005";
        // The smallest qint64 has no positive counterpart, so it must still come out in full and
        // unpadded at width 2.
        QTest::newRow("smallest") << 2 << std::numeric_limits<qint64>::min() << "-9223372036854775808";
    }
    void zeroPad()
    {
        QFETCH(int, width);
        QFETCH(qint64, number);
        QFETCH(QString, text);
        QCOMPARE(ZeroPad(width, number), text);
    }

    // A trailing separator adds no final empty piece, while inner and leading empty pieces are
    // kept; "," alone therefore yields a single empty piece. Empty text or an empty separator
    // yields an empty list.
    void splitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("tables") << "YG|BM|Gz_Month" << "|" << QStringList{"YG", "BM", "Gz_Month"};
        QTest::newRow("trailing separator adds nothing") << "a,b," << "," << QStringList{"a", "b"};
        QTest::newRow("empty piece inside kept") << "a,,b" << "," << QStringList{"a", "", "b"};
        QTest::newRow("leading separator gives an empty first piece") << ",a" << "," << QStringList{"", "a"};
        QTest::newRow("no separator") << "abc" << "," << QStringList{"abc"};
        // A separator longer than one character is matched as a whole: ";;" splits "1.5;;1;;0.5"
        // into three pieces.
        QTest::newRow("separator of two characters") << "1.5;;1;;0.5" << ";;" << QStringList{"1.5", "1", "0.5"};
        QTest::newRow("empty text") << "" << "," << QStringList{};
        QTest::newRow("empty separator") << "a,b" << "" << QStringList{};
        QTest::newRow("only a separator") << "," << "," << QStringList{""};
        QTest::newRow("Chinese") << "人事;工资" << ";" << QStringList{"人事", "工资"};
    }
    void splitText()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, pieces);
        QCOMPARE(SplitText(text, separator), pieces);
    }

    // The routines keep the names the modules call; the number rules themselves are NumberFormat's.
    void zeroTextAndFloat()
    {
        // A null string counts as zero text, and "1,000" is not zero because the group separator
        // is read as part of the number rather than stopping the parse at "1".
        QVERIFY(IsZeroText(QString()));
        QVERIFY(IsZeroText(QStringLiteral("0.00")));
        QVERIFY(!IsZeroText(QStringLiteral("1,000")));
        QCOMPARE(TextToFloat(QStringLiteral("1,234.5")), 1234.5);
        QCOMPARE(TextToFloat(QString()), 0.0);
        // Trailing non-numeric characters throw rather than yielding the numeric prefix 12.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, TextToFloat(QStringLiteral("12a")));
    }

    // Rounding is half away from zero in both directions: 2.5 gives 3 and -2.5 gives -3. Text is
    // parsed with group separators before rounding, so "1,234.6" gives 1235. Non-numeric text,
    // null, a date, NaN and 1e19 (above the qint64 maximum of about 9.22e18) all give 0, and true
    // gives 1.
    void variantToInt64_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<qint64>("number");
        QTest::newRow("int") << QVariant(42) << qint64(42);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so an integer variant
        // must reach the result without passing through floating point.
        QTest::newRow("large") << QVariant(qint64(9007199254740993)) << qint64(9007199254740993);
        QTest::newRow("half rounds away from zero") << QVariant(2.5) << qint64(3);
        QTest::newRow("negative half") << QVariant(-2.5) << qint64(-3);
        QTest::newRow("below half") << QVariant(2.49) << qint64(2);
        QTest::newRow("numeric text") << QVariant(QStringLiteral("1,234.6")) << qint64(1235);
        QTest::newRow("text no number") << QVariant(QStringLiteral("abc")) << qint64(0);
        QTest::newRow("empty text") << QVariant(QString()) << qint64(0);
        QTest::newRow("null") << QVariant() << qint64(0);
        QTest::newRow("date") << QVariant(QDate(2026, 1, 1)) << qint64(0);
        QTest::newRow("out of range") << QVariant(1e19) << qint64(0);
        QTest::newRow("not a number") << QVariant(std::nan("")) << qint64(0);
        QTest::newRow("true") << QVariant(true) << qint64(1);
    }
    void variantToInt64()
    {
        QFETCH(QVariant, value);
        QFETCH(qint64, number);
        QCOMPARE(VariantToInt64(value), number);
    }

    // A double must print without its binary tail: 0.1 + 0.2 comes out as "0.3". Text that is not
    // a number, a null variant and an empty string all give "0".
    void variantToText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("int") << QVariant(42) << "42";
        QTest::newRow("double, shortest") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("double") << QVariant(1234.5) << "1234.5";
        QTest::newRow("numeric text") << QVariant(QStringLiteral("17")) << "17";
        QTest::newRow("text no number") << QVariant(QStringLiteral("张三")) << "0";
        QTest::newRow("null") << QVariant() << "0";
        QTest::newRow("empty text") << QVariant(QString()) << "0";
    }
    void variantToText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(VariantToText(value), text);
    }

    void stripCR()
    {
        // Every carriage return is removed, whether it precedes a line feed or ends the text; text
        // without one is returned unchanged.
        QCOMPARE(StripCR(QStringLiteral("第一行\r\n第二行\r")), QStringLiteral("第一行\n第二行"));
        QCOMPARE(StripCR(QStringLiteral("abc")), QStringLiteral("abc"));
    }

    void boolCaseSql()
    {
        // The field and alias go in as written, while each label is wrapped in single quotes with
        // any inner quote doubled, so O'Brien becomes 'O''Brien' and x' becomes 'x'''.
        QCOMPARE(SqlFragments::BoolCaseSQL(QStringLiteral("F_sex"), QStringLiteral("是"), QStringLiteral("否"),
                                           QStringLiteral("aSex")),
                 QStringLiteral("iif(F_sex,'是','否') as aSex"));
        QCOMPARE(SqlFragments::BoolCaseSQL(QStringLiteral("b"), QStringLiteral("O'Brien"), QStringLiteral("x'"),
                                           QStringLiteral("a")),
                 QStringLiteral("iif(b,'O''Brien','x''') as a"));
    }

    // The texts run on the engine the server uses, through the same translation.
    void sqlFragmentsRun()
    {
        // The tables are created directly on the underlying engine, while the inserts and queries
        // go through JetDatabase's execute and query.
        JetDatabase db(SqliteDatabase::openMemory());
        db.engine().execute(QStringLiteral("create table Pub_Project(ItemType text, TypeName text, ParentCode text)"));
        db.engine().execute(QStringLiteral("create table BM(ID integer primary key, MC text)"));
        db.execute(QStringLiteral("insert into BM(ID,MC) values (1,'总办')"));
        db.execute(QStringLiteral("insert into BM(ID,MC) values (41,'财务部')"));
        db.execute(QStringLiteral("insert into Pub_Project(ItemType,TypeName,ParentCode) values ('7','民族','')"));
        db.execute(QStringLiteral("insert into Pub_Project(ItemType,TypeName,ParentCode) values ('71','汉族','7')"));
        db.execute(QStringLiteral("insert into Pub_Project(ItemType,TypeName,ParentCode) values ('72','O''Neil','7')"));
        db.execute(QStringLiteral("insert into Pub_Project(ItemType,TypeName,ParentCode) values ('8','O''Neil','')"));
        QStringList entries;
        // The expected list is exactly the two rows whose ParentCode is '7', in insertion order,
        // so the "MZ" category must resolve to that parent code; neither the parent row itself nor
        // the unrelated row '8' appears.
        auto rows = db.query(SqlFragments::codeListSql(SqlFragments::codeListCategory(QStringLiteral("MZ"))));
        while (rows->next())
            entries << rows->value(0).toString();
        QCOMPARE(entries, (QStringList{QStringLiteral("汉族"), QStringLiteral("O'Neil")}));
        // a category named with a quote is found, not broken
        rows = db.query(SqlFragments::codeListSql(QStringLiteral("O'Neil")));
        QVERIFY(!rows->next());
        // The category lookup is case-sensitive: lower-case "mz" maps to nothing.
        QCOMPARE(SqlFragments::codeListCategory(QStringLiteral("mz")), QString());

        // For BM the key is ID, so the query is Max(ID)+1; with IDs 1 and 41 it yields 42.
        rows = db.query(SqlFragments::nextKeySql(QStringLiteral("BM")));
        QVERIFY(rows->next());
        QCOMPARE(rows->value(0).toInt(), 42);
        // The key column depends on the table name's exact spelling: "pub_ItemType" uses ItemType,
        // while "Pub_ItemType" falls back to ID.
        QCOMPARE(SqlFragments::nextKeySql(QStringLiteral("pub_ItemType")),
                 QStringLiteral("select Max(ItemType)+1 from pub_ItemType"));
        QCOMPARE(SqlFragments::nextKeyColumn(QStringLiteral("Pub_ItemType")), QStringLiteral("ID"));
    }

    // The reference checks answer on the demo account set as the server runs them.
    void referenceChecks()
    {
        ServerFixture server;
        QVERIFY(server.isListening());
        // usedDepartment is the lowest department an employee row points to; freeDepartment is one
        // past the highest department ID, so nothing can refer to it.
        const int usedDepartment = server.scalar(QStringLiteral("select min(BMID) from YG")).toInt();
        const int freeDepartment = server.scalar(QStringLiteral("select max(ID)+1 from BM")).toInt();
        // A kind with no check counts as not referenced; otherwise the check's SQL is run and any
        // count above zero means in use.
        const auto referenced = [&](const QString &kind, const QString &id) {
            const std::optional<SqlFragments::ReferenceCheck> check = SqlFragments::referenceCheck(kind, id);
            return check && server.scalar(check->sql).toInt() > 0;
        };
        // The kind is matched regardless of letter case, since "dept" and "DEPT" both produce a
        // check.
        QVERIFY(referenced(QStringLiteral("dept"), QString::number(usedDepartment)));
        QVERIFY(!referenced(QStringLiteral("DEPT"), QString::number(freeDepartment)));
        // A department id must be numeric; anything else throws instead of being spliced into the
        // SQL.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SqlFragments::referenceCheck(QStringLiteral("DEPT"),
                                                                                     QStringLiteral("1 or 1=1")));
        const QString group = server.scalar(QStringLiteral("select min(gName) from AppUser where gName <> ''")).toString();
        QVERIFY(!group.isEmpty());
        QVERIFY(referenced(QStringLiteral("YHZ"), group));
        // Group names are text, so a name containing a quote is escaped; the query runs and finds
        // no user.
        QVERIFY(!referenced(QStringLiteral("YHZ"), QStringLiteral("O'Brien的组")));
        QCOMPARE(SqlFragments::referenceCheck(QStringLiteral("YHZ"), group)->message,
                 QStringLiteral("用户组被【用户管理】引用,不能删除！"));
        // "HP" has no reference check, so the optional comes back empty.
        QVERIFY(!SqlFragments::referenceCheck(QStringLiteral("HP"), QStringLiteral("1")));
    }

    // A name counts as money only when its type is Float or Decimal: JE stored as Integer or Text
    // is excluded, and the lower-case, prefixed "cje" still qualifies. SL is never money.
    void moneyField_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<bool>("money");
        QTest::newRow("amount") << "JE" << FieldType::Float << true;
        QTest::newRow("amount, lower case") << "cje" << FieldType::Float << true;
        QTest::newRow("unit price") << "DJ" << FieldType::Decimal << true;
        QTest::newRow("price") << "InPrice" << FieldType::Float << true;
        QTest::newRow("integer amount") << "JE" << FieldType::Integer << false;
        QTest::newRow("text amount") << "JE" << FieldType::Text << false;
        QTest::newRow("quantity") << "SL" << FieldType::Float << false;
    }
    void moneyField()
    {
        QFETCH(QString, name);
        QFETCH(FieldType, type);
        QFETCH(bool, money);
        QCOMPARE(MoneyFields::isMoneyField(name, type), money);
    }

    // The formats land on the fields a real dataset has: unit price and amount columns, not the bill number
    // that merely holds "DJ" nor a quantity.
    void moneyFormatsOnDataset()
    {
        ServerFixture server;
        QVERIFY(server.isListening());
        const std::unique_ptr<RemoteConnection> cn = server.connect();
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setCommandText(QStringLiteral("select j.ID, j.F_DJ, j.F_SL, j.F_JBGZ, b.DJBH, b.JE from Gz_JJGZ j, FYKZZB b"));
        ds.open();
        // A format is set on the quantity field before MoneyFormats runs, to show that the call
        // leaves a non-money field's existing format alone.
        ds.fieldByName(QStringLiteral("F_SL")).setDisplayFormat(QStringLiteral("#,0.##"));
        MoneyFields::MoneyFormats(ds);
        // Money fields get a currency display format with grouping and two decimals, plus a plain
        // two-decimal edit format.
        QCOMPARE(ds.fieldByName(QStringLiteral("F_DJ")).displayFormat(), QStringLiteral("￥,0.00"));
        QCOMPARE(ds.fieldByName(QStringLiteral("F_DJ")).editFormat(), QStringLiteral("0.00"));
        QCOMPARE(ds.fieldByName(QStringLiteral("F_SL")).displayFormat(), QStringLiteral("#,0.##"));
        QCOMPARE(ds.fieldByName(QStringLiteral("F_JBGZ")).displayFormat(), QString());
        // DJBH contains "DJ" but receives no format, so the match is not a plain substring test.
        QCOMPARE(ds.fieldByName(QStringLiteral("DJBH")).displayFormat(), QString());
        QCOMPARE(ds.fieldByName(QStringLiteral("JE")).displayFormat(), QStringLiteral("￥,0.00"));
        QCOMPARE(ds.fieldByName(QStringLiteral("ID")).editFormat(), QString());
    }

    void configFiles()
    {
        QTemporaryDir dir;
        ProgramFolder::setPath(dir.path());
        // Backslashes in the relative path become forward slashes, and the path is resolved under
        // the folder set above.
        QCOMPARE(ProgramPath(QStringLiteral("System\\SystemSet.ini")), dir.filePath(QStringLiteral("System/SystemSet.ini")));
        // A missing key returns the supplied default.
        QCOMPARE(ConfigFiles::readInt(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("Day"), 7), 7);
        QVERIFY(ConfigFiles::write(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("Day"), 3));
        QVERIFY(ConfigFiles::write(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("KJQJ"),
                                   QStringLiteral("abc")));
        QCOMPARE(ConfigFiles::readInt(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("Day"), 7), 3);
        // KJQJ holds "abc", which is not an integer, so readInt falls back to the default 1.
        QCOMPARE(ConfigFiles::readInt(ConfigFiles::SystemSet, QStringLiteral("CurrentWork"), QStringLiteral("KJQJ"), 1), 1);
        QVERIFY(ConfigFiles::write(ConfigFiles::SysConfig, QStringLiteral("login"), QStringLiteral("user"),
                                   QStringLiteral("张三")));
        QCOMPARE(ConfigFiles::readText(ConfigFiles::SysConfig, QStringLiteral("login"), QStringLiteral("user")),
                 QStringLiteral("张三"));
        // The key was never written, so the default true comes back.
        QVERIFY(ConfigFiles::readBool(ConfigFiles::SysConfig, QStringLiteral("login"), QStringLiteral("showaudit"), true));

        // the host line is found in any section and letter case
        QFile sys(dir.filePath(ConfigFiles::SysConfig));
        QVERIFY(sys.open(QIODevice::WriteOnly));
        // The host key is in the [server] section, has mixed letter case and is padded with
        // spaces; a second host key follows in [other]. The expected value shows that the first
        // match wins and is trimmed.
        sys.write("[server]\r\nport=211\r\n hostNAME = 192.168.1.5 \r\n[other]\r\nHostName=second\r\n");
        sys.close();
        QCOMPARE(ConfigFiles::hostName(), QStringLiteral("192.168.1.5"));
        // ensureSysConfig reports success on an existing file without rewriting it.
        QVERIFY(ConfigFiles::ensureSysConfig());
        QCOMPARE(ConfigFiles::hostName(), QStringLiteral("192.168.1.5")); // an existing file is left alone
        QVERIFY(sys.remove());
        QCOMPARE(ConfigFiles::hostName(), QString());
        // With the file gone, ensureSysConfig creates one that already holds a non-empty host.
        QVERIFY(ConfigFiles::ensureSysConfig());
        QVERIFY(!ConfigFiles::hostName().isEmpty());

        // a file the old program wrote: sections and keys in other letter case are the same keys, and writing
        // replaces the line instead of adding a second one that a reader might not see
        QVERIFY(sys.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Lower-case lookups find Login, User and ShowAudit, and ShowAudit=0 reads as false
        // despite the default true.
        sys.write("; kept\r\n[Login]\r\nHostName=old-host\r\nUser=ZHANG\r\nShowAudit=0\r\n");
        sys.close();
        QCOMPARE(ConfigFiles::readText(ConfigFiles::SysConfig, QStringLiteral("login"), QStringLiteral("user")),
                 QStringLiteral("ZHANG"));
        QVERIFY(!ConfigFiles::readBool(ConfigFiles::SysConfig, QStringLiteral("login"), QStringLiteral("showaudit"), true));
        QVERIFY(ConfigFiles::write(ConfigFiles::SysConfig, QStringLiteral("login"), QStringLiteral("hostname"),
                                   QStringLiteral("new-host")));
        QCOMPARE(ConfigFiles::hostName(), QStringLiteral("new-host"));
        QVERIFY(sys.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(sys.readAll());
        sys.close();
        // Counting "ostname=" regardless of case catches both HostName= and hostname=, so a count
        // of one proves the old line was replaced; the leading comment line also survives the
        // rewrite.
        QCOMPARE(text.count(QStringLiteral("ostname="), Qt::CaseInsensitive), 1);
        QVERIFY(text.startsWith(QStringLiteral("; kept")));
        // An empty path resets the program folder to the application directory, so later tests do
        // not resolve files inside the deleted temporary directory.
        ProgramFolder::setPath(QString());
        QCOMPARE(ProgramFolder::path(), QCoreApplication::applicationDirPath());
    }
};

LUMO_TEST(TestTextRoutines)
#include "tst_textroutines.moc"
