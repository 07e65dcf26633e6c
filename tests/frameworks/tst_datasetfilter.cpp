/*
 * Tests DatasetFilter and FilterCondition over five YG rows with IDs 9001 to 9005, inserted once
 * for the whole test case. A ClientDataset limited to those IDs stays open across all tests. Each
 * test builds conditions from "link;field;operator;value" lines, applies them, and compares the
 * comma-joined IDs still visible. cleanup applies an empty list after every test, so each test
 * starts with all five rows shown.
 */
#include "clientdataset.h"
#include "dataseterror.h"
#include "datasetfilter.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Conditions of the filter dialog evaluated over a few employees of our own.
class TestDatasetFilter : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;
    std::unique_ptr<ClientDataset> ds;

    // Walks only the rows the current filter leaves visible and returns their IDs in dataset
    // order; it returns an empty string when none pass.
    QString visibleIds() const
    {
        QStringList ids;
        for (int row = 0; row < ds->recordCount(); ++row)
            ids << ds->valueAt(row, ds->fieldIndex(u"ID"_s)).toString();
        return ids.join(u',');
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        // pay and joined are raw SQL text; the word NULL goes into the statement unquoted and
        // becomes a null value.
        struct Row {
            int id;
            QString name;
            QString pay;
            QString joined;
            bool left;
        };
        const Row rows[] = {{9001, u"张三"_s, u"9"_s, u"2024-01-15"_s, false},
                            {9002, u"李四"_s, u"20"_s, u"2024-03-01"_s, true},
                            {9003, u"O'Brien"_s, u"30"_s, u"2023-12-31"_s, false},
                            {9004, u"o'brien jr"_s, u"9.999"_s, u"2024-03-01"_s, false},
                            {9005, u"王五"_s, u"NULL"_s, u"NULL"_s, false}};
        for (const Row &r : rows) {
            // Dates are wrapped in # for the SQL literal; a null stays bare.
            const QString joined = r.joined == u"NULL"_s ? r.joined : u"#"_s + r.joined + u"#"_s;
            // The single-argument arg fills %1 with the ID, then the five-argument arg fills %2 to
            // %6. BH gets the ID as quoted text. Each insert must report exactly one row.
            QCOMPARE(server->execute(u"insert into YG(ID, BH, XM, JBGZ, RZRQ, LZ) values(%1, %2, %3, %4, %5, %6)"_s
                                         .arg(r.id)
                                         .arg(SqlText::quoted(QString::number(r.id)), SqlText::quoted(r.name), r.pay,
                                              joined, r.left ? u"True"_s : u"False"_s)),
                     1);
        }
        cn = server->connect();
        ds = std::make_unique<ClientDataset>(cn.get(), u"pYg"_s);
        ds->setCommandText(u"select ID, XM, JBGZ, RZRQ, LZ from YG where ID > 9000 order by ID"_s);
        ds->open();
        // The display format is set after open; several data rows below depend on it, since
        // comparisons use the shown value.
        ds->fieldByName(u"JBGZ"_s).setDisplayFormat(u"#,0.00"_s);
        QCOMPARE(ds->recordCount(), 5);
    }
    void cleanupTestCase()
    {
        ds.reset();
        cn.reset();
        server.reset();
    }
    void cleanup() { DatasetFilter::apply(*ds, {}); }

    // As the rows show, operators 0 to 5 are equal, not equal, greater, greater-or-equal, less,
    // less-or-equal, and 6 to 11 are begins, not begins, ends, not ends, contains, not contains. A
    // null number reads as 0 and a null date passes "before". Of the text operators shown, only
    // equality ignores case.
    void singleConditions_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("ids");
        // numbers compare as numbers, as shown: 9.999 shows as 10.00
        QTest::newRow("greater than 10 leaves 9 out") << "0;JBGZ;2;10" << "9002,9003";
        QTest::newRow("shown value equals") << "0;JBGZ;0;10" << "9004";
        QTest::newRow("grouped value text") << "0;JBGZ;4;1,000" << "9001,9002,9003,9004,9005";
        QTest::newRow("null reads as 0") << "0;JBGZ;5;0" << "9005";
        QTest::newRow("integer") << "0;ID;3;9004" << "9004,9005";
        QTest::newRow("integer not equal") << "0;ID;1;9001" << "9002,9003,9004,9005";
        QTest::newRow("date equal") << "0;RZRQ;0;2024-3-1" << "9002,9004";
        QTest::newRow("date before") << "0;RZRQ;4;2024-01-01" << "9003,9005";
        QTest::newRow("boolean") << "0;LZ;0;True" << "9002";
        QTest::newRow("boolean unreadable is true") << "0;LZ;1;是吗" << "9001,9003,9004,9005";
        QTest::newRow("text equal ignores case") << "0;XM;0;o'brien" << "9003";
        QTest::newRow("begins with, case kept") << "0;XM;6;o'" << "9004";
        QTest::newRow("not begins with") << "0;XM;7;O'" << "9001,9002,9004,9005";
        QTest::newRow("ends with") << "0;XM;8;四" << "9002";
        QTest::newRow("not ends with") << "0;XM;9;jr" << "9001,9002,9003,9005";
        QTest::newRow("contains") << "0;XM;10;Brien" << "9003";
        QTest::newRow("not contains") << "0;XM;11;'" << "9001,9002,9005";
        QTest::newRow("value that is no number passes nothing") << "0;JBGZ;2;十" << "";
    }
    void singleConditions()
    {
        QFETCH(QString, line);
        QFETCH(QString, ids);
        // fromLine returns an empty optional for a malformed line; every line in this table is
        // valid.
        const auto condition = FilterCondition::fromLine(line);
        QVERIFY(condition);
        DatasetFilter::apply(*ds, {*condition});
        QCOMPARE(visibleIds(), ids);
    }

    // No precedence: A, then 并且 B, then 或者 C. A row on which A fails is out without C being looked at.
    void conditionsReadInOrder_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("ids");
        QTest::newRow("A and B or C") << QStringList{u"0;JBGZ;2;10"_s, u"0;XM;10;李"_s, u"1;XM;0;张三"_s} << "9002";
        QTest::newRow("A or B") << QStringList{u"0;XM;0;张三"_s, u"1;XM;0;王五"_s} << "9001,9005";
        QTest::newRow("link of the first ignored") << QStringList{u"1;XM;0;张三"_s} << "9001";
        // 张三 passes A, so 或者 B stops the reading and C is never applied to it
        QTest::newRow("A or B and C") << QStringList{u"0;XM;0;张三"_s, u"1;XM;0;王五"_s, u"0;ID;0;9005"_s} << "9001,9005";
    }
    void conditionsReadInOrder()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, ids);
        QList<FilterCondition> conditions;
        // The optional is dereferenced unchecked, so each line here must parse.
        for (const QString &line : lines)
            conditions << *FilterCondition::fromLine(line);
        DatasetFilter::apply(*ds, conditions);
        QCOMPARE(visibleIds(), ids);
        // An empty condition list removes the filter, bringing back all five rows.
        DatasetFilter::apply(*ds, {});
        QCOMPARE(ds->recordCount(), 5);
    }

    // A valid line must come back unchanged from toLine. The value is everything after the third
    // separator, so it may contain ';' or be empty. Only links 0 and 1 and operators 0 to 11 are
    // accepted, and the field must be named.
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "1;XM;10;张" << true;
        QTest::newRow("value with separator") << "0;XM;0;a;b" << true;
        QTest::newRow("empty value") << "0;XM;0;" << true;
        QTest::newRow("too few parts") << "0;XM;0" << false;
        QTest::newRow("unknown operator") << "0;XM;12;x" << false;
        QTest::newRow("unknown link") << "2;XM;0;x" << false;
        QTest::newRow("no field") << "0;;0;x" << false;
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(bool, valid);
        const auto condition = FilterCondition::fromLine(line);
        QCOMPARE(condition.has_value(), valid);
        if (valid)
            QCOMPARE(condition->toLine(), line);
    }

    void unknownFieldIsRefused()
    {
        // A field missing from the dataset makes predicate throw DatasetError, rather than
        // building a condition that passes or fails every row.
        QVERIFY_THROWS_EXCEPTION(DatasetError, DatasetFilter::predicate(*ds, {*FilterCondition::fromLine(u"0;NOPE;0;1"_s)}));
    }
};

LUMO_TEST(TestDatasetFilter)
#include "tst_datasetfilter.moc"
