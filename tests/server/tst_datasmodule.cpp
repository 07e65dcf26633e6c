/*
 * Drives a module instance through test clients and checks what comes back: rows and field flags
 * from providers, packet sizes, read-ahead, stored values, the statement log, the command watch
 * and per-client filters. The same test class runs twice, as TestDatasModule with account type 0
 * and as TestDatasModulePostgres with type 1, and each test is a separate slot. Before every test,
 * init calls reset(), which is all that keeps one test's inserted rows away from the next.
 * initTestCase builds a template only for the database-server run, and cleanupTestCase drops the
 * databases at the end.
 */
#include "database.h"
#include "moduleaccount.h"
#include "moduleclient.h"
#include "testrunner.h"
#include "zonescope.h"

#include <QTest>

#include <optional>

using namespace ModuleTest;

// Reading through a module instance: providers, cursors and their packets, stored values, the command watch and the
// client's filter; the same cases on an account set in a file and on one on a database server.
class TestDatasModule : public QObject, protected ModuleAccount {
    Q_OBJECT

public:
    // The type goes straight to ModuleAccount. The default 0 gives the file account, and
    // TestDatasModulePostgres passes 1 so that every slot below runs again on the other account.
    explicit TestDatasModule(int type = 0) : ModuleAccount(type, QStringLiteral("account")) {}

private Q_SLOTS:
    void initTestCase()
    {
        // The file account needs nothing prepared here. On the server run, LUMO_REQUIRE_PG comes
        // before buildTemplate, so the template is only built once that requirement has been
        // checked.
        if (!onPostgres())
            return;
        LUMO_REQUIRE_PG();
        buildTemplate();
    }

    void cleanupTestCase() { dropDatabases(); }

    // Tests below delete and insert Rs_Work rows, add ID 9001 rows and update YG, yet others count
    // exactly 60 YG rows. The reset before each slot is what keeps those counts true.
    void init() { reset(); }

    void providerQueryAndFieldFlags()
    {
        Client c(context);
        c.connect();
        // No query text is given, yet all 60 YG rows come back and a statement with "from" reaches
        // the log, which the last check relies on.
        const RowList rows = c.openAll(QStringLiteral("PYG"), QString());
        QCOMPARE(rows.size(), 60);
        const FieldDescription *id = fieldNamed(c.fields(), QStringLiteral("ID"));
        const FieldDescription *xm = fieldNamed(c.fields(), QStringLiteral("XM"));
        const FieldDescription *bmmc = fieldNamed(c.fields(), QStringLiteral("aBMMC"));
        QVERIFY(id && xm && bmmc);
        // ID carries both the Update and the Where flag, while XM carries only Update. The int()
        // cast is needed because a single enum value does not compare directly with the int flags
        // field.
        QCOMPARE(id->flags, FieldDescription::Update | FieldDescription::Where);
        QCOMPARE(xm->flags, int(FieldDescription::Update));
        // aBMMC has no flags at all and is the one marked read-only. XM stays writable and reports
        // a size of 20.
        QCOMPARE(bmmc->flags, 0);
        QVERIFY(bmmc->readOnly && !xm->readOnly);
        QCOMPARE(xm->size, 20);
        // the statement reached the log
        QVERIFY(log.text().contains(QStringLiteral("from")));
    }

    void unknownProvider()
    {
        Client c(context);
        c.connect();
        // The open asks for packet size 0 and must fail with exactly this text, naming the
        // provider back.
        QCOMPARE(c.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pNope"), QString(), 0}.toCbor()),
                 QStringLiteral("Provider not exported: pNope"));
        // the instance stays usable
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
    }

