/*
 * Drives RemoteConnection against a FakeServer on the loopback interface and checks both what
 * comes back and the requests the server recorded. Connecting creates the named class first; open
 * and fetch then page rows by packet size, and call, execute and apply carry values both ways.
 * Failures surface as RemoteError of a given kind. A refusal from the server leaves the connection
 * usable, while a stream that falls out of step drops it and later calls throw. Each test builds
 * its own server and connection, mostly through connectTo, and the last test checks splitHostPort
 * on its own.
 */
#include "fakeserver.h"
#include "remoteconnection.h"
#include "testrunner.h"

#include <QDate>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTest>
#include <memory>

namespace {
// Serves as both the connect and the request timeout, and as the bound in
// brokenServersRaiseInsteadOfHanging that proves a fault was noticed rather than waited out.
constexpr int ShortTimeoutMs = 3000;

std::unique_ptr<RemoteConnection> connectTo(const FakeServer &server)
{
    // The request timeout is set before connecting, so a server that never answers fails the test
    // within ShortTimeoutMs instead of hanging it.
    auto connection = std::make_unique<RemoteConnection>();
    connection->setRequestTimeout(ShortTimeoutMs);
    // The host carries no port here, so the server's port passed separately is the one used.
    connection->connect(QStringLiteral("127.0.0.1"), server.port(), Protocol::DatasClassId, ShortTimeoutMs);
    return connection;
}

// Types matter as much as values: a date must not come back as a date-time nor an int as a double.
bool sameRows(const RowList &a, const RowList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (a.at(r).size() != b.at(r).size())
            return false;
        for (qsizetype c = 0; c < a.at(r).size(); ++c) {
            const QVariant &x = a.at(r).at(c), &y = b.at(r).at(c);
            // typeId is compared first because QVariant's == converts between numeric types; with
            // the check, int 7 and double 7.0, or int and qlonglong, count as different.
            if (x.typeId() != y.typeId() || x != y)
                return false;
        }
    }
    return true;
}

// Port 0 lets the system choose a free port. The QTcpServer closes when probe leaves scope, so the
// returned port was free a moment ago and has no listener afterwards.
quint16 portNobodyListensOn()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}
}

class TestRemoteConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Connecting must send exactly one request, a "create" naming the class id, before any other
    // request.
    void createsTheNamedClassFirst()
    {
        FakeServer server;
        auto connection = connectTo(server);
        QVERIFY(connection->isConnected());
        const QVector<QCborMap> requests = server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(Protocol::requestOp(requests.at(0)), QStringLiteral("create"));
        QCOMPARE(Protocol::requiredText(requests.at(0), Protocol::Key::Class), QString(Protocol::DatasClassId));
    }

    void hostMayCarryThePort()
    {
        FakeServer server;
        RemoteConnection connection;
        // The port argument points at a port with no listener, so success shows that the port
        // written in the host text wins over the argument.
        connection.connect(QStringLiteral("127.0.0.1:%1").arg(server.port()), portNobodyListensOn(), Protocol::DatasClassId, ShortTimeoutMs);
        QVERIFY(connection.isConnected());
    }

    void recordsArriveInPackets_data()
    {
        QTest::addColumn<int>("packet");
        QTest::addColumn<QVector<int>>("sizes");
        // A packet of 0 asks for the default packet size, which the test expects to hold all five
        // rows in the open answer itself.
        QTest::newRow("default packet takes all five") << 0 << QVector<int>{5};
        QTest::newRow("two at a time") << 2 << QVector<int>{2, 2, 1};
        QTest::newRow("exactly the row count") << 5 << QVector<int>{5};
        QTest::newRow("one at a time") << 1 << QVector<int>{1, 1, 1, 1, 1};
    }
    void recordsArriveInPackets()
    {
        QFETCH(int, packet);
        QFETCH(QVector<int>, sizes);
        FakeServer server;
        auto connection = connectTo(server);

        const OpenResult opened = connection->open(QStringLiteral("pYg"), QStringLiteral("select * from Yg"), packet);
        QCOMPARE(opened.fields, FakeServer::employeeFields());
        // Brace initialisation makes a one-element vector holding the open answer's row count;
        // each fetch appends its own count, so a packet of 2 yields 2, 2, 1.
        QVector<int> received{int(opened.rows.size())};
        RowList rows = opened.rows;
        bool eof = opened.eof;
        while (!eof) {
            // Bounds the loop: if eof never arrives, the test fails instead of fetching forever.
            QVERIFY2(received.size() <= sizes.size(), "packets kept coming after the last row");
            const FetchResult more = connection->fetch(opened.cursor);
            received.append(int(more.rows.size()));
            rows += more.rows;
            eof = more.eof;
        }
        QCOMPARE(received, sizes);
        // fetched packets decode date fields as dates too, not only the first
        QVERIFY(sameRows(rows, FakeServer::employeeRows()));
        // Index 1 is the open request, because index 0 is the create sent while connecting.
        QCOMPARE(Protocol::requiredText(server.requests().at(1), Protocol::Key::Sql), QStringLiteral("select * from Yg"));
        connection->close(opened.cursor);
    }

    void fetchMayAskForAnotherCount()
    {
        FakeServer server;
        auto connection = connectTo(server);
        // An empty SQL string is allowed. The cursor opens with a packet of 1, so four of the five
        // rows remain for the fetch that asks for 10.
        const OpenResult opened = connection->open(QStringLiteral("pYg"), QString(), 1);
        const FetchResult rest = connection->fetch(opened.cursor, 10);
        QCOMPARE(rest.rows.size(), 4);
        QVERIFY(rest.eof);
        // The explicit count, not the cursor's packet size, must travel in the fetch request.
        QCOMPARE(Protocol::requiredInteger(server.requests().last(), Protocol::Key::Count), 10);
    }

    void everyAnswerBelongsToItsRequest()
    {
        FakeServer server;
        auto connection = connectTo(server);
        // Two cursors are open at once. The first takes 2 rows and the second 3, so each fetch
        // must return that cursor's next rows: 2 and 2 of the five.
        const OpenResult first = connection->open(QStringLiteral("pYg"), QString(), 2);
        const OpenResult second = connection->open(QStringLiteral("PYG"), QString(), 3);
        QCOMPARE_NE(first.cursor, second.cursor);
        QCOMPARE(connection->fetch(first.cursor).rows.size(), 2);
        QCOMPARE(connection->fetch(second.cursor).rows.size(), 2);
        QCOMPARE(connection->call(QStringLiteral("Echo"), {1}).result, QVariant(QVariantList{1}));

        // Message ids must rise strictly across all requests, the create included, so no answer
        // can be matched to an earlier request.
        const QVector<QCborMap> requests = server.requests();
        for (qsizetype i = 1; i < requests.size(); ++i)
            QVERIFY(Protocol::messageId(requests.at(i)) > Protocol::messageId(requests.at(i - 1)));
    }

    void serverErrorsCarryTheServerMessage_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        // step picks the operation to refuse: 0 opens an unknown provider, 1 fetches cursor 99,
        // and 2 calls an unknown method.
        QTest::newRow("unknown provider") << 0 << "Provider not exported: pNichts";
        QTest::newRow("fetch of a cursor never opened") << 1 << "Cursor 99 is not open";
        QTest::newRow("unknown method") << 2 << "Unknown method: GetNothing";
    }
    void serverErrorsCarryTheServerMessage()
    {
        QFETCH(int, step);
        QFETCH(QString, message);
        FakeServer server;
        auto connection = connectTo(server);
        try {
            switch (step) {
            case 0: connection->open(QStringLiteral("pNichts")); break;
            case 1: connection->fetch(99); break;
            default: connection->call(QStringLiteral("GetNothing")); break;
            }
            // Reached only if the operation returned instead of throwing.
            QFAIL("the server's refusal was not raised");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Server);
            QCOMPARE(error.message(), message);
        }
        // a refused request leaves the connection usable
        QVERIFY(connection->isConnected());
        // An open that returns all five rows proves the refused request left the stream in step.
        QCOMPARE(connection->open(QStringLiteral("pYg")).rows.size(), 5);
    }

    void callReturnsResultAndArguments()
    {
        FakeServer server;
        auto connection = connectTo(server);
        // The test expects the result to hold all four arguments. The args that come back are not
        // those sent: the first is null, the date returns at position 1 as a midnight date-time,
        // the text moves to position 2, and the last comes back as an int.
        const QVariantList args{0, QStringLiteral("O'Brien"), QDate(2024, 5, 31), QVariant()};
        const CallResult result = connection->call(QStringLiteral("Echo"), args);
        QCOMPARE(result.result.toList().size(), 4);
        QCOMPARE(result.args.size(), 4);
        QVERIFY(result.args.at(0).isNull());
        QCOMPARE(result.args.at(1), QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0))));
        QCOMPARE(result.args.at(2), QVariant(QStringLiteral("O'Brien")));
        QCOMPARE(result.args.at(3).typeId(), QMetaType::Int);
    }

    void executeAndApplyCrossTheWire()
    {
        FakeServer server;
        auto connection = connectTo(server);
        const QString sql = QStringLiteral("delete from Yg where XM='O''Brien'");
        // The test expects execute to return sql.size(), the statement's length in characters,
        // which shows the text arrived whole, quote included.
        QCOMPARE(connection->execute(QStringLiteral("pTmp"), sql), int(sql.size()));

        ApplyRequest changes;
        changes.provider = QStringLiteral("pYg");
        changes.maxErrors = -1;
        changes.fields = {QStringLiteral("ID"), QStringLiteral("XM")};
        // One insert, one update carrying a list of bools, and one delete. The last line of the
        // test decodes the request the server received and requires it to equal changes, so every
        // member must survive the wire.
        changes.changes = {{Change::Kind::Insert, {}, {6, QStringLiteral("赵六")}, {}},
                           {Change::Kind::Update, {1, QStringLiteral("张三")}, {-1, QStringLiteral("张三")}, {true, false}},
                           {Change::Kind::Delete, {2, QStringLiteral("O'Brien")}, {}, {}}};
        const ApplyResult result = connection->apply(changes);
        QCOMPARE(result.results.size(), 3);
        QCOMPARE(result.results.at(0).values, (QVariantList{6, QStringLiteral("赵六")}));
        // The update is expected to fail with the server's text while the other two succeed,
        // giving an errorCount of 1 with applied still true.
        QVERIFY(!result.results.at(1).ok);
        QCOMPARE(result.results.at(1).error, QStringLiteral("Key violation"));
        QVERIFY(result.results.at(2).ok);
        QCOMPARE(result.errorCount, 1);
        QVERIFY(result.applied);
        QCOMPARE(ApplyRequest::fromCbor(server.requests().last()), changes);
    }

    void brokenServersRaiseInsteadOfHanging_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<RemoteError::Kind>("kind");
        QTest::addColumn<int>("requestTimeout");
        // The method name selects how the fake server misbehaves; each row gives the error kind
        // expected from it.
        QTest::newRow("socket closed mid-frame") << "CutFrame" << RemoteError::Kind::Connection << ShortTimeoutMs;
        QTest::newRow("answer to another request") << "WrongId" << RemoteError::Kind::Protocol << ShortTimeoutMs;
        QTest::newRow("bytes after the map") << "Garbage" << RemoteError::Kind::Protocol << ShortTimeoutMs;
        // With no answer, only the request timeout can end the wait, so 300 ms keeps it well under
        // the ShortTimeoutMs bound checked below.
        QTest::newRow("no answer at all") << "Silence" << RemoteError::Kind::Connection << 300;
    }
    void brokenServersRaiseInsteadOfHanging()
    {
        QFETCH(QString, method);
        QFETCH(RemoteError::Kind, kind);
        QFETCH(int, requestTimeout);
        FakeServer server;
        auto connection = connectTo(server);
        // Overrides the request timeout that connectTo set, per row.
        connection->setRequestTimeout(requestTimeout);
        QElapsedTimer clock;
        clock.start();
        try {
            connection->call(method);
            QFAIL("a broken answer was accepted");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), kind);
            QVERIFY(!error.message().isEmpty());
        }
        // For the first three rows the fault must be found from the bytes received, not by a timer
        // running out.
        QVERIFY2(clock.elapsed() < ShortTimeoutMs, "the client waited for a timeout instead of noticing");
        // the stream is out of step after any of these: the connection is given up
        QVERIFY(!connection->isConnected());
        QVERIFY_THROWS_EXCEPTION(RemoteError, connection->call(QStringLiteral("Echo")));
    }

    void rowsThatDoNotFitTheirFieldsDropTheConnection()
    {
        FakeServer server;
        auto connection = connectTo(server);
        try {
            // The test expects this provider to answer with rows of 6 values for 5 fields. Such an
            // answer is a Protocol error that drops the connection, unlike a refusal from the
            // server.
            connection->open(QStringLiteral("pBadRows"));
            QFAIL("rows longer than their fields were accepted");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
            QVERIFY2(error.detail().contains(QStringLiteral("6 values for 5 fields")), qPrintable(error.detail()));
        }
        QVERIFY(!connection->isConnected());
    }

    void answerBeforeHangUpStillArrives()
    {
        FakeServer server;
        auto connection = connectTo(server);
        // An answer that arrives just before the socket closes must still be returned. Only the
        // next call fails, with a Connection error.
        QCOMPARE(connection->call(QStringLiteral("AnswerThenHangUp")).result, QVariant(1));
        try {
            connection->call(QStringLiteral("Echo"));
            QFAIL("a call went through a closed connection");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Connection);
        }
        QVERIFY(!connection->isConnected());
    }

    void failedConnectSaysSo_data()
    {
        QTest::addColumn<QString>("host");
        // Three hosts that cannot be reached: a closed port, a port that is not a number, and an
        // empty address.
        QTest::newRow("nobody listening") << QStringLiteral("127.0.0.1:%1").arg(portNobodyListensOn());
        QTest::newRow("port that is no number") << QStringLiteral("127.0.0.1:abc");
        QTest::newRow("empty address") << QString();
    }
    void failedConnectSaysSo()
    {
        QFETCH(QString, host);
        RemoteConnection connection;
        try {
            // DefaultPort is the fallback; the first row's host text carries its own port, which
            // overrides it.
            connection.connect(host, Protocol::DefaultPort, Protocol::DatasClassId, ShortTimeoutMs);
            QFAIL("connected to nothing");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Connection);
            // The user-facing message is the same for every cause of a failed connect.
            QCOMPARE(error.message(), QStringLiteral("连接服务器错误！"));
        }
        QVERIFY(!connection.isConnected());
    }

    void unregisteredClassIsRefused()
    {
        FakeServer server;
        RemoteConnection connection;
        try {
            // A class id the server does not register is refused with a Server error, and the
            // connection must not count as connected.
            connection.connect(QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("{00000000-0000-0000-0000-000000000000}"), ShortTimeoutMs);
            QFAIL("an unknown class was created");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Server);
            QVERIFY(error.message().startsWith(QStringLiteral("Class not registered")));
        }
        QVERIFY(!connection.isConnected());
    }

    void oversizedRequestIsRefusedBeforeSending()
    {
        FakeServer server;
        auto connection = connectTo(server);
        // With a 1024-byte limit, a 2048-byte argument makes the request too large, so it must be
        // refused before it is written.
        connection->setMaxFrameSize(1024);
        QVERIFY_THROWS_EXCEPTION(RemoteError, connection->call(QStringLiteral("Echo"), {QByteArray(2048, 'x')}));
        QVERIFY(connection->isConnected());
        QCOMPARE(connection->call(QStringLiteral("Echo"), {7}).args, QVariantList{7});
        // Two requests, the create and the second Echo, show that the oversized request never
        // reached the server.
        QCOMPARE(server.requests().size(), 2);
    }

    void splitsHostAndPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        // Rows without a port expect 211, which must be the DefaultPort passed to splitHostPort
        // below.
        QTest::newRow("name") << "lumo-srv" << true << "lumo-srv" << 211;
        QTest::newRow("address with spaces") << " 192.168.1.5 " << true << "192.168.1.5" << 211;
        QTest::newRow("name and port") << "lumo-srv:2110" << true << "lumo-srv" << 2110;
        // A bare IPv6 address is taken whole as the host, not split at its last colon.
        QTest::newRow("bare v6") << "::1" << true << "::1" << 211;
        QTest::newRow("bracketed v6 with port") << "[fe80::1]:3000" << true << "fe80::1" << 3000;
        QTest::newRow("bracketed v6") << "[::1]" << true << "::1" << 211;
        // Invalid rows carry placeholder host and port, because outputs are compared only when
        // valid is true.
        QTest::newRow("port zero") << "srv:0" << false << "" << 0;
        QTest::newRow("port too large") << "srv:65536" << false << "" << 0;
        QTest::newRow("empty port") << "srv:" << false << "" << 0;
        QTest::newRow("port without host") << ":211" << false << "" << 0;
        QTest::newRow("unclosed bracket") << "[::1:211" << false << "" << 0;
    }
    void splitsHostAndPort()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        QString gotHost;
        quint16 gotPort = 0;
        QCOMPARE(RemoteConnection::splitHostPort(text, Protocol::DefaultPort, &gotHost, &gotPort), valid);
        if (valid) {
            QCOMPARE(gotHost, host);
            QCOMPARE(int(gotPort), port);
        }
    }
};
LUMO_TEST(TestRemoteConnection)
#include "tst_remoteconnection.moc"
