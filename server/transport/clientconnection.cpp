#include "clientconnection.h"

#include "classregistration.h"
#include "classregistry.h"
#include "protocol.h"
#include "remoteerror.h"
#include "transportlog.h"

#include <QTcpSocket>
#include <QThread>
#include <exception>
#include <unistd.h>

namespace {
// How long a refused client gets to read its answer before the socket is dropped.
constexpr int FlushMs = 2000;
}

ClientConnection::ClientConnection(qintptr descriptor, const ClassRegistry &registry, const ServerContext &context)
    : m_descriptor(descriptor), m_registry(registry), m_context(context)
{
}

ClientConnection::~ClientConnection()
{
    // normally gone already through end() on the connection's own thread
    releaseInstance();
}

void ClientConnection::start()
{
    m_stop.attach();
    m_socket = new QTcpSocket(this);
    if (!m_socket->setSocketDescriptor(m_descriptor)) {
        ::close(int(m_descriptor)); // the socket did not take it over
        end(QStringLiteral("cannot take over the accepted socket: %1").arg(m_socket->errorString()));
        return;
    }
    // every write is a whole answer; its tail must not wait for an acknowledgement the waiting client may delay
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_peer = QStringLiteral("%1:%2").arg(m_socket->peerAddress().toString()).arg(m_socket->peerPort());
    connect(m_socket, &QTcpSocket::readyRead, this, &ClientConnection::readIncoming);
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (m_codec.pendingBytes() > 0)
            end(QStringLiteral("disconnected in the middle of a frame (%1 bytes pending)").arg(m_codec.pendingBytes()));
        else
            end(QString());
    });
    // bytes may have arrived before the notifier existed
    if (m_socket->bytesAvailable() > 0)
        readIncoming();
}

void ClientConnection::shutdown()
{
    end(QString());
}

void ClientConnection::readIncoming()
{
    if (m_ended)
        return;
    if (!m_codec.feed(m_socket->readAll())) {
        end(QStringLiteral("bad frame: %1").arg(m_codec.errorString()));
        return;
    }
    while (!m_ended && m_codec.hasMessage())
        dispatch(m_codec.takeMessage());
}

void ClientConnection::dispatch(const QCborMap &message)
{
    if (!m_instance) {
        create(message);
        return;
    }
    if (message.value(Protocol::Key::Op).toString() == Protocol::Op::Create) {
        send(Protocol::errorResponse(message.value(Protocol::Key::Id).toInteger(),
                                     QStringLiteral("The server object of this connection exists already")));
        return;
    }
    QByteArray frame;
    try {
        frame = m_instance->handle(message);
    } catch (const std::exception &error) {
        // instances promise not to throw; one that does must not take the server down
        frame = FrameCodec::encode(Protocol::errorResponse(message.value(Protocol::Key::Id).toInteger(), QString::fromLocal8Bit(error.what())));
    } catch (...) {
        frame = FrameCodec::encode(Protocol::errorResponse(message.value(Protocol::Key::Id).toInteger(), QStringLiteral("Internal server error")));
    }
    send(frame);
}

void ClientConnection::create(const QCborMap &message)
{
    qint64 id = 0;
    QString op;
    try {
        id = Protocol::messageId(message);
        op = Protocol::requestOp(message);
    } catch (const RemoteError &error) {
        end(QStringLiteral("malformed first request: %1").arg(error.message()));
        return;
    }
    if (op != Protocol::Op::Create) {
        refuse(id, QStringLiteral("The first request must create a server object, not \"%1\"").arg(op));
        return;
    }
    const QString name = message.value(Protocol::Key::Class).toString();
    const ClassRegistry::Entry *entry = m_registry.find(name);
    if (!entry || !ClassRegistration(m_context.programFolder).allowsSockets(entry->classId)) {
        refuse(id, QStringLiteral("Class not registered: %1").arg(name));
        return;
    }
    try {
        m_instance = entry->factory(m_context);
    } catch (const std::exception &error) {
        refuse(id, QStringLiteral("Cannot create %1: %2").arg(entry->programId, QString::fromLocal8Bit(error.what())));
        return;
    }
    if (!m_instance) {
        refuse(id, QStringLiteral("Cannot create %1").arg(entry->programId));
        return;
    }
    m_programId = entry->programId;
    Q_EMIT instanceCreated();
    qCInfo(lumoTransport).noquote() << QStringLiteral("%1: created %2").arg(m_peer, m_programId);
    send(Protocol::okResponse(id));
}

void ClientConnection::refuse(qint64 id, const QString &reason)
{
    send(Protocol::errorResponse(id, reason));
    end(reason, true);
}

void ClientConnection::send(const QCborMap &message)
{
    send(FrameCodec::encode(message));
}

void ClientConnection::send(const QByteArray &frame)
{
    // a large frame is kept by the socket as it is, not copied into its buffer
    m_socket->write(frame);
}

void ClientConnection::releaseInstance()
{
    if (!m_instance)
        return;
    m_instance.reset();
    Q_EMIT instanceReleased();
}

void ClientConnection::end(const QString &reason, bool flush)
{
    if (m_ended)
        return;
    m_ended = true;
    if (!reason.isEmpty())
        qCWarning(lumoTransport).noquote() << QStringLiteral("%1: connection closed: %2").arg(m_peer, reason);
    else if (m_instance)
        qCInfo(lumoTransport).noquote() << QStringLiteral("%1: %2 released").arg(m_peer, m_programId);
    releaseInstance();
    m_stop.detach();
    if (m_socket) {
        m_socket->disconnect(this);
        if (flush && m_socket->state() == QAbstractSocket::ConnectedState) {
            m_socket->disconnectFromHost();
            if (m_socket->state() != QAbstractSocket::UnconnectedState)
                m_socket->waitForDisconnected(FlushMs);
        }
        m_socket->abort();
        // possibly inside one of its own signals: deleted when this thread finishes
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    QThread::currentThread()->quit();
}