    void rowsArriveInPacketsOf2000()
    {
        Client c(context);
        c.connect();
        // Rs_Work is emptied first, so that exactly the 5000 rows inserted below are counted.
        c.execute(QStringLiteral("delete from Rs_Work"));
        {
            auto db = accountDatabase();
            // All 5000 inserts go through the account database in one transaction, committed
            // before the client opens its cursor.
            Transaction t(db->engine());
            for (int i = 1; i <= 5000; ++i)
                db->execute(QStringLiteral("insert into Rs_Work(ID,F_empID,F_name) values (%1,1,'x')").arg(i));
            t.commit();
        }
        QVector<int> packets;
        const RowList rows = c.openAll(QStringLiteral("pRs_Work"), QStringLiteral("select ID from Rs_Work order by ID"), &packets);
        // The 5000 rows split as 2000 + 2000 + 1000, so every packet but the last is full at the
        // 2000 cap.
        QCOMPARE(packets, (QVector<int>{2000, 2000, 1000}));
        QCOMPARE(rows.size(), 5000);
        QCOMPARE(rows.last().value(0).toInt(), 5000);
        // a small packet size asked by the client is honoured; a large one is cut to 2000
        QCOMPARE(c.open(QStringLiteral("pRs_Work"), QStringLiteral("select ID from Rs_Work"), 50).rows.size(), 50);
        // Asking for 50 gives 50 rows, but asking for 9999 gives only the 2000 cap.
        QCOMPARE(c.open(QStringLiteral("pRs_Work"), QStringLiteral("select ID from Rs_Work"), 9999).rows.size(), 2000);
        // a finished cursor is gone
        const OpenResult all = c.open(QStringLiteral("pTmp"), QStringLiteral("select ID from BM"));
        QVERIFY(all.eof);
        QVERIFY(!c.error(Protocol::Op::Fetch, FetchRequest{all.cursor, 0}.toCbor()).isEmpty());
    }

