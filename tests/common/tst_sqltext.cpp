/*
 * Table-driven checks of SqlText: quoted wraps text in apostrophes and doubles the inner ones,
 * literal writes a QVariant as SQL by its type, and the date helpers drop a midnight time.
 */
#include "sqltext.h"
#include "testrunner.h"

#include <QTest>

#include <stdexcept>

class TestSqlText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "abc" << "'abc'";
        QTest::newRow("empty") << "" << "''";
        QTest::newRow("apostrophe") << "O'Brien" << "'O''Brien'";
        // Each of the two apostrophes is doubled to four, then the outer pair makes six.
        QTest::newRow("only quotes") << "''" << "''''''";
        QTest::newRow("chinese") << "销售 部" << "'销售 部'";
    }
    void quoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SqlText::quoted(text), expected);
    }
    void literals_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant() << "Null";
        QTest::newRow("true") << QVariant(true) << "True";
        QTest::newRow("negative") << QVariant(-42) << "-42";
        // Two to the fortieth does not fit in 32 bits, so the literal must keep the full 64-bit
        // value.
        QTest::newRow("large") << QVariant(qlonglong(1) << 40) << "1099511627776";
        QTest::newRow("tenth") << QVariant(0.1) << "0.1";
        QTest::newRow("money") << QVariant(1234567.89) << "1234567.89";
        QTest::newRow("text") << QVariant(QStringLiteral("O'Brien")) << "'O''Brien'";
        QTest::newRow("date") << QVariant(QDate(2024, 5, 31)) << "#2024-05-31#";
        // A date-time exactly at midnight is written as the bare date; any other time adds
        // hh:mm:ss with two digits each.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0))) << "#2024-05-31#";
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 5, 31), QTime(8, 5, 9))) << "#2024-05-31 08:05:09#";
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x0d\xff", 3)) << "0x000dff";
    }
    void literals()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(SqlText::literal(value), expected);
    }
    void noLiteralForOtherTypes()
    {
        // A time alone has no literal form here; literal throws rather than write something.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, SqlText::literal(QVariant(QTime(1, 2))));
    }

    void storedDates()
    {
        // storedDateText keeps the same rule without the # marks: the time is dropped only at
        // midnight.
        QCOMPARE(SqlText::storedDateText(QDateTime(QDate(2024, 5, 31), QTime(0, 0))), QStringLiteral("2024-05-31"));
        QCOMPARE(SqlText::storedDateText(QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59))), QStringLiteral("2024-05-31 23:59:59"));
        QCOMPARE(SqlText::dateLiteral(QDate(2024, 1, 2)), QStringLiteral("#2024-01-02#"));
    }
};
LUMO_TEST(TestSqlText)
#include "tst_sqltext.moc"
