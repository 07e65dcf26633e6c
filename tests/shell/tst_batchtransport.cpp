/*
 * Runs batches and long transactions against a LiveServer over TCP. init gives each test a fresh
 * server with a 1000 ms transaction idle limit, and cleanup destroys it, so every test starts from
 * the same demo data. The tests cover an applied and a refused batch, and a chunked import that is
 * rolled back when its transaction goes out of scope and committed otherwise. They also check
 * rollback when a raw socket is cut, when a client stays idle, and when the server stops. The
 * counts 60 for YG and 18 for BM are what the tests expect from untouched demo data.
 */
#include "batchprotocol.h"
#include "framecodec.h"
#include "liveserver.h"
#include "remoteconnection.h"
#include "remoteerror.h"
#include "remotetransaction.h"
#include "testrunner.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

namespace {
// Gives the first column of the first row, or -1 when no row comes back, so a missing row cannot
// pass for a count of 0.
qint64 scalar(RemoteConnection &c, const QString &sql)
{
    const OpenResult r = c.open(QStringLiteral("pTmp"), sql);
    return r.rows.isEmpty() ? -1 : r.rows.first().value(0).toLongLong();
}

BatchStep statement(const QString &sql)
{
    return BatchStep::execute(sql);
}

// A client on a plain socket, so that a test can cut it off in the middle of a long transaction.
class SocketClient {
public:
    explicit SocketClient(quint16 port) { m_socket.connectToHost(QHostAddress::LocalHost, port); }
    // The answer's body; an empty map when none came.
    QCborMap request(QLatin1String op, const QCborMap &body)
    {
        // Request ids count up from 1. The loop keeps reading until the codec holds one whole
        // answer.
        m_socket.write(FrameCodec::encode(Protocol::request(++m_id, op, body)));
        while (!m_codec.hasMessage()) {
            // Waits up to 10 s for each read. A timeout or bytes the codec rejects both give an
            // empty map.
            if (!m_socket.waitForReadyRead(10000) || !m_codec.feed(m_socket.readAll()))
                return QCborMap();
        }
        return m_codec.takeMessage();
    }
    // An empty map has no Ok value and counts as false.
    bool ok(QLatin1String op, const QCborMap &body) { return request(op, body).value(Protocol::Key::Ok).toBool(); }
    // abort drops the connection at once, with no goodbye to the server, which leaves its
    // transaction open on the server side.
    void kill() { m_socket.abort(); }

private:
    QTcpSocket m_socket;
    FrameCodec m_codec;
    qint64 m_id = 0;
};

TransactionRequest transactionRequest(TransactionRequest::Action action, const QVector<BatchStep> &steps = {})
{
    TransactionRequest r;
    r.action = action;
    r.steps = steps;
    return r;
}
}

// Batches and long transactions through the transport: what a client's disconnect, an idle client and the server's
// stop leave behind.
class TestBatchTransport : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveServer> server;