    // Packets read ahead in idle time (after a fetch, and after an open that says the client fetches on): every
    // fetch, whatever count it asks, gets the same rows and end as without.
    void readAheadKeepsEveryFetchExact_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("packet");
        QTest::addColumn<bool>("fetchOn");
        QTest::addColumn<QVector<int>>("counts"); // 0: the cursor's packet size
        QTest::newRow("whole packets") << 230 << 50 << false << QVector<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("end met while reading ahead") << 120 << 50 << false << QVector<int>{0, 0, 0};
        QTest::newRow("end exactly at a packet") << 150 << 50 << false << QVector<int>{0, 0, 0};
        // With 400 rows and packets of 100, the open gives rows 1-100 and a 0 fetch gives 101-200.
        // The two 30s take 201-230 and 231-260, so they use only part of a packet. The 200 then
        // asks for more than the 140 rows left.
        QTest::newRow("smaller, then larger than read ahead") << 400 << 100 << false << QVector<int>{0, 30, 30, 200, 1, 0, 0};
        QTest::newRow("one row at a time") << 5 << 2 << false << QVector<int>{1, 1, 1, 1, 1};
        QTest::newRow("fetching on from the open") << 230 << 50 << true << QVector<int>{0, 0, 0, 0, 0};
        // With 480 rows and packets of 25 the open gives 1-25 and three fetches of 25 reach 100.
        // The two 200s then give 101-300 and 301-480.
        QTest::newRow("first packet in pieces, then whole packets") << 480 << 25 << true << QVector<int>{25, 25, 25, 200, 200, 0};
        QTest::newRow("end met reading ahead from the open") << 60 << 50 << true << QVector<int>{0};
        // With 90 rows and packets of 30 the open gives 1-30 and the 30 gives 31-60. The 100 finds
        // only 61-90.
        QTest::newRow("a piece larger than the rest") << 90 << 30 << true << QVector<int>{30, 100};
    }
    void readAheadKeepsEveryFetchExact()
    {
        QFETCH(int, rows);
        QFETCH(int, packet);
        QFETCH(bool, fetchOn);
        QFETCH(QVector<int>, counts);
        {
            auto db = accountDatabase();
            Transaction t(db->engine());
            // Each data row sets up its own table content. The IDs run 1..rows and the names are
            // "x" plus the ID, so any packet that is shifted or repeated shows in the described
            // text.
            db->execute(QStringLiteral("delete from Rs_Work"));
            for (int i = 1; i <= rows; ++i)
                db->execute(QStringLiteral("insert into Rs_Work(ID,F_empID,F_name) values (%1,1,'x%1')").arg(i));
            t.commit();
        }
        // each packet as "first-last" of its IDs and names, with "eof" at the end
        const auto packets = [&](bool ahead) {
            // Each run uses a new client, so the plain run and the read-ahead run each open their
            // own cursor on the same committed rows.
            Client c(context);
            c.connect();
            const OpenResult first =
                c.open(QStringLiteral("pRs_Work"), QStringLiteral("select ID, F_name from Rs_Work order by ID"), packet, fetchOn);
            QStringList seen;
            const auto describe = [&](const RowList &got, bool eof) {
                QString text;
                for (const QVariantList &row : got)
                    text += QStringLiteral("%1:%2 ").arg(row.value(0).toInt()).arg(row.value(1).toString());
                seen << text + (eof ? QStringLiteral("eof") : QString());
            };
            describe(first.rows, first.eof);
            // The loop stops when the counts run out or when the open or the last fetch already
            // ended with eof. Fetching past the end would only add an error.
            for (int i = 0; i < counts.size() && !first.eof && !seen.last().endsWith(QLatin1String("eof")); ++i) {
                // This is the one difference between the two runs. c.idle() is called before each
                // fetch, which gives the server its idle time.
                if (ahead)
                    c.idle();
                const FetchResult next = c.fetch(first.cursor, counts.at(i), first.fields);
                describe(next.rows, next.eof);
            }
            return seen;
        };
        const QStringList plain = packets(false);
        // The plain run must reach eof inside the given counts, so each data row covers the whole
        // table. The read-ahead run must then give the same list, packet by packet.
        QVERIFY(plain.last().endsWith(QLatin1String("eof")));
        QCOMPARE(packets(true), plain);
    }

    void readAheadEndsWithItsCursor()
    {
        Client c(context);
        c.connect();
        // Of the 60 YG rows the open takes the first 10 and leaves the cursor open, so there is
        // something left to read ahead.
        const OpenResult first = c.open(QStringLiteral("pYg"), QStringLiteral("select ID from YG order by ID"), 10);
        QVERIFY(!first.eof);
        QCOMPARE(c.fetch(first.cursor, 0, first.fields).rows.size(), 10);
        // Idle time comes after a fetch and before the cursor is closed. The close then has to end
        // whatever was read ahead for that cursor.
        c.idle();
        c.ok(Protocol::Op::Close, QCborMap{{Protocol::Key::Cursor, first.cursor}});
        // After the close, a fetch on the same cursor number must fail.
        QVERIFY(!c.error(Protocol::Op::Fetch, FetchRequest{first.cursor, 0}.toCbor()).isEmpty());
        // the instance goes on serving
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
    }

    void storedValuesCrossWhateverTheZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QTime>("time");
        // In this row the stored reading is a clock time that, in a zone whose clocks jump
        // forward, exists in no local reading. The second row is a date-only value at a midnight
        // that is skipped the same way. The third row sets no zone and stores text whose bytes are
        // not UTF-8.
        QTest::newRow("hour New York skips") << QByteArray("America/New_York") << "Rs_Work" << "RQ" << "'2024-03-10 02:30:00'"
                                             << QVariant(QDate(2024, 3, 10)) << QTime(2, 30);
        QTest::newRow("midnight Sao Paulo skipped") << QByteArray("America/Sao_Paulo") << "YG" << "CSRQ" << "'2018-11-04'"
                                                    << QVariant(QDate(2018, 11, 4)) << QTime();
        QTest::newRow("text that is no UTF-8") << QByteArray() << "Rs_Work" << "F_name" << "cast(x'41ff42' as text)"
                                               << QVariant(QString::fromUtf8("A\xff" "B")) << QTime();
    }
    void storedValuesCrossWhateverTheZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QVariant, expected);
        QFETCH(QTime, time);
        // The zone is held in an optional, so it is only changed when the row names one. It stays
        // set until the function returns, and that covers the client reading.
        std::optional<ZoneScope> scope;
        if (!zone.isEmpty()) {
            scope.emplace(zone.constData());
            // A local date-time that comes out valid means this machine's zone data has no gap at
            // that reading, so the row would prove nothing. A date-only row is checked at
            // midnight.
            if (QDateTime(expected.toDate(), time.isValid() ? time : QTime(0, 0)).isValid())
                QSKIP("the zone data on this machine does not skip that reading");
        }
        // The cast row writes raw bytes as text, which only the file account can hold.
        if (onPostgres() && stored.startsWith(QLatin1String("cast(")))
            QSKIP("a PostgreSQL database holds no text that is not UTF-8");
        // The value is written as SQL text through the account engine under ID 9001. The client
        // then reads it back through the pTmp provider.
        accountDatabase()->engine().execute(QStringLiteral("insert into %1(ID, %2) values (9001, %3)").arg(table, column, stored));
        Client c(context);
        c.connect();
        const RowList rows = c.openAll(QStringLiteral("pTmp"), QStringLiteral("select ID, %1 from %2 where ID = 9001").arg(column, table));
        QCOMPARE(rows.size(), 1);
        const QVariant value = rows.first().value(1);
        // Only the first row gives a time. There the value must still come back as a valid
        // date-time with the same date and clock.
        if (time.isValid()) {
            // a date-time field: the clock as stored, though the local zone has no such reading
            QCOMPARE(value.typeId(), QMetaType::QDateTime);
            QVERIFY(value.toDateTime().isValid());
            QCOMPARE(value.toDateTime().date(), expected.toDate());
            QCOMPARE(value.toDateTime().time(), time);
        } else {
            // The date-only row must come back as a date, not a date-time. The text row must equal
            // the QString that fromUtf8 builds from the same bytes, with the same type.
            QCOMPARE(value.typeId(), expected.typeId());
            QCOMPARE(value, expected);
        }
    }

    void commandWatchAndLog()
    {
        Client c(context);
        c.connect();
        // An update with no SET is refused, and the log records it first, with "Not Execute: " in
        // front.
        QVERIFY(!c.error(Protocol::Op::Execute, ExecuteRequest{QStringLiteral("pTmp"), QStringLiteral("update YG")}.toCbor()).isEmpty());
        QVERIFY(log.text().startsWith(QStringLiteral("Not Execute: update YG\r\n\r\n")));
        // SET anywhere, even inside a value, lets it run
        QCOMPARE(c.execute(QStringLiteral("update YG set BZ = 'SET' where ID = 1")), 1);
        // The newest statement comes first in the log, and entries are separated by an empty line
        // (\r\n\r\n).
        QVERIFY(log.text().startsWith(QStringLiteral("update YG set BZ = 'SET' where ID = 1\r\n\r\nNot Execute: update YG\r\n\r\n")));
        // 300 selects, each different, add more text than the log holds. Its length stops at
        // MaxLength and it still begins with the last one, 299.
        for (int i = 0; i < 300; ++i)
            c.scalar(QStringLiteral("select %1 from BM where ID = 1").arg(i));
        QCOMPARE(log.text().size(), StatementLog::MaxLength);
        QVERIFY(log.text().startsWith(QStringLiteral("select 299 from BM")));
    }

    void setFilterIsPerClientAndSwitchesOff()
    {
        Client a(context), b(context);
        a.connect();
        b.connect();
        // one argument: the array of query name and expression
        const auto filter = [](const QString &query, const QString &expression) {
            return QVariantList{QVariant(QVariantList{query, expression})};
        };
        // The filter is set only for client a, on query name "Yg", and keeps rows with that XB
        // value.
        a.call(QStringLiteral("SetFilter"), filter(QStringLiteral("Yg"), QStringLiteral("XB = '女'")));
        const int women = a.scalar(QStringLiteral("select count(*) from YG where XB = '女'")).toInt();
        // The count must be between 1 and 59, or the filter would not visibly change the row
        // count.
        QVERIFY(women > 0 && women < 60);
        QCOMPARE(a.openAll(QStringLiteral("pYg"), QString()).size(), women);
        // Client b opens the same provider at the same time and still gets all 60 rows, so the
        // filter belongs to the client that set it.
        QCOMPARE(b.openAll(QStringLiteral("pYg"), QString()).size(), 60);
        // two loose texts are not the array the method takes
        QVERIFY(!a.error(Protocol::Op::Call, CallRequest{QStringLiteral("SetFilter"), {QStringLiteral("Yg"), QString()}}.toCbor()).isEmpty());
        QCOMPARE(a.openAll(QStringLiteral("pYg"), QString()).size(), women);
        // Clearing works with the lower-case name "yg" and an empty expression, so the query name
        // here matches whatever its case.
        a.call(QStringLiteral("SetFilter"), filter(QStringLiteral("yg"), QString()));
        QCOMPARE(a.openAll(QStringLiteral("pYg"), QString()).size(), 60);
    }
};
// This registers the file-account run. The subclass below is registered the same way for the
// server run.
LUMO_TEST(TestDatasModule)

class TestDatasModulePostgres : public TestDatasModule {
    Q_OBJECT
public:
    // Type 1 makes ModuleAccount use the server account. Every slot is inherited unchanged.
    TestDatasModulePostgres() : TestDatasModule(1) {}
};
LUMO_TEST(TestDatasModulePostgres)
#include "tst_datasmodule.moc"
