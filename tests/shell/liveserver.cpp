/*
 * Runs the standard server classes for tests. The constructor writes the demo account set 001 and
 * the class registration into a temporary folder, starts the server thread, and then calls
 * start(). start() creates a TransportServer, moves it to that thread and has it listen. Every
 * call into the server is a blocking queued call on its thread, so the port is known when start()
 * returns and the server is gone when stop() returns.
 */
#include "liveserver.h"

#include "accountbuilder.h"
#include "classregistration.h"
#include "transportserver.h"

#include <QHostAddress>

LiveServer::LiveServer(int transactionIdleMs) : m_transactionIdleMs(transactionIdleMs)
{
    AccountBuilder::createDemoAccount(m_dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate(2026, 12, 12));
    ClassRegistration(m_dir.path()).registerClasses(ClassRegistry::standard());
    // The thread must be running before start(), because the blocking queued call in start() waits
    // on that thread's event loop.
    m_thread.start();
    start();
}

LiveServer::~LiveServer()
{
    stop();
    m_thread.quit();
    m_thread.wait();
}

int LiveServer::liveInstances() const
{
    return m_server ? m_server->liveInstances() : 0;
}

void LiveServer::start()
{
    if (m_server)
        return;
    ServerContext context{m_dir.path(), &log};
    context.transactionIdleMs = m_transactionIdleMs;
    m_server = new TransportServer(ClassRegistry::standard(), context);
    m_server->moveToThread(&m_thread);
    QMetaObject::invokeMethod(m_server, [this] {
        // Port 0 asks for any free port. If listen fails, m_port stays 0, which is what tests
        // check for.
        m_port = m_server->listen(QHostAddress::LocalHost, 0) ? m_server->port() : 0;
    }, Qt::BlockingQueuedConnection);
}

void LiveServer::stop()
{
    if (!m_server)
        return;
    // closed and deleted on its own thread
    QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    // Cleared only after the delete has finished on the server thread, so start() can then build a
    // new server over the same folder.
    m_server = nullptr;
    m_port = 0;
}

std::unique_ptr<RemoteConnection> LiveServer::client() const
{
    auto c = std::make_unique<RemoteConnection>();
    c->connect(QStringLiteral("127.0.0.1"), m_port, QString(Protocol::DatasClassId), 5000);
    c->setRequestTimeout(30000);
    const CallResult r = c->call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()});
    // A non-zero ConnectAct result counts as failure; the connection c is released when the
    // exception leaves.
    if (r.result.toInt() != 0)
        throw RemoteError(RemoteError::Kind::Server, QStringLiteral("ConnectAct failed"));
    return c;
}
