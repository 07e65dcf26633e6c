/*
 * Starts the server program as a child process through ServerProcess and checks from outside how
 * the whole process behaves. It covers how a new server replaces an earlier one by folder or by
 * port, and clean exits on SIGTERM and SIGINT. It also covers a long statement cut short by
 * termination, long client text cut in the log, exit after the last client in -Embedding mode, the
 * registration switches, start-ups that end at once, and a headless server on a database-server
 * link. Each test uses its own QTemporaryDir as the server's home folder. The tests treat 0 from
 * waitListening as "never listened", and print errorOutput when a check fails.
 */
#include "accountbuilder.h"
#include "classregistration.h"
#include "linksettings.h"
#include "pgcluster.h"
#include "serverfolder.h"
#include "protocol.h"
#include "remoteconnection.h"
#include "serverprocess.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

namespace {
// Builds the usual arguments for a headless server living in dir. Port 0 lets the server take any
// free port, which the test then reads back from waitListening. The entries in more go after the
// rest, so {"-Embedding"} gives eight arguments in all.
QStringList headlessIn(const QTemporaryDir &dir, const QStringList &more = {})
{
    return QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), dir.path(), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--address"), QStringLiteral("127.0.0.1")}
        + more;
}

// Gives the whole file decoded as UTF-8, or an empty string when the file cannot be opened, so a
// missing log just fails the contains check that follows.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}