private Q_SLOTS:
    void init()
    {
        // The 1000 ms idle limit is what idleClientLosesItsTransaction waits out.
        server = std::make_unique<LiveServer>(1000);
        QVERIFY(server->port() != 0);
    }
    void cleanup() { server.reset(); }

    void batchesOverTheWire()
    {
        auto c = server->client();
        const BatchResult done = RemoteTransaction::runBatch(
            *c, {statement(QStringLiteral("insert into BM (ID, MC, ParentCode) values (801, 'O''Brien组', 1)")),
                 BatchStep::execute(QStringLiteral("update BM set ZT = True where ID = 801"), 1)});
        QVERIFY(done.applied);
        QCOMPARE(done.steps.size(), 2);
        // The second step required exactly 1 changed row and got it.
        QCOMPARE(done.steps.at(1).changed, 1);
        const BatchResult refused = RemoteTransaction::runBatch(
            *c, {statement(QStringLiteral("delete from BM where ID = 801")), BatchStep::execute(QStringLiteral("update BM set ZT = 0 where ID = 801"), 1)});
        // The delete runs first, so the update then finds no row 801 and changes 0 rows against
        // the 1 required. The whole batch is undone. failure.step is 1 counting from 0, while the
        // log says "step 2 of 2" counting from 1.
        QVERIFY(!refused.applied);
        QCOMPARE(refused.failure.step, 1);
        QCOMPARE(refused.failure.message, QStringLiteral("expected 1 row, changed 0"));
        QVERIFY2(server->log.text().startsWith(QStringLiteral("Batch rolled back at step 2 of 2 (execute): expected 1 row, changed 0")),
                 qPrintable(server->log.text()));
        // Row 801 is still there, which shows the delete was rolled back too.
        QCOMPARE(scalar(*c, QStringLiteral("select count(*) from BM where ID = 801")), 1);
    }

    // An import in chunks larger than any one packet, and the same import abandoned halfway.
    void chunkedImport()
    {
        auto c = server->client();
        {
            RemoteTransaction t(*c);
            // 5 chunks of 1000 inserts give ids 100000 through 104999.
            for (int chunk = 0; chunk < 5; ++chunk) {
                QVector<BatchStep> steps;
                for (int i = 0; i < 1000; ++i)
                    steps << statement(QStringLiteral("insert into Rs_Work (ID, F_empID, F_name) values (%1, 1, 'x')").arg(100000 + chunk * 1000 + i));
                QVERIFY(t.send(steps).applied);
            }
            // Inside the open transaction, the same connection already sees all 5000 rows.
            QCOMPARE(scalar(*c, QStringLiteral("select count(*) from Rs_Work where ID >= 100000")), 5000);
            // gone without commit: rolled back
        }
        // Once t has left scope, the uncommitted rows are gone.
        QCOMPARE(scalar(*c, QStringLiteral("select count(*) from Rs_Work where ID >= 100000")), 0);
        RemoteTransaction t(*c);
        QVERIFY(t.send({statement(QStringLiteral("insert into Rs_Work (ID, F_empID, F_name) values (100000, 1, 'x')"))}).applied);
        t.commit();
        QVERIFY(!t.isOpen());
        // A separate client sees the one committed row.
        QCOMPARE(scalar(*server->client(), QStringLiteral("select count(*) from Rs_Work where ID >= 100000")), 1);
    }

    void disconnectRollsBack()
    {
        SocketClient raw(server->port());
        QCborMap create;
        create.insert(Protocol::Key::Class, QString(Protocol::DatasClassId));
        // Repeats by hand what LiveServer::client() does (create the class, then ConnectAct)
        // before beginning a transaction.
        QVERIFY(raw.ok(Protocol::Op::Create, create));
        QVERIFY(raw.ok(Protocol::Op::Call, CallRequest{QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()}}.toCbor()));
        QVERIFY(raw.ok(Protocol::Op::Transaction, transactionRequest(TransactionRequest::Action::Begin).toCbor()));
        const QCborMap chunk = raw.request(Protocol::Op::Transaction,
                                           transactionRequest(TransactionRequest::Action::Chunk,
                                                              {statement(QStringLiteral("delete from YG")),
                                                               statement(QStringLiteral("insert into BM (ID, MC, ParentCode) values (801, 'x', 1)"))})
                                               .toCbor());
        QVERIFY(BatchResult::fromCbor(chunk).applied);
        // The raw client's instance is the only one alive.
        QTRY_COMPARE(server->liveInstances(), 1);
        raw.kill();
        // Cutting the socket must free the instance within 5 s.
        QTRY_COMPARE_WITH_TIMEOUT(server->liveInstances(), 0, 5000);
        auto c = server->client();
        // YG is back to 60 rows and row 801 is absent. The update that follows succeeds, which
        // shows the rollback also released the lock.
        QCOMPARE(scalar(*c, QStringLiteral("select count(*) from YG")), 60);
        QCOMPARE(scalar(*c, QStringLiteral("select count(*) from BM where ID = 801")), 0);
        QCOMPARE(c->execute(QStringLiteral("pTmp"), QStringLiteral("update BM set MC = MC where ID = 1")), 1);
        QVERIFY(server->log.text().contains(QStringLiteral("Long transaction rolled back: the connection ended")));
    }

    void idleClientLosesItsTransaction()
    {
        auto c = server->client();
        RemoteTransaction t(*c);
        // The delete stays uncommitted, and t sends nothing more.
        QVERIFY(t.send({statement(QStringLiteral("delete from YG"))}).applied);
        // the server's own loop rolls it back; the waiting writer gets the lock
        auto other = server->client();
        // Per the comment above, the server's idle rollback frees the lock this update waits for;
        // after it, YG again holds 60 rows.
        QCOMPARE(other->execute(QStringLiteral("pTmp"), QStringLiteral("update BM set MC = MC where ID = 1")), 1);
        QCOMPARE(scalar(*other, QStringLiteral("select count(*) from YG")), 60);
        QTRY_VERIFY_WITH_TIMEOUT(server->log.text().contains(QStringLiteral("Long transaction rolled back: no request for 1 s")), 5000);
        try {
            // Committing after the idle rollback must throw a Server-kind error that gives the
            // reason.
            t.commit();
            QFAIL("a rolled-back transaction committed");
        } catch (const RemoteError &e) {
            QCOMPARE(e.kind(), RemoteError::Kind::Server);
            QVERIFY2(e.message().contains(QStringLiteral("rolled back: no request for 1 s")), qPrintable(e.message()));
        }
        QVERIFY(!t.isOpen());
    }

    void serverStopRollsBack()
    {
        auto c = server->client();
        RemoteTransaction t(*c);
        QVERIFY(t.send({statement(QStringLiteral("delete from YG")), statement(QStringLiteral("delete from BM where ID > 1"))}).applied);
        // stop() deletes the server on its thread, which ends c's connection and so the
        // transaction too.
        server->stop();
        QVERIFY_THROWS_EXCEPTION(RemoteError, t.commit());
        // start() serves the same folder on a new port. The counts below show both deletes were
        // undone.
        server->start();
        QVERIFY(server->port() != 0);
        auto after = server->client();
        QCOMPARE(scalar(*after, QStringLiteral("select count(*) from YG")), 60);
        QCOMPARE(scalar(*after, QStringLiteral("select count(*) from BM")), 18);
    }
};
LUMO_TEST(TestBatchTransport)
#include "tst_batchtransport.moc"
