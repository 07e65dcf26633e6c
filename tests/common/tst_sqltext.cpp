#include "sqltext.h"
#include "testrunner.h"

#include <QTest>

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
        QTest::newRow("only quotes") << "''" << "''''''";
        QTest::newRow("chinese") << "销售 部" << "'销售 部'";
    }
    void quoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(SqlText::quoted(text), expected);
    }
    void storedDates()
    {
        QCOMPARE(SqlText::storedDateText(QDateTime(QDate(2024, 5, 31), QTime(0, 0))), QStringLiteral("2024-05-31"));
        QCOMPARE(SqlText::storedDateText(QDateTime(QDate(2024, 5, 31), QTime(23, 59, 59))), QStringLiteral("2024-05-31 23:59:59"));
        QCOMPARE(SqlText::dateLiteral(QDate(2024, 1, 2)), QStringLiteral("#2024-01-02#"));
    }
};
LUMO_TEST(TestSqlText)
#include "tst_sqltext.moc"