// Each test drives one real server process and leaves none running once it has passed.
class ServerProcessTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new server ends the one running from the same folder, and the one listening on the same port from
    // another folder; a server of another folder and port keeps running beside it.
    void secondServerReplacesTheFirst_data()
    {
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<bool>("samePort");
        QTest::addColumn<bool>("replaced");
        // Columns: both servers share a home folder, both ask for one fixed port, and whether the
        // first must end.
        QTest::newRow("same folder") << true << false << true;
        QTest::newRow("same port, other folder") << false << true << true;
        QTest::newRow("other folder and port") << false << false << false;
    }
    void secondServerReplacesTheFirst()
    {
        QFETCH(bool, sameFolder);
        QFETCH(bool, samePort);
        QFETCH(bool, replaced);
        QTemporaryDir firstDir;
        QTemporaryDir otherDir;
        // Port stays 0 unless samePort, so in the other rows each server picks its own free port.
        quint16 port = 0;
        if (samePort) {
            // The probe listens only to learn a free port number; it closes when its scope ends,
            // which leaves the port open for the first server to take.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        const auto headlessOn = [port](const QTemporaryDir &dir) {
            return QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), dir.path(),
                               QStringLiteral("--port"), QString::number(port), QStringLiteral("--address"),
                               QStringLiteral("127.0.0.1")};
        };
        ServerProcess first;
        first.start(headlessOn(firstDir));
        const quint16 firstPort = first.waitListening();
        QVERIFY2(firstPort != 0, qPrintable(first.errorOutput()));
        // The pid is kept because the second server must name it as "(process N)" in its error
        // output when it replaces the first.
        const qint64 firstPid = first.process().processId();

        ServerProcess second;
        second.start(headlessOn(sameFolder ? firstDir : otherDir));
        const quint16 secondPort = second.waitListening();
        QVERIFY2(secondPort != 0, qPrintable(second.errorOutput()));
        // Both asked for the same fixed port, so the second can only listen there once the first
        // has let it go.
        if (samePort)
            QCOMPARE(secondPort, firstPort);

        if (replaced) {
            // A replaced server must end by itself with a normal exit and code 0, and its
            // successor must report which process it ended.
            QVERIFY(first.waitFinished());
            QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(first.process().exitCode(), 0);
            QVERIFY2(second.errorOutput().contains(QStringLiteral("(process %1)").arg(firstPid)),
                     qPrintable(second.errorOutput()));
        } else {
            // waitFinished(500) returning false means the first server is still running half a
            // second after the second began listening.
            QVERIFY(!first.waitFinished(500));
            QVERIFY2(!second.errorOutput().contains(QStringLiteral("Ended the server")), qPrintable(second.errorOutput()));
        }
        // In every row the second server must still be running.
        QCOMPARE(second.process().state(), QProcess::Running);

        // the survivor serves the registered class
        RemoteConnection client;
        // Connecting with the Datas class id shows that the surviving server serves the class
        // registered for it.
        client.connect(QStringLiteral("127.0.0.1"), secondPort, Protocol::DatasClassId);
        QVERIFY(client.isConnected());
        client.disconnectFromServer();

        // The second server is stopped before the first. A server that has already ended, such as
        // the replaced one, is skipped, so only running servers get SIGTERM and must exit with
        // code 0.
        for (ServerProcess *server : {&second, &first}) {
            if (server->process().state() == QProcess::NotRunning)
                continue;
            server->signal(SIGTERM);
            QVERIFY(server->waitFinished());
            QCOMPARE(server->process().exitCode(), 0);
        }
    }

    void terminationEndsCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        // Both signals must lead to the same clean end.
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
    }

    void terminationEndsCleanly()
    {
        QFETCH(int, signalNumber);
        QTemporaryDir dir;
        ServerProcess server;
        server.start(headlessIn(dir));
        QVERIFY2(server.waitListening() != 0, qPrintable(server.errorOutput()));
        // While it listens, the server holds LumoServer.lock in its home folder and has registered
        // the Datas class for sockets.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("LumoServer.lock"))));
        QVERIFY(ClassRegistration(dir.path()).allowsSockets(Protocol::DatasClassId));

        server.signal(signalNumber);
        QVERIFY(server.waitFinished());
        // A normal exit with code 0 means the signal was handled, not that it killed the process.
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);

        // The log must record both the start and the stop, and the lock file must be gone after
        // the exit.
        const QString log = readFile(dir.filePath(QStringLiteral("LumoServer.log")));
        QVERIFY2(log.contains(QStringLiteral("Lumo进销存服务器 (LumoServer) listening on 127.0.0.1")), qPrintable(log));
        QVERIFY2(log.contains(QStringLiteral("LumoServer stopped")), qPrintable(log));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("LumoServer.lock"))));
    }

    void terminationInterruptsRunningStatements()
    {
        QTemporaryDir dir;
        // The demo account "001" lets ConnectAct log in, and it supplies the YG table that the
        // query below reads.
        AccountBuilder::createDemoAccount(dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate(2026, 12, 12));
        ServerProcess server;
        server.start(headlessIn(dir));
        const quint16 port = server.waitListening();
        QVERIFY2(port != 0, qPrintable(server.errorOutput()));

        QString failure;
        // Released once the worker has logged in, or in the catch when anything it did threw, so
        // the main thread does not wait the full ten seconds on a failed login.
        QSemaphore connected;
        // the connection is made on the thread that uses it
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                RemoteConnection busy;
                busy.connect(QStringLiteral("127.0.0.1"), port, Protocol::DatasClassId);
                busy.call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()});
                connected.release();
                // A cross join of five copies of YG makes a count that grows as the fifth power of
                // its row count: 100 rows already give 10^10 combinations.
                busy.open(QStringLiteral("pTmp"), QStringLiteral("select count(*) from YG a, YG b, YG c, YG d, YG e"));
                failure = QStringLiteral("answered");
            } catch (const RemoteError &e) {
                failure = e.message();
                connected.release();
            }
        }));
        worker->start();
        // Within ten seconds the login must have ended, and failure must still be empty, so it did
        // not throw.
        QVERIFY(connected.tryAcquire(1, 10000));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QTest::qWait(500); // the statement under way

        QElapsedTimer timer;
        timer.start();
        server.signal(SIGTERM);
        QVERIFY(server.waitFinished(10000));
        // waitFinished allows ten seconds, but the end must come within five. A server that waited
        // for the statement to run to its end fails this check instead of hanging the test.
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.process().exitCode(), 0);
        QVERIFY(worker->wait(10000));
        // The worker must have ended and its query must not have returned a result.
        QVERIFY2(failure != QLatin1String("answered"), "the statement ran to its end");
    }

    void clientTextIsLoggedCut()
    {
        QTemporaryDir dir;
        AccountBuilder::createDemoAccount(dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate(2026, 12, 12));
        ServerProcess server;
        server.start(headlessIn(dir));
        const quint16 port = server.waitListening();
        QVERIFY2(port != 0, qPrintable(server.errorOutput()));

        // a class name of 60000 characters (the largest first frame is 64 KiB)
        RemoteConnection refused;
        try {
            // The connect must throw; reaching QFAIL would mean the server accepted a class it
            // does not know.
            refused.connect(QStringLiteral("127.0.0.1"), port, QString(60000, QLatin1Char('N')));
            QFAIL("an unknown class was created");
        } catch (const RemoteError &) {
        }
        // a statement of 200000 characters
        RemoteConnection client;
        client.connect(QStringLiteral("127.0.0.1"), port, Protocol::DatasClassId);
        client.call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()});
        // The update sets MC to itself and changes nothing; its point is a statement text of more
        // than 200000 characters for the server to log.
        client.execute(QStringLiteral("pTmp"), QStringLiteral("update BM set MC = MC where MC = '%1'").arg(QString(200000, QLatin1Char('S'))));
        client.disconnectFromServer();
        server.signal(SIGTERM);
        QVERIFY(server.waitFinished());

        const QString log = readFile(dir.filePath(QStringLiteral("LumoServer.log")));
        const QString errors = server.errorOutput();
        // Both the log and stderr keep the start of the refused class name, and the log keeps the
        // start of the statement, so the text is logged, only cut.
        QVERIFY2(log.contains(QStringLiteral("Class not registered: NNN")), qPrintable(log.left(2000)));
        QVERIFY2(log.contains(QStringLiteral("update BM set MC = MC where MC = 'SSS")), qPrintable(log.left(2000)));
        QVERIFY2(errors.contains(QStringLiteral("Class not registered: NNN")), qPrintable(errors.left(2000)));
        // Every line of the log and of stderr must stay within 10240 + 100 characters. A line that
        // holds the class name must also be under 1000 characters and say "characters cut", so the
        // name is cut far shorter than the statement.
        for (const QString &text : {log, errors}) {
            for (const QString &line : text.split(QLatin1Char('\n'))) {
                QVERIFY2(line.size() <= 10240 + 100, qPrintable(line.left(200) + QStringLiteral(" … %1 characters").arg(line.size())));
                if (line.contains(QStringLiteral("NNNN")))
                    QVERIFY2(line.size() < 1000 && line.contains(QStringLiteral("characters cut")), qPrintable(line));
            }
        }
    }

    void automationEndsWithTheLastClient()
    {
        QTemporaryDir dir;
        ServerProcess server;
        // With -Embedding the server must end by itself once its last client has gone.
        server.start(headlessIn(dir, {QStringLiteral("-Embedding")}));
        const quint16 port = server.waitListening();
        QVERIFY2(port != 0, qPrintable(server.errorOutput()));

        RemoteConnection first;
        RemoteConnection second;
        first.connect(QStringLiteral("127.0.0.1"), port, Protocol::DatasClassId);
        // The two clients use two different classes, and both count as clients of the one server.
        second.connect(QStringLiteral("127.0.0.1"), port, Protocol::DatasBbClassId);
        first.disconnectFromServer();
        // Half a second after the first client leaves, the server must still be running. Only the
        // second disconnect ends it, with code 0.
        QVERIFY(!server.waitFinished(500));
        second.disconnectFromServer();
        QVERIFY(server.waitFinished());
        QCOMPARE(server.process().exitCode(), 0);
    }

    void registrationSwitches()
    {
        QTemporaryDir dir;
        ClassRegistration registration(dir.path());
        ServerProcess reg;
        // /RegServer registers both classes and then exits with code 0; no waitListening is
        // needed.
        reg.start({QStringLiteral("/RegServer"), QStringLiteral("--home"), dir.path()});
        QVERIFY(reg.waitFinished());
        QCOMPARE(reg.process().exitCode(), 0);
        QVERIFY(registration.allowsSockets(Protocol::DatasClassId));
        QVERIFY(registration.allowsSockets(Protocol::DatasBbClassId));

        ServerProcess unreg;
        // The dash form in capitals is accepted just as the slash form is, and it removes the
        // registration file again.
        unreg.start({QStringLiteral("-UNREGSERVER"), QStringLiteral("--home"), dir.path()});
        QVERIFY(unreg.waitFinished());
        QCOMPARE(unreg.process().exitCode(), 0);
        QVERIFY(!QFile::exists(registration.filePath()));
    }

    void startsThatEndAtOnce_data()
    {
        QTest::addColumn<QStringList>("arguments"); // %home: a temporary folder; %busy: a port in use
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");

        const QString home = QStringLiteral("%home");
        // --help exits with 0, and its text lists the UNREGSERVER switch.
        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QByteArray() << 0 << QStringLiteral("UNREGSERVER");
        // Rows for bad switches or values on the command line expect exit code 2. Rows for
        // problems found once the server starts expect code 1.
        QTest::newRow("bad switch") << QStringList{QStringLiteral("/frobnicate")} << QByteArray() << 2
                                    << QStringLiteral("unknown switch \"/frobnicate\"");
        QTest::newRow("bad port") << QStringList{QStringLiteral("--port"), QStringLiteral("99999")} << QByteArray() << 2
                                  << QStringLiteral("invalid port");
        // The temporary folder exists, so a path under its "none" subfolder is one that surely
        // does not exist.
        QTest::newRow("missing folder") << QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), home + QStringLiteral("/none")}
                                        << QByteArray() << 1 << QStringLiteral("no such folder");
        QTest::newRow("register a missing folder") << QStringList{QStringLiteral("/regserver"), QStringLiteral("--home"), home + QStringLiteral("/none")}
                                                   << QByteArray() << 1 << QStringLiteral("no such folder");
        QTest::newRow("port in use") << QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), home, QStringLiteral("--address"),
                                                    QStringLiteral("127.0.0.1"), QStringLiteral("--port"), QStringLiteral("%busy")}
                                     << QByteArray() << 1 << QStringLiteral("cannot listen on) 127.0.0.1 port %busy:");
        // These rows put their value in LumoServer.ini rather than on the command line, so the
        // server must check its settings file before it listens.
        QTest::newRow("bad port in the ini") << QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), home}
                                             << QByteArray("[Server]\nPort=eleven\n") << 1 << QStringLiteral("invalid Port \"eleven\"");
        QTest::newRow("bad AllowedClients in the ini") << QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), home}
                                                       << QByteArray("[Server]\nAllowedClients=10.0.0.0/8, office-pc\n") << 1
                                                       << QStringLiteral("invalid AllowedClients");
        // The log file would sit in a folder that does not exist, so it cannot be written.
        QTest::newRow("log file unwritable") << QStringList{QStringLiteral("--headless"), QStringLiteral("--home"), home,
                                                            QStringLiteral("--log-file"), home + QStringLiteral("/none/x.log")}
                                             << QByteArray() << 1 << QStringLiteral("cannot write the log file");
    }

    void startsThatEndAtOnce()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, ini);
        QFETCH(QString, output);
        QTemporaryDir dir;
        // busy keeps its port taken for the whole test, so the "port in use" row finds it busy;
        // the other rows ignore it.
        QTcpServer busy;
        QVERIFY(busy.listen(QHostAddress::LocalHost, 0));
        // The same port number goes into both the expected text and the arguments, so they agree.
        output.replace(QStringLiteral("%busy"), QString::number(busy.serverPort()));
        for (QString &argument : arguments) {
            argument.replace(QStringLiteral("%home"), dir.path());
            argument.replace(QStringLiteral("%busy"), QString::number(busy.serverPort()));
        }
        // The ini is written only for rows that have one, as LumoServer.ini in the home folder.
        if (!ini.isEmpty()) {
            QFile file(dir.filePath(QStringLiteral("LumoServer.ini")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(ini);
        }
        ServerProcess server;
        server.start(arguments);
        QVERIFY(server.waitFinished());
        QCOMPARE(server.process().exitStatus(), QProcess::NormalExit);
        // QTEST compares with the row's exitCode column.
        QTEST(server.process().exitCode(), "exitCode");
        // Help text may come on stdout and errors on stderr, so both are searched together.
        const QString said = QString::fromUtf8(server.process().readAllStandardOutput()) + server.errorOutput();
        QVERIFY2(said.contains(output), qPrintable(said));
    }

    // A headless server has nobody to ask: a link that cannot open is logged and refused; a good one serves.
    void headlessServerOnADatabaseServerLink()
    {
        QTemporaryDir dir;
        AccountBuilder::createSystemDatabase(dir.path());
        QVERIFY(LinkSettings::store(LinkSettings::build(QStringLiteral("127.0.0.1,1"), QStringLiteral("nowhere"), false,
                                                        QStringLiteral("nobody"), QStringLiteral("secret")),
                                    ServerFolder::settingsFile(dir.path())));
        ServerProcess server;
        server.start(headlessIn(dir));
        const quint16 port = server.waitListening();
        QVERIFY2(port != 0, qPrintable(server.errorOutput()));
        {
            RemoteConnection client;
            client.connect(QStringLiteral("127.0.0.1"), port, Protocol::DatasClassId);
            // With a first argument of 1, ConnectAct goes through the link and returns -1 when the
            // link cannot open; a headless server has nobody to ask.
            QCOMPARE(client.call(QStringLiteral("ConnectAct"), {1, QString(), QStringLiteral("001"), QString(), QString()}).result.toInt(), -1);
        }
        // The log is polled until "No operator" appears, since it may be written after the call
        // has returned.
        QTRY_VERIFY(readFile(dir.filePath(QStringLiteral("LumoServer.log"))).contains(QStringLiteral("No operator")));
        const QString log = readFile(dir.filePath(QStringLiteral("LumoServer.log")));
        // The log must name the database server it could not reach, and it must never show the
        // password.
        QVERIFY2(log.contains(QStringLiteral("无法连接到数据库服务器")) && log.contains(QStringLiteral("127.0.0.1,1")), qPrintable(log));
        QVERIFY(!log.contains(QStringLiteral("secret")));

        LUMO_REQUIRE_PG();
        // From here the test uses a fresh PostgreSQL database from PgCluster.
        const PostgresParams pg = PgCluster::instance().createDatabase(PgCluster::uniqueName(QStringLiteral("headless")));
        // The link is rewritten while the server keeps running. The next ConnectAct returning 0
        // shows that the new settings are used without a restart. An empty user falls back to
        // $USER, and the password is left empty.
        QVERIFY(LinkSettings::store(LinkSettings::build(QStringLiteral("%1,%2").arg(pg.host).arg(pg.port), pg.database, false,
                                                        pg.user.isEmpty() ? qEnvironmentVariable("USER") : pg.user, QString()),
                                    ServerFolder::settingsFile(dir.path())));
        {
            RemoteConnection client;
            client.connect(QStringLiteral("127.0.0.1"), port, Protocol::DatasClassId);
            QCOMPARE(client.call(QStringLiteral("ConnectAct"), {1, QString(), QStringLiteral("001"), QString(), QString()}).result.toInt(), 0);
            // the empty database received the template: the administrator can log in
            const OpenResult users = client.open(QStringLiteral("pAppUser"), QStringLiteral("select uCode from AppUser"));
            QCOMPARE(users.rows.size(), 1);
            QCOMPARE(users.rows.first().value(0).toString(), QStringLiteral("SYS"));
        }
        // The server is stopped before its database is dropped.
        server.signal(SIGTERM);
        QVERIFY(server.waitFinished());
        PgCluster::instance().dropDatabase(pg.database);
    }
};

LUMO_TEST(ServerProcessTest)
#include "tst_serverprocess.moc"
