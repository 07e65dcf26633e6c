/*
 * Builds a throwaway server for benchmarks. The constructor first prepares the files in the
 * temporary folder: the system database, account set 001 made from the template and registered,
 * and its employee rows. It then registers the classes and starts a TransportServer on its own
 * thread, returning only once the server listens. client() opens connections against that port.
 * The destructor deletes the server on its own thread before stopping that thread, and it runs
 * before the log and the folder the server uses are destroyed.
 */
#pragma once
// A real server on a thread of its own, on an ephemeral port, over a program folder whose account set 001
// holds `rows` employees: what the server and client benchmarks measure against.
#include "accountbuilder.h"
#include "benchdata.h"
#include "classregistration.h"
#include "remoteconnection.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "statementlog.h"
#include "transportserver.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QThread>

class BenchServer {
public:
    explicit BenchServer(int rows)
    {
        const QString home = m_dir.path();
        AccountBuilder::createSystemDatabase(home);
        m_accountFile = ServerFolder::accountDatabase(home, QStringLiteral("001"));
        QDir().mkpath(QFileInfo(m_accountFile).path());
        AccountBuilder::createTemplate(m_accountFile);
        AccountBuilder::registerAccount(home, QStringLiteral("001"), QStringLiteral("测试"), QStringLiteral("测试公司"));
        {
            // The braces end the database object's lifetime before the server is created over the
            // same file.
            JetDatabase db(SqliteDatabase::open(m_accountFile));
            fillEmployees(db, rows);
        }
        const ClassRegistry registry = ClassRegistry::standard();
        ClassRegistration(home).registerClasses(registry);
        m_server = new TransportServer(registry, ServerContext{home, &m_log});
        m_server->moveToThread(&m_thread);
        m_thread.start();
        // Port 0 lets the system pick a free port. The blocking call returns only after listen()
        // has run on the server thread, so port() already holds the real port when the constructor
        // returns.
        QMetaObject::invokeMethod(m_server, [this] { m_server->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }
    ~BenchServer()
    {
        // The server lives on m_thread, so it is deleted there. This must happen while the thread
        // still runs, which is why it comes before quit().
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    // A client bound to account set 001.
    std::unique_ptr<RemoteConnection> client() const
    {
        auto c = std::make_unique<RemoteConnection>();
        c->connect(QStringLiteral("127.0.0.1"), m_server->port());
        // Each client is bound to account set 001 before it is handed out.
        c->call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()});
        return c;
    }
    const QString &accountFile() const { return m_accountFile; }
    QString home() const { return m_dir.path(); }
    quint16 port() const { return m_server->port(); }

private:
    QTemporaryDir m_dir;
    StatementLog m_log;
    QThread m_thread;
    TransportServer *m_server = nullptr;
    QString m_accountFile;
};
