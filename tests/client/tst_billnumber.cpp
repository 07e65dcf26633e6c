/*
 * Tests BillNumber. issue builds a number and its counter statement from a value already read;
 * NewBillNo reads and advances a real counter table through two callbacks; BillNoValue turns the
 * digits after a letter prefix into an integer. A number is the prefix, the year and month of the
 * date, and the counter padded to four digits, or to five for prefix X. The counter row is named
 * by the key plus year and month. CounterTable supplies the callbacks over an in-memory SQLite
 * database behind JetDatabase and records every statement it is sent.
 */
#include "billnumber.h"
#include "jetdatabase.h"
#include "scripteduiservice.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QTest>
#include <optional>
#include <stdexcept>

namespace {
// MaxBillNo on the engine the server uses, reached through the Jet translation as the client's text would be.
struct CounterTable {
    // Statements in the client's Jet syntax are translated by JetDatabase before SQLite runs them.
    JetDatabase db{SqliteDatabase::openMemory()};
    QStringList statements;

    CounterTable()
    {
        // Created through the engine, without translation; TableName as primary key makes a second
        // insert for the same counter fail.
        db.engine().execute(QStringLiteral("create table MaxBillNo(TableName text primary key, MaxNo integer)"));
    }
    // The first column of the first row, or nullopt when the query yields no row.
    std::optional<qint64> read(const QString &sql)
    {
        statements << sql;
        auto rows = db.query(sql);
        if (!rows->next())
            return std::nullopt;
        return rows->value(0).toLongLong();
    }
    // Success only when exactly one row changed; any exception, such as a broken check constraint,
    // counts as failure and does not propagate.
    bool run(const QString &sql)
    {
        statements << sql;
        try {
            return db.execute(sql) == 1;
        } catch (const std::exception &) {
            return false;
        }
    }
    QString issue(const QString &prefix, const QString &date, const QString &key)
    {
        // Every statement NewBillNo sends passes through read or run and so lands in statements.
        return BillNumber::NewBillNo(
            prefix, date, key, [this](const QString &sql) { return read(sql); },
            [this](const QString &sql) { return run(sql); });
    }
    // Reads MaxNo directly; -1 when the counter row is absent.
    qint64 stored(const QString &counterKey)
    {
        auto rows = db.query(QStringLiteral("select MaxNo from MaxBillNo where TableName=") + SqlText::quoted(counterKey));
        return rows->next() ? rows->value(0).toLongLong() : -1;
    }
};
}

