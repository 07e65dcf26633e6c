/*
 * Drives a LiveServer, shared by all tests, over TCP through RemoteConnection clients: opening
 * providers, applying inserts, calling a server method, and counting server instances with
 * liveInstances as clients come and go. One test runs sixteen client threads that insert rows and
 * read them back while raw QTcpSocket connections send malformed bytes, and then checks which of
 * those sockets the server closed. Another test shows that CompactDatabase is refused while a
 * second client is live and runs once that client is gone.
 */
#include "liveserver.h"
#include "protocol.h"
#include "remoteconnection.h"
#include "remoteerror.h"
#include "testrunner.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {
// Returns the first column of the first row as a 64-bit number, or -1 when the result has no rows.
qint64 count(RemoteConnection &c, const QString &sql)
{
    const OpenResult r = c.open(QStringLiteral("pTmp"), sql);
    return r.rows.isEmpty() ? -1 : r.rows.first().value(0).toLongLong();
}
}

class TestServerIntegration : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveServer> server;

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<LiveServer>();
        QVERIFY(server->port() != 0);
    }
    void cleanupTestCase() { server.reset(); }

    void datasetsOverTheWire()
    {
        auto c = server->client();
        // Opening pyg without SQL must deliver the whole set in this reply: eof is set and all 60
        // rows are present.
        const OpenResult own = c->open(QStringLiteral("pyg"));
        QVERIFY(own.eof);
        QCOMPARE(own.rows.size(), 60);
        int lz = -1;
        // Looks up the aLZ column by name; it must exist and must be marked read-only.
        for (int i = 0; i < own.fields.size(); ++i) {
            if (own.fields.at(i).name == QLatin1String("aLZ"))
                lz = i;
        }
        QVERIFY(lz >= 0);
        QVERIFY(own.fields.at(lz).readOnly);
        // The doubled quote escapes the apostrophe in the name; RZRQ, the third column, must
        // arrive typed as a date both in the field list and in the value.
        const OpenResult text = c->open(QStringLiteral("pYg"), QStringLiteral("select ID, XM, RZRQ from YG where XM = 'Sean O''Brien'"));
        QCOMPARE(text.rows.size(), 1);
        QCOMPARE(text.fields.at(2).type, FieldType::Date);
        QCOMPARE(text.rows.first().at(2).typeId(), QMetaType::QDate);
        try {
            c->open(QStringLiteral("pNope"));
            QFAIL("an unknown provider opened");
        } catch (const RemoteError &e) {
            // An unknown provider is refused with exactly this message.
            QCOMPARE(e.message(), QStringLiteral("Provider not exported: pNope"));
        }
        // the connection survives a refused request
        QCOMPARE(count(*c, QStringLiteral("select count(*) from BM")), 18);
    }

    void concurrentClientsAmongRogueConnections()
    {
        constexpr int Clients = 16;
        std::atomic<int> wrong{0};
        std::atomic<int> done{0};
        std::vector<std::thread> threads;
        std::vector<QString> failures(Clients);
        // Each thread opens its own connection and runs five rounds with ID 1000 + n*10 + round,
        // so client 3 in round 4 uses 1034; because round stays below 10, no two threads share an
        // ID.
        for (int n = 0; n < Clients; ++n) {
            threads.emplace_back([&, n] {
                try {
                    auto c = server->client();
                    for (int round = 0; round < 5; ++round) {
                        const int id = 1000 + n * 10 + round;
                        ApplyRequest r;
                        r.provider = QStringLiteral("pBm");
                        r.fields = QStringList{"ID", "MC", "ParentCode", "ZT"};
                        Change insert;
                        insert.kind = Change::Kind::Insert;
                        insert.newValues = {id, QStringLiteral("客户端%1-%2").arg(n).arg(round), 1, false};
                        r.changes << insert;
                        const ApplyResult result = c->apply(r);
                        // A failed apply, a wrong read-back or a wrong YG count only adds to
                        // wrong, so the thread carries on to its last round.
                        if (!result.applied || result.errorCount != 0)
                            ++wrong;
                        const OpenResult back = c->open(QStringLiteral("pTmp"), QStringLiteral("select MC from BM where ID = %1").arg(id));
                        if (back.rows.size() != 1 || back.rows.first().value(0).toString() != QStringLiteral("客户端%1-%2").arg(n).arg(round))
                            ++wrong;
                        if (count(*c, QStringLiteral("select count(*) from YG")) != 60)
                            ++wrong;
                    }
                    ++done;
                } catch (const RemoteError &e) {
                    failures[n] = e.message();
                }
            });
        }
        // rogue connections while the clients work: garbage, an impossible length, half a frame
        std::vector<std::unique_ptr<QTcpSocket>> rogues;
        const QByteArray attacks[] = {QByteArray("GET / HTTP/1.0\r\n\r\n"), QByteArray("\xff\xff\xff\xff", 4), QByteArray("\x00\x00\x01\x00\xa1", 5)};
        for (const QByteArray &bytes : attacks) {
            auto s = std::make_unique<QTcpSocket>();
            s->connectToHost(QHostAddress::LocalHost, server->port());
            QVERIFY(s->waitForConnected(3000));
            s->write(bytes);
            // Each socket is kept in rogues so that its state can be checked after the clients
            // finish.
            s->waitForBytesWritten(1000);
            rogues.push_back(std::move(s));
        }
        for (std::thread &t : threads)
            t.join();
        for (int n = 0; n < Clients; ++n)
            QVERIFY2(failures[n].isEmpty(), qPrintable(failures[n]));
        // All 16 threads ran every round without an error.
        QCOMPARE(done.load(), Clients);
        QCOMPARE(wrong.load(), 0);
        // garbage and impossible lengths are cut off; the half frame waits for the rest
        for (int i = 0; i < 2; ++i)
            QVERIFY(rogues[i]->state() == QAbstractSocket::UnconnectedState || rogues[i]->waitForDisconnected(3000));
        QCOMPARE(rogues[2]->state(), QAbstractSocket::ConnectedState);
        auto c = server->client();
        // 16 clients times 5 rounds gives 80 rows with an ID of 1000 or more.
        QCOMPARE(count(*c, QStringLiteral("select count(*) from BM where ID >= 1000")), Clients * 5);
    }

    void instancesEndWithTheirClients()
    {
        {
            // Two open clients must show as two live instances; QTRY_COMPARE keeps polling until
            // the server counts both.
            auto a = server->client();
            auto b = server->client();
            QTRY_COMPARE(server->liveInstances(), 2);
        }
        // Leaving the block destroys both clients, and their instances must end within five
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(server->liveInstances(), 0, 5000);
    }

    void compactionWhileAnotherClientHoldsTheSet()
    {
        auto a = server->client();
        auto b = server->client();
        // b runs a query first, so its instance is live when a asks for compaction.
        QCOMPARE(count(*b, QStringLiteral("select count(*) from YG")), 60);
        try {
            // CompactDatabase is called with two empty strings as its arguments.
            a->call(QStringLiteral("CompactDatabase"), {QString(), QString()});
            QFAIL("compaction ran beside another client");
        } catch (const RemoteError &e) {
            // The refusal arrives as a RemoteError whose message contains this text.
            QVERIFY2(e.message().contains(QStringLiteral("不能压缩")), qPrintable(e.message()));
        }
        b.reset();
        // Once b is gone only a's instance is left; compaction then returns 1 and YG still reads
        // back 60 rows.
        QTRY_COMPARE_WITH_TIMEOUT(server->liveInstances(), 1, 5000);
        QCOMPARE(a->call(QStringLiteral("CompactDatabase"), {QString(), QString()}).result.toInt(), 1);
        QCOMPARE(count(*a, QStringLiteral("select count(*) from YG")), 60);
    }
};
LUMO_TEST(TestServerIntegration)
#include "tst_serverintegration.moc"
