/*
 * Table-driven test of StatementKind::returnsRecords, which says whether an SQL text yields
 * records. The rows show that letter case, leading whitespace, comments and opening parentheses
 * are passed over before the first word, which must then be exactly select. A select with an into
 * clause counts as not returning records, unless into appears only inside a subquery, a quoted
 * text or a bracketed name.
 */
#include "statementkind.h"
#include "testrunner.h"

#include <QTest>

class TestStatementKind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void returnsRecords_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("select");
        QTest::newRow("plain") << "select * from YG" << true;
        QTest::newRow("upper case") << "SELECT ID FROM BM" << true;
        QTest::newRow("mixed case") << "SeLeCt 1" << true;
        QTest::newRow("leading blanks") << "  \t\r\n select * from YG" << true;
        // A comment before the statement is skipped, and a select inside a comment does not count
        // as the first word.
        QTest::newRow("line comment") << "-- the list\nselect * from YG" << true;
        QTest::newRow("block comment") << "/* list */ select * from YG" << true;
        QTest::newRow("parenthesised") << "(select ID from YG) union (select ID from BM)" << true;
        QTest::newRow("parenthesised blanks") << " ( ( select 1 ) )" << true;
        QTest::newRow("no blank after select") << "select*from YG" << true;
        QTest::newRow("into inside a subquery") << "select * from (select ID from YG) where ID in (select 1)" << true;
        QTest::newRow("into in a text") << "select 'into' as a from YG" << true;
        QTest::newRow("into as a bracketed name") << "select [into] from T" << true;
        QTest::newRow("into after from") << "select * from YG where XM = 'x' and 1 = 1" << true;
        QTest::newRow("insert") << "insert into BM(ID) values(99)" << false;
        QTest::newRow("update") << " update YG set XM = 'select'" << false;
        QTest::newRow("delete") << "delete from YG" << false;
        // An into at the top level makes the statement write a table, so no records are returned.
        QTest::newRow("select into") << "select * into YG2 from YG" << false;
        QTest::newRow("select into lower case") << "SELECT a.ID INTO t FROM YG a" << false;
        // The word only begins with select, so it does not count.
        QTest::newRow("word beginning with select") << "selected from T" << false;
        QTest::newRow("commented-out select") << "-- select\ndelete from YG" << false;
        QTest::newRow("select in a block comment") << "/* select */ delete from YG" << false;
        // An unclosed comment runs to the end of the text, so no statement is left.
        QTest::newRow("unclosed comment") << "/* select * from YG" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
    }
    void returnsRecords()
    {
        QFETCH(QString, sql);
        QFETCH(bool, select);
        QCOMPARE(StatementKind::returnsRecords(sql), select);
    }
};

LUMO_TEST(TestStatementKind)
#include "tst_statementkind.moc"
