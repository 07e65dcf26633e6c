#include "transportserver.h"

#include "clientconnection.h"
#include "socketchannel.h"
#include "transportlog.h"

#include <unistd.h>

#include <QTcpServer>
#include <QThread>

#include <functional>
#include <utility>

class TransportServer::Listener : public QTcpServer {
public:
    Listener(std::function<void(qintptr)> onIncoming, QObject *parent)
        : QTcpServer(parent)
        , m_onIncoming(std::move(onIncoming))
    {
    }

protected:
    // the descriptor, not a QTcpSocket, so that the socket can be made on the connection's own thread
    void incomingConnection(qintptr descriptor) override { m_onIncoming(descriptor); }

private:
    std::function<void(qintptr)> m_onIncoming;
};

TransportServer::TransportServer(ClassRegistry registry, const ServerContext &context, QObject *parent)
    : QObject(parent)
    , m_registry(std::move(registry))
    , m_context(context)
    , m_listener(new Listener([this](qintptr descriptor) { accept(descriptor); }, this))
{
}

TransportServer::~TransportServer()
{
    close();
}

bool TransportServer::listen(const QHostAddress &address, quint16 port)
{
    if (!m_listener->listen(address, port))
        return false;
    m_port = m_listener->serverPort();
    return true;
}

bool TransportServer::isListening() const
{
    return m_listener->isListening();
}

QHostAddress TransportServer::address() const
{
    return m_listener->serverAddress();
}

QString TransportServer::errorString() const
{
    return m_listener->errorString();
}

void TransportServer::accept(qintptr descriptor)
{
    if (!m_filter.allowsEveryone()) {
        quint16 port = 0;
        const QHostAddress peer = SocketChannel::peerAddress(descriptor, &port);
        if (!m_filter.allows(peer)) {
            ::close(int(descriptor));
            qCWarning(lumoTransport).noquote()
                << QStringLiteral("%1:%2: refused, not among AllowedClients").arg(peer.toString()).arg(port);
            return;
        }
    }
    const quint64 id = ++m_nextSession;
    Session session;
    session.thread = new QThread;
    session.thread->setObjectName(QStringLiteral("client %1").arg(id));
    session.connection = new ClientConnection(descriptor, m_registry, m_context, m_limits);
    session.connection->moveToThread(session.thread);

    // counted on the connection's thread, so the count is right before the client hears the answer
    connect(
        session.connection, &ClientConnection::instanceCreated, this,
        [this] { Q_EMIT instanceCountChanged(++m_liveInstances); }, Qt::DirectConnection);
    connect(
        session.connection, &ClientConnection::instanceReleased, this,
        [this] {
            const int count = --m_liveInstances;
            Q_EMIT instanceCountChanged(count);
            if (count == 0)
                Q_EMIT lastInstanceReleased();
        },
        Qt::DirectConnection);
    connect(session.thread, &QThread::started, session.connection, &ClientConnection::start);
    // by id: a pointer could already belong to a newer session by the time this arrives
    connect(
        session.thread, &QThread::finished, this, [this, id] { reap(id); }, Qt::QueuedConnection);

    m_sessions.insert(id, session);
    ++m_connectionCount;
    session.thread->start();
}

void TransportServer::reap(quint64 id)
{
    const auto it = m_sessions.constFind(id);
    if (it == m_sessions.constEnd())
        return;
    const Session session = *it;
    m_sessions.erase(it);
    destroy(session, QDeadlineTimer::Forever);
    --m_connectionCount;
}

bool TransportServer::destroy(const Session &session, QDeadlineTimer deadline)
{
    if (!session.thread->wait(deadline))
        return false;
    // its thread has ended, so it can go from here
    delete session.connection;
    delete session.thread;
    return true;
}

void TransportServer::close()
{
    m_listener->close();
    for (const Session &session : std::as_const(m_sessions)) {
        session.thread->disconnect(this);
        // a connection answers its shutdown only once the request it runs has ended
        session.connection->stopStatements();
        QMetaObject::invokeMethod(session.connection, &ClientConnection::shutdown, Qt::QueuedConnection);
    }
    const QDeadlineTimer deadline(StopWaitMs);
    for (const Session &session : std::as_const(m_sessions)) {
        if (!destroy(session, deadline)) {
            // what it still does cannot reach this object any more; the process may end without it
            session.connection->disconnect(this);
            qCWarning(lumoTransport).noquote() << QStringLiteral("%1 still busy after %2 s; left to end by itself")
                                                      .arg(session.thread->objectName())
                                                      .arg(StopWaitMs / 1000);
        }
    }
    m_sessions.clear();
    m_connectionCount = 0;
}
