/*
 * Tests TransportServer inside the test process through TransportFixture, with FakeModule as the
 * class it serves. RemoteConnection is the ordinary client, while RawClient sends hand-made bytes
 * and FrameCodec frames. FakeModule counts live instances and records each one's life, and init
 * requires that count to be back to 0 before each test. Tests read the value, count, instance and
 * thread fields of echo answers to tell which instance and thread served a request.
 */
#include "fakemodule.h"
#include "framecodec.h"
#include "protocol.h"
#include "rawclient.h"
#include "remoteconnection.h"
#include "testrunner.h"
#include "transportfixture.h"
#include "transportserver.h"

#include <QCborStreamWriter>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QTcpSocket>
#include <QTest>
#include <QThread>
#include <atomic>
#include <memory>
#include <vector>

namespace {
// Name of the fake class's echo request.
const QLatin1String Echo("echo");

// Sends echo with {value: value} and returns the answer map. The tests below show that count in
// the answer is the number of echoes the connection's instance has answered.
QCborMap echo(RemoteConnection &connection, qint64 value)
{
    QCborMap body;
    body.insert(QLatin1String("value"), value);
    return connection.request(Echo, body);
}

// Builds a Create request naming classId, with id 1 unless one is given.
QCborMap createRequest(const QString &classId, qint64 id = 1)
{
    QCborMap body;
    body.insert(Protocol::Key::Class, classId);
    return Protocol::request(id, Protocol::Op::Create, body);
}
}

class TransportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Turns off the info output of the transport category, which every connection would
        // otherwise print.
        QLoggingCategory::setFilterRules(QStringLiteral("lumo.transport.info=false"));
    }

    void init()
    {
        // The previous test must have left no fake instance alive. The recorded lives are cleared
        // so each test sees only its own.
        QCOMPARE(FakeModule::live(), 0);
        FakeModule::resetLives();
    }

    void connectionsEndWithoutAProperCreate_data()
    {
        QTest::addColumn<QCborMap>("first");
        QTest::addColumn<QString>("answer");

        // In every row the connection ends before any instance exists. The last row has no id, so
        // it gets no answer at all.
        QTest::newRow("request before create") << Protocol::request(7, Echo) << QStringLiteral("must create");
        QTest::newRow("unknown class") << createRequest(QStringLiteral("{00000000-0000-0000-0000-000000000000}"))
                                       << QStringLiteral("Class not registered: {00000000");
        QTest::newRow("class not in the registration file") << createRequest(FakeModule::UnlistedClassId)
                                                            << QStringLiteral("Class not registered");
        QTest::newRow("no class named") << Protocol::request(3, Protocol::Op::Create) << QStringLiteral("Class not registered");
        QTest::newRow("no request id") << QCborMap{{Protocol::Key::Op, QString(Protocol::Op::Create)}} << QString();
    }

    void connectionsEndWithoutAProperCreate()
    {
        QFETCH(QCborMap, first);
        QFETCH(QString, answer);
        TransportFixture fixture;
        QVERIFY(fixture.isListening());

        // Each row ends with a "connection closed" warning from the server, which is expected
        // here.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection closed: ")));
        RawClient client(fixture.port());
        QVERIFY(client.connected());
        client.send(FrameCodec::encode(first));
        if (!answer.isEmpty()) {
            const QCborMap response = client.receive();
            // The default true makes an answer without an Ok key fail the check.
            QCOMPARE(response.value(Protocol::Key::Ok).toBool(true), false);
            // The refusal carries the id of the request it answers, which is 7 for the first row.
            QCOMPARE(response.value(Protocol::Key::Id), first.value(Protocol::Key::Id));
            QVERIFY2(response.value(Protocol::Key::Error).toString().contains(answer),
                     qPrintable(response.value(Protocol::Key::Error).toString()));
        }
        QVERIFY(client.closedByServer());
        // No instance was ever made. The connection count drops asynchronously after the close, so
        // it is polled.
        QCOMPARE(fixture.server()->liveInstances(), 0);
        QCOMPARE(FakeModule::live(), 0);
        QTRY_COMPARE(fixture.server()->connectionCount(), 0);
    }

    void classesAreNamedByEitherIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        // Class ids match whatever their letter case, and so do program ids, as "test.FAKE" shows.
        QTest::newRow("class id") << QString(FakeModule::ClassId);
        QTest::newRow("class id, lower case") << QString(FakeModule::ClassId).toLower();
        QTest::newRow("program id, other case") << QStringLiteral("test.FAKE");
    }

    void classesAreNamedByEitherIdentifier()
    {
        QFETCH(QString, name);
        TransportFixture fixture;
        RemoteConnection client;
        client.connect(QStringLiteral("127.0.0.1"), fixture.port(), name);
        QCOMPARE(echo(client, 42).value(QLatin1String("value")).toInteger(), 42);
        QCOMPARE(fixture.server()->liveInstances(), 1);
    }

    void instanceLivesAsLongAsItsConnection()
    {
        TransportFixture fixture;
        std::atomic<int> lastReleased{0};
        // A direct connection runs the counter on whichever thread emits, which is why the counter
        // is atomic.
        QObject::connect(fixture.server(), &TransportServer::lastInstanceReleased, fixture.server(), [&] { ++lastReleased; },
                         Qt::DirectConnection);

        RemoteConnection first;
        RemoteConnection second;
        first.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId);
        second.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId);
        QCOMPARE(fixture.server()->liveInstances(), 2);

        // the same instance answers every request of its connection
        const QCborMap one = echo(first, 1);
        const QCborMap two = echo(first, 2);
        // Two answers with the same instance id and a count of 2 show one instance per connection.
        QCOMPARE(two.value(QLatin1String("instance")), one.value(QLatin1String("instance")));
        QCOMPARE(two.value(QLatin1String("count")).toInteger(), 2);

        // a second create is refused, and the connection stays usable
        QCborMap body;
        body.insert(Protocol::Key::Class, QString(FakeModule::ClassId));
        // The second Create throws, but the next echo still reaches the same instance (count 3),
        // and no third instance exists.
        QVERIFY_THROWS_EXCEPTION(RemoteError, first.request(Protocol::Op::Create, body));
        QCOMPARE(echo(first, 3).value(QLatin1String("count")).toInteger(), 3);
        QCOMPARE(FakeModule::live(), 2);

        // so does a failing instance
        try {
            // The throw request comes back as a Server-kind error carrying the instance's message,
            // and the next echo still answers on that instance with count 4.
            first.request(QLatin1String("throw"));
            QFAIL("no error for a throwing instance");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Server);
            QCOMPARE(error.message(), QStringLiteral("fake failure"));
        }
        QCOMPARE(echo(first, 4).value(QLatin1String("count")).toInteger(), 4);

        first.disconnectFromServer();
        QTRY_COMPARE(fixture.server()->liveInstances(), 1);
        QTRY_COMPARE(FakeModule::live(), 1);
        // lastInstanceReleased must not fire while the second connection still holds an instance,
        // and it fires exactly once when that one goes.
        QCOMPARE(lastReleased.load(), 0);
        second.disconnectFromServer();
        QTRY_COMPARE(fixture.server()->liveInstances(), 0);
        QTRY_COMPARE(FakeModule::live(), 0);
        QTRY_COMPARE(fixture.server()->connectionCount(), 0);
        QCOMPARE(lastReleased.load(), 1);

        const auto lives = FakeModule::lives();
        QCOMPARE(lives.size(), 2);
        // Each instance is destroyed on the same thread that created it.
        for (const FakeModule::Life &life : lives)
            QCOMPARE(life.destroyedOn, life.createdOn);
    }

    void rogueConnectionsEndAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("clientHangsUp"); // the server waits for the rest of a frame
        QTest::addColumn<QString>("logged");

        // Rows: HTTP text, a header claiming 0xFFFFFFF0 bytes, a body that is not valid CBOR, a
        // body that is not a map, and a header for 100 bytes followed by only 40.
        QTest::newRow("garbage") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false << QStringLiteral("bad frame");
        QTest::newRow("oversized length") << RawClient::header(0xFFFFFFF0u) << false << QStringLiteral("bad frame");
        QTest::newRow("invalid body") << RawClient::header(4) + QByteArray("\xff\xff\xff\xff", 4) << false << QStringLiteral("bad frame");
        QTest::newRow("body not a map") << RawClient::header(1) + QByteArray("\x01", 1) << false << QStringLiteral("bad frame");
        QTest::newRow("half frame") << RawClient::header(100) + QByteArray(40, 'x') << true << QStringLiteral("middle of a frame");
    }

    void rogueConnectionsEndAlone()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, clientHangsUp);
        QFETCH(QString, logged);
        TransportFixture fixture;

        RemoteConnection good;
        good.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId);
        QCOMPARE(echo(good, 1).value(QLatin1String("count")).toInteger(), 1);

        RawClient rogue(fixture.port());
        QVERIFY(rogue.connected());
        rogue.send(FrameCodec::encode(createRequest(FakeModule::ClassId)));
        // The rogue first makes a proper Create, so it owns an instance, giving two in all.
        QCOMPARE(rogue.receive().value(Protocol::Key::Ok).toBool(), true);
        QCOMPARE(fixture.server()->liveInstances(), 2);

        // The warning must contain the row's logged text; escape makes it match literally.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(logged)));
        rogue.send(bytes);
        if (clientHangsUp) {
            // a frame still coming blocks nobody else
            QCOMPARE(echo(good, 2).value(QLatin1String("count")).toInteger(), 2);
            QCOMPARE(fixture.server()->liveInstances(), 2);
            // The server keeps waiting for the rest of the frame, so only the client's own abort
            // ends this connection.
            rogue.abort();
        } else {
            QVERIFY(rogue.closedByServer());
        }

        // Only the rogue's instance goes. The good one keeps counting: 3 after its two echoes in
        // the hang-up row, 2 in the others.
        QTRY_COMPARE(fixture.server()->liveInstances(), 1);
        QTRY_COMPARE(FakeModule::live(), 1);
        const QCborMap after = echo(good, 7);
        QCOMPARE(after.value(QLatin1String("value")).toInteger(), 7);
        QCOMPARE(after.value(QLatin1String("count")).toInteger(), clientHangsUp ? 3 : 2);
    }

    // A change set or a batch is read as a stream after its id and op: a body broken past them is the instance's
    // to refuse, with an answer; the frame around it held, so the connection goes on.
    void aStreamedRequestBrokenPastItsHeadIsAnswered()
    {
        TransportFixture fixture;
        RawClient rogue(fixture.port());
        QVERIFY(rogue.connected());
        rogue.send(FrameCodec::encode(createRequest(FakeModule::ClassId)));
        QCOMPARE(rogue.receive().value(Protocol::Key::Ok).toBool(), true);

        // The body is a complete map {id: 5, op: Apply} with one extra break byte after it. The
        // header length covers both, so the frame itself is whole.
        QByteArray body;
        {
            QCborStreamWriter out(&body);
            out.startMap();
            out.append(Protocol::Key::Id);
            out.append(qint64(5));
            out.append(Protocol::Key::Op);
            out.append(Protocol::Op::Apply);
            out.endMap();
        }
        body += QByteArray("\xff", 1); // a break with no container to end
        rogue.send(RawClient::header(quint32(body.size())) + body);
        const QCborMap refused = rogue.receive();
        // The answer carries id 5, Ok false and a "Malformed" error, and the connection is not
        // closed.
        QCOMPARE(refused.value(Protocol::Key::Id).toInteger(), 5);
        QCOMPARE(refused.value(Protocol::Key::Ok).toBool(), false);
        QVERIFY2(refused.value(Protocol::Key::Error).toString().contains(QStringLiteral("Malformed")),
                 qPrintable(refused.value(Protocol::Key::Error).toString()));

        QCborMap again;
        again.insert(QLatin1String("value"), 9);
        // An echo with id 6 afterwards gets its value 9 back, on the one instance still alive.
        rogue.send(FrameCodec::encode(Protocol::request(6, Echo, again)));
        QCOMPARE(rogue.receive().value(QLatin1String("value")).toInteger(), 9);
        QCOMPARE(fixture.server()->liveInstances(), 1);
    }

    void concurrentClientsHaveTheirOwnInstances()
    {
        // 16 clients make 25 echoes each.
        constexpr int Clients = 16;
        constexpr int Requests = 25;
        TransportFixture fixture;

        QMutex mutex;
        QStringList failures;
        QSet<qint64> instances;
        QSet<qint64> threads;
        // connected counts clients that tried to connect, go starts all requests together, done
        // counts clients that have finished, and leave lets each thread end.
        QSemaphore connected;
        QSemaphore go;
        QSemaphore done;
        QSemaphore leave;

        std::vector<std::unique_ptr<QThread>> workers;
        // a failed check must not leave threads waiting
        const auto release = qScopeGuard([&] {
            go.release(Clients);
            leave.release(Clients);
            for (auto &worker : workers)
                worker->wait();
        });
        for (int c = 0; c < Clients; ++c) {
            workers.emplace_back(QThread::create([&, c] {
                RemoteConnection client;
                try {
                    client.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId);
                } catch (const RemoteError &error) {
                    QMutexLocker lock(&mutex);
                    failures << error.message() + QLatin1Char(' ') + error.detail();
                }
                // Released even when connect failed, so the main thread's count still reaches
                // Clients.
                connected.release();
                go.acquire();
                try {
                    qint64 instance = -1;
                    for (int r = 1; r <= Requests; ++r) {
                        // r stays below 1000, so each value is unique: client 3's request 7 sends
                        // 3007.
                        const qint64 value = c * 1000 + r;
                        const QCborMap answer = echo(client, value);
                        // Right means the value comes back, count equals r, and the instance is
                        // the one that gave the first answer.
                        const bool right = answer.value(QLatin1String("value")).toInteger() == value
                            && answer.value(QLatin1String("count")).toInteger() == r
                            && (instance < 0 || answer.value(QLatin1String("instance")).toInteger() == instance);
                        instance = answer.value(QLatin1String("instance")).toInteger();
                        QMutexLocker lock(&mutex);
                        if (!right)
                            failures << QStringLiteral("client %1, request %2: wrong answer").arg(c).arg(r);
                        instances << instance;
                        threads << answer.value(QLatin1String("thread")).toInteger();
                    }
                } catch (const RemoteError &error) {
                    QMutexLocker lock(&mutex);
                    failures << error.message() + QLatin1Char(' ') + error.detail();
                }
                done.release();
                // held open until every client has finished, so that no instance is reused too early to tell
                leave.acquire();
            }));
            workers.back()->start();
        }

        QVERIFY(connected.tryAcquire(Clients, 30000));
        // Each client already has its own instance before any request is sent.
        QCOMPARE(fixture.server()->liveInstances(), Clients);
        QCOMPARE(FakeModule::live(), Clients);
        go.release(Clients);
        QVERIFY(done.tryAcquire(Clients, 60000));
        leave.release(Clients);
        for (auto &worker : workers)
            QVERIFY(worker->wait(30000));

        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
        // 16 distinct instance ids and 16 distinct thread ids show that each connection had its
        // own instance, served on its own thread.
        QCOMPARE(instances.size(), Clients);
        QCOMPARE(threads.size(), Clients);
        QTRY_COMPARE(fixture.server()->liveInstances(), 0);
        QTRY_COMPARE(FakeModule::live(), 0);
        QTRY_COMPARE(fixture.server()->connectionCount(), 0);
        for (const FakeModule::Life &life : FakeModule::lives())
            QCOMPARE(life.destroyedOn, life.createdOn);
    }

    void closingEndsEveryConnection()
    {
        TransportFixture fixture;
        RemoteConnection first;
        RemoteConnection second;
        first.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId);
        second.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId);
        echo(first, 1);

        // closeServer leaves no instance and no connection, which is checked at once, without
        // polling.
        fixture.closeServer();
        QCOMPARE(fixture.server()->liveInstances(), 0);
        QCOMPARE(fixture.server()->connectionCount(), 0);
        QCOMPARE(FakeModule::live(), 0);
        // Both old clients now get Connection-kind errors rather than answers.
        for (RemoteConnection *client : {&first, &second}) {
            try {
                echo(*client, 2);
                QFAIL("a closed server answered");
            } catch (const RemoteError &error) {
                QCOMPARE(error.kind(), RemoteError::Kind::Connection);
            }
        }
        RemoteConnection late;
        // A new connect to the closed port must throw; 2000 is passed as connect's fourth
        // argument.
        QVERIFY_THROWS_EXCEPTION(RemoteError, late.connect(QStringLiteral("127.0.0.1"), fixture.port(), FakeModule::ClassId, 2000));
    }
};

LUMO_TEST(TransportTest)
#include "tst_transport.moc"