class TestBillNumber : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The number uses the value read (a read of 0 counts as 1) and the statement stores the next
    // one; with no row it inserts 2, e.g. GZ on 2026-12-05 gives GZ2026120001 and an INSERT of
    // MaxNo 2.
    void issue_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("key");
        QTest::addColumn<qint64>("maxNo"); // -1: no counter row yet
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("statement");
        QTest::newRow("first of the month")
            << "GZ" << "2026-12-05" << "GZ" << qint64(-1) << "GZ2026120001"
            << "INSERT into MaxBillNo(TableName,MaxNo) VALUES ('GZ202612',2)";
        QTest::newRow("second") << "GZ" << "2026-12-05" << "GZ" << qint64(2) << "GZ2026120002"
                                << "update MaxBillNo set MaxNo = 3 where TableName = 'GZ202612'";
        QTest::newRow("zero read as one") << "FY" << "2026-01-31" << "FY" << qint64(0) << "FY2026010001"
                                          << "update MaxBillNo set MaxNo = 2 where TableName = 'FY202601'";
        QTest::newRow("X has five digits") << "X" << "2026-03-01" << "X" << qint64(-1) << "X20260300001"
                                           << "INSERT into MaxBillNo(TableName,MaxNo) VALUES ('X202603',2)";
        QTest::newRow("X later") << "X" << "2026-03-01" << "X" << qint64(42) << "X20260300042"
                                 << "update MaxBillNo set MaxNo = 43 where TableName = 'X202603'";
        QTest::newRow("only X is five digits") << "XS" << "2026-03-01" << "XS" << qint64(42) << "XS2026030042"
                                               << "update MaxBillNo set MaxNo = 43 where TableName = 'XS202603'";
        // Padding is a minimum width, so 10000 is printed in full and the number grows by one
        // character.
        QTest::newRow("counter past its width keeps every digit")
            << "GZ" << "2026-12-05" << "GZ" << qint64(10000) << "GZ20261210000"
            << "update MaxBillNo set MaxNo = 10001 where TableName = 'GZ202612'";
        QTest::newRow("X past its width") << "X" << "2026-12-05" << "X" << qint64(123456) << "X202612123456"
                                          << "update MaxBillNo set MaxNo = 123457 where TableName = 'X202612'";
        QTest::newRow("key differs from prefix") << "SK" << "2026-07-09" << "Cash" << qint64(-1) << "SK2026070001"
                                                 << "INSERT into MaxBillNo(TableName,MaxNo) VALUES ('Cash202607',2)";
        // The quote in the key is doubled inside the counter name literal.
        QTest::newRow("key with a quote") << "AB" << "2026-07-09" << "O'B" << qint64(5) << "AB2026070005"
                                          << "update MaxBillNo set MaxNo = 6 where TableName = 'O''B202607'";
        // Month and day need no zero padding in the input; the month is still printed with two
        // digits.
        QTest::newRow("one-digit month in the date text") << "GZ" << "2026-1-5" << "GZ" << qint64(-1) << "GZ2026010001"
                                                          << "INSERT into MaxBillNo(TableName,MaxNo) VALUES ('GZ202601',2)";
        // A time after the date is ignored.
        QTest::newRow("date with a time") << "GZ" << "2026-02-28 17:30:00" << "GZ" << qint64(7) << "GZ2026020007"
                                          << "update MaxBillNo set MaxNo = 8 where TableName = 'GZ202602'";
    }
    void issue()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, date);
        QFETCH(QString, key);
        QFETCH(qint64, maxNo);
        QFETCH(QString, number);
        QFETCH(QString, statement);
        // A maxNo below zero is passed as nullopt.
        const BillNumber::Issue next =
            BillNumber::issue(prefix, date, key, maxNo < 0 ? std::nullopt : std::optional<qint64>(maxNo));
        QCOMPARE(next.number, number);
        QCOMPARE(next.statement, statement);
        // in a batch the counter moves on from the value read, or not at all
        QCOMPARE(next.counter.kind, BatchStep::Kind::Counter);
        // The counter step names the same row the statement changes, compared as a quoted literal.
        QVERIFY(statement.contains(SqlText::quoted(next.counter.counterName)));
        // counterRead keeps the value exactly as read: a read of 0 stays 0, although the number
        // shows 1.
        QCOMPARE(next.counter.counterRead, maxNo < 0 ? std::nullopt : std::optional<qint64>(maxNo));
    }

    // Month 13, a day-first dotted date and empty text all throw.
    void badDate()
    {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BillNumber::issue("GZ", "2026-13-01", "GZ", std::nullopt));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BillNumber::issue("GZ", "05.12.2026", "GZ", std::nullopt));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BillNumber::issue("GZ", "", "GZ", std::nullopt));
    }

    // Numbers issued one after the other against a real counter table: each key and month counts for itself.
    void sequence()
    {
        CounterTable table;
        QCOMPARE(table.issue("GZ", "2026-12-01", "GZ"), QStringLiteral("GZ2026120001"));
        // The read comes first, with the counter name quoted.
        QCOMPARE(table.statements.first(), QStringLiteral("Select MaxNo from MaxBillNo where TableName='GZ202612'"));
        // The missing row was inserted holding the next value, 2.
        QCOMPARE(table.stored("GZ202612"), 2);
        QCOMPARE(table.issue("GZ", "2026-12-31", "GZ"), QStringLiteral("GZ2026120002"));
        QCOMPARE(table.stored("GZ202612"), 3);
        // A new month starts its own counter at 1.
        QCOMPARE(table.issue("GZ", "2027-01-01", "GZ"), QStringLiteral("GZ2027010001"));
        QCOMPARE(table.issue("FY", "2026-12-15", "FY"), QStringLiteral("FY2026120001"));
        // December GZ continues at 3 after the January and FY counters were used.
        QCOMPARE(table.issue("GZ", "2026-12-15", "GZ"), QStringLiteral("GZ2026120003"));
        QCOMPARE(table.issue("X", "2026-12-15", "X"), QStringLiteral("X20261200001"));
        QCOMPARE(table.issue("X", "2026-12-15", "X"), QStringLiteral("X20261200002"));
        // The key O'B, not the prefix AB, names the counter.
        QCOMPARE(table.issue("AB", "2026-12-15", "O'B"), QStringLiteral("AB2026120001"));
        QCOMPARE(table.issue("AB", "2026-12-15", "O'B"), QStringLiteral("AB2026120002"));
        QCOMPARE(table.stored("O'B202612"), 3);

        // Setting the counter to 9999 shows the number growing past four digits: 9999 and then
        // 10000.
        table.db.execute(QStringLiteral("update MaxBillNo set MaxNo = 9999 where TableName = 'GZ202612'"));
        QCOMPARE(table.issue("GZ", "2026-12-15", "GZ"), QStringLiteral("GZ2026129999"));
        QCOMPARE(table.issue("GZ", "2026-12-15", "GZ"), QStringLiteral("GZ20261210000"));
        // BillNoValue still reads the longer number.
        QCOMPARE(BillNumber::BillNoValue(QStringLiteral("GZ20261210000")), Q_INT64_C(20261210000));
    }

    // A number whose counter could not be advanced would be issued again: none is handed out.
    void counterNotAdvanced()
    {
        CounterTable table;
        table.db.engine().execute(QStringLiteral("drop table MaxBillNo"));
        // The recreated table has no key and allows MaxNo only below 3: the first issue inserts 2,
        // and the second must store 3, fails, and NewBillNo throws instead of returning a number.
        table.db.engine().execute(QStringLiteral("create table MaxBillNo(TableName text, MaxNo integer check (MaxNo < 3))"));
        QCOMPARE(table.issue("GZ", "2026-12-01", "GZ"), QStringLiteral("GZ2026120001"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, table.issue("GZ", "2026-12-01", "GZ"));
    }

    void billNoValue_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<qint64>("value");
        QTest::newRow("salary table") << "GZ2026120001" << Q_INT64_C(2026120001);
        // Eleven digits exceed the 32-bit range, so the value needs 64 bits.
        QTest::newRow("X counter, beyond 32 bits") << "X20261200001" << Q_INT64_C(20261200001);
        QTest::newRow("digits only") << "2026120001" << Q_INT64_C(2026120001);
        // Leading zeros are dropped from the value.
        QTest::newRow("leading zeros") << "A0007" << Q_INT64_C(7);
    }
    void billNoValue()
    {
        QFETCH(QString, number);
        QFETCH(qint64, value);
        ScriptedUiService ui;
        QCOMPARE(BillNumber::BillNoValue(number), value);
        QVERIFY(ui.messages().isEmpty());
    }

    void billNoValueRefused_data()
    {
        QTest::addColumn<QString>("number");
        QTest::newRow("no digits") << "GZ";
        QTest::newRow("letters after the digits") << "GZ2026A1";
        QTest::newRow("blank inside") << "GZ 2026 1";
        QTest::newRow("minus after the digits") << "GZ2026-1";
        // Twenty nines overflow qint64 and are refused like malformed text.
        QTest::newRow("beyond 64 bits") << "GZ99999999999999999999";
    }
    void billNoValueRefused()
    {
        QFETCH(QString, number);
        ScriptedUiService ui;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, BillNumber::BillNoValue(number));
        // A refusal throws and shows no message box.
        QVERIFY(ui.messages().isEmpty());
    }

    // Empty text is handled differently: a message box appears and 0 is returned without an
    // exception.
    void emptyBillNo()
    {
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("单号格式错误！"));
        QCOMPARE(BillNumber::BillNoValue(QString()), 0);
        QVERIFY(ui.pending().isEmpty());
    }
};

LUMO_TEST(TestBillNumber)
#include "tst_billnumber.moc"
