// What a connection may hold of the server: every complete request answered before the connection ends, reading
// paused while answers wait for the client, frames timed and capped by their request.
#include "clientfilter.h"
#include "fakemodule.h"
#include "framecodec.h"
#include "protocol.h"
#include "rawclient.h"
#include "testrunner.h"
#include "transportfixture.h"
#include "transportserver.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTest>

namespace {
// Builds the create request with id 1 naming FakeModule's class; every test sends it before
// anything else on a connection.
QByteArray createFrame()
{
    QCborMap body;
    body.insert(Protocol::Key::Class, QString(FakeModule::ClassId));
    return FrameCodec::encode(Protocol::request(1, Protocol::Op::Create, body));
}

// The id doubles as the echoed value, so each answer can be matched to its request. pad is sent as
// a number, not as bytes, so the request stays small; the tests rely on it to size the answer, as
// in 2000 requests of 64 KiB making 125 MiB.
QByteArray echoFrame(qint64 id, qint64 pad = 0)
{
    QCborMap body;
    body.insert(QLatin1String("value"), id);
    if (pad > 0)
        body.insert(QLatin1String("pad"), pad);
    return FrameCodec::encode(Protocol::request(id, QLatin1String("echo"), body));
}

// Answers id from..to in order, each ok and carrying its own value.
bool receiveEchoes(RawClient &client, qint64 from, qint64 to, QString *failure)
{
    // Stops at the first answer that is out of order, failed or carries another value. An empty
    // map, as receive gives when nothing arrives, also fails, since its id reads as 0.
    for (qint64 id = from; id <= to; ++id) {
        const QCborMap answer = client.receive();
        if (answer.value(Protocol::Key::Id).toInteger() != id || !answer.value(Protocol::Key::Ok).toBool()
            || answer.value(QLatin1String("value")).toInteger() != id) {
            *failure = QStringLiteral("answer %1: %2").arg(id).arg(QString::fromUtf8(QCborValue(answer).toDiagnosticNotation().toUtf8().left(200)));
            return false;
        }
    }
    return true;
}
}

class TestTransportLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Turns off info messages of the transport category, leaving the warnings the tests expect.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lumo.transport.info=false")); }

    // Every test waits for the module count to reach 0, so a leftover instance here means an
    // earlier test leaked one.
    void init() { QCOMPARE(FakeModule::live(), 0); }

    void requestsBeforeABadFrameAreAnswered_data()
    {
        QTest::addColumn<QByteArray>("bad");
        // Text from another protocol is sent where a frame header should be.
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n");
        // The header claims about 4 GiB, far past any frame limit.
        QTest::newRow("length over the limit") << RawClient::header(0xFFFFFFF0u);
        // A one-byte body 0x01 decodes in CBOR as the integer 1, not a map.
        QTest::newRow("body not a map") << RawClient::header(1) + QByteArray("\x01", 1);
    }
    void requestsBeforeABadFrameAreAnswered()
    {
        QFETCH(QByteArray, bad);
        TransportFixture fixture;
        RawClient client(fixture.port());
        QVERIFY(client.connected());
        // ignoreMessage both silences the warning and makes the test fail if the server never logs
        // it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("bad frame")));
        // one write: the server reads the bad frame together with the requests before it
        client.send(createFrame() + echoFrame(2) + echoFrame(3) + echoFrame(4) + bad);
        QCOMPARE(client.receive().value(Protocol::Key::Ok).toBool(), true);
        QString failure;
        QVERIFY2(receiveEchoes(client, 2, 4, &failure), qPrintable(failure));
        QVERIFY(client.closedByServer());
        // Polled, because the module is released after the connection closes.
        QTRY_COMPARE(FakeModule::live(), 0);
    }

    void aClientThatHalfClosesGetsItsAnswers_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<int>("pad");
        QTest::newRow("one small answer") << 1 << 0;
        QTest::newRow("pipelined answers") << 50 << 1000;
        // Eight answers of 4 MiB each, 32 MiB in all, cannot fit in socket buffers, so the server
        // must keep writing after it has seen the client's end of input.
        QTest::newRow("answers beyond the network's buffers") << 8 << 4 * 1024 * 1024;
    }
    void aClientThatHalfClosesGetsItsAnswers()
    {
        QFETCH(int, requests);
        QFETCH(int, pad);
        TransportFixture fixture;
        RawClient client(fixture.port());
        QVERIFY(client.connected());
        QByteArray bytes = createFrame();
        for (int id = 2; id < 2 + requests; ++id)
            bytes += echoFrame(id, pad);
        client.send(bytes);
        // The half close comes right after the requests, so the server sees end of input while
        // every request is still unanswered; ids run from 2 to 1 + requests, e.g. 2 to 51 for 50.
        client.halfClose();
        QCOMPARE(client.receive().value(Protocol::Key::Ok).toBool(), true);
        QString failure;
        QVERIFY2(receiveEchoes(client, 2, 1 + requests, &failure), qPrintable(failure));
        QVERIFY(client.closedByServer());
        QTRY_COMPARE(FakeModule::live(), 0);
    }

    void readingPausesWhileAnswersWait()
    {
        constexpr int Requests = 2000;
        constexpr int Pad = 64 * 1024; // 125 MiB of answers in all
        TransportFixture fixture;
        RawClient client(fixture.port());
        QVERIFY(client.connected());
        client.send(createFrame());
        QCOMPARE(client.receive().value(Protocol::Key::Ok).toBool(), true);
        // Counted after the create so only the echo requests are measured.
        const qint64 before = FakeModule::handled();
        QByteArray bytes;
        for (int id = 2; id < 2 + Requests; ++id)
            bytes += echoFrame(id, Pad);
        // The requests are queued and nothing is read for 1.5 s, so answers pile up at the server.
        client.queue(bytes);
        QTest::qWait(1500);
        // the limit, the socket buffers of both ends and the requests in hand: far fewer than all
        const qint64 answered = FakeModule::handled() - before;
        // With 2000 requests the bound is 666, so the server must have stopped reading long before
        // the end.
        QVERIFY2(answered < Requests / 3, qPrintable(QString::number(answered)));
        // nothing is lost: the rest is answered as the client reads
        QString failure;
        QVERIFY2(receiveEchoes(client, 2, 1 + Requests, &failure), qPrintable(failure));
    }

    void unfinishedFramesTimeOut()
    {
        ConnectionLimits limits;
        // Frames here must complete within 300 ms of starting.
        limits.frameTimeoutMs = 300;
        TransportFixture fixture(limits);
        RawClient client(fixture.port());
        QVERIFY(client.connected());
        client.send(createFrame());
        QCOMPARE(client.receive().value(Protocol::Key::Ok).toBool(), true);
        // frames that complete in time, one after another, keep the connection
        for (int id = 2; id < 6; ++id) {
            const QByteArray frame = echoFrame(id);
            client.send(frame.left(10));
            QTest::qWait(150);
            client.send(frame.mid(10));
            QCOMPARE(client.receive().value(QLatin1String("value")).toInteger(), id);
        }
        // The log gives the 300 ms limit in seconds.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("frame not complete after 0.3 s")));
        QElapsedTimer timer;
        timer.start();
        client.send(echoFrame(9).left(10));
        QVERIFY(client.closedByServer());
        // Ten times the limit leaves room for a slow machine while still catching a close that
        // only came from some other cause.
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QTRY_COMPARE(FakeModule::live(), 0);
    }

    void framesAreCappedByTheirRequest_data()
    {
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("refusal"); // empty: answered
        // On a new connection the create cap applies whatever op the frame names.
        QTest::newRow("first request") << false << "create" << "too large for a create request";
        // whatever it says: the first request of a connection must be a create
        QTest::newRow("first request of another op") << false << "apply" << "too large for a create request";
        QTest::newRow("fetch") << true << "fetch" << "too large for a fetch request";
        QTest::newRow("close") << true << "close" << "too large for a close request";
        // Large apply and execute frames pass the cap; their "unknown op" error shows they were
        // read whole and answered, not refused.
        QTest::newRow("apply") << true << "apply" << "";
        QTest::newRow("execute") << true << "execute" << "";
    }
    void framesAreCappedByTheirRequest()
    {
        QFETCH(bool, created);
        QFETCH(QString, op);
        QFETCH(QString, refusal);
        TransportFixture fixture;
        RawClient client(fixture.port());
        QVERIFY(client.connected());
        if (created) {
            client.send(createFrame());
            QCOMPARE(client.receive().value(Protocol::Key::Ok).toBool(), true);
        }
        QCborMap body;
        // 1000 bytes above the default small-frame limit keeps the frame over it whatever the
        // encoding adds.
        body.insert(QLatin1String("data"), QByteArray(ConnectionLimits().maxSmallFrameBytes + 1000, 'd'));
        const QByteArray opName = op.toLatin1();
        const QByteArray frame = FrameCodec::encode(Protocol::request(5, QLatin1String(opName), body));
        if (!refusal.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(refusal));
            // the header and the first bytes are enough to refuse it
            client.send(frame.left(200));
            QVERIFY(client.closedByServer());
        } else {
            client.send(frame);
            const QCborMap answer = client.receive();
            QCOMPARE(answer.value(Protocol::Key::Id).toInteger(), 5);
            QVERIFY2(answer.value(Protocol::Key::Error).toString().contains(QStringLiteral("unknown op")),
                     qPrintable(answer.value(Protocol::Key::Error).toString()));
        }
    }

    void onlyAllowedClientsConnect_data()
    {
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("connects");
        QTest::newRow("everyone") << "" << true;
        QTest::newRow("this machine") << "127.0.0.0/8" << true;
        QTest::newRow("another network") << "10.0.0.0/8, 192.168.0.0/16" << false;
    }
    void onlyAllowedClientsConnect()
    {
        QFETCH(QString, allowed);
        QFETCH(bool, connects);
        TransportFixture fixture;
        QString error;
        const std::optional<ClientFilter> filter = ClientFilter::parse(allowed, &error);
        QVERIFY2(filter, qPrintable(error));
        // Blocks until the server's own thread has applied the filter, so it is in place before
        // the client connects.
        QMetaObject::invokeMethod(fixture.server(), [&] { fixture.server()->setClientFilter(*filter); }, Qt::BlockingQueuedConnection);
        if (!connects)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("127.0.0.1:\\d+: refused, not among AllowedClients")));
        RawClient client(fixture.port());
        // The TCP connection is still accepted when refused; refusal shows only as no answer
        // followed by a close.
        QVERIFY(client.connected());
        client.send(createFrame());
        const QCborMap answer = client.receive();
        if (connects) {
            QCOMPARE(answer.value(Protocol::Key::Ok).toBool(), true);
            QCOMPARE(fixture.server()->liveInstances(), 1);
        } else {
            QVERIFY(answer.isEmpty());
            QVERIFY(client.closedByServer());
            // A refused client leaves no counted connection and creates no module instance.
            QCOMPARE(fixture.server()->connectionCount(), 0);
            QCOMPARE(FakeModule::live(), 0);
        }
    }
};

LUMO_TEST(TestTransportLimits)
#include "tst_transportlimits.moc"
