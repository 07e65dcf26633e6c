#include "clientconnection.h"

#include "classregistration.h"
#include "classregistry.h"
#include "framecodec.h"
#include "logtext.h"
#include "messageframe.h"
#include "protocol.h"
#include "remoteerror.h"
#include "socketchannel.h"
#include "transportlog.h"

#include <QThread>
#include <QTimer>
#include <QtEndian>

#include <exception>

namespace {
// How long a refused client gets to read its answer before the socket is dropped.
constexpr int FlushMs = 2000;
// Input is taken in pieces, so that answers go out between them.
constexpr qint64 ReadPiece = 64 * 1024;
// Enough of a frame's body to find its op in.
constexpr qsizetype OpPeekBytes = 256;
}

ClientConnection::ClientConnection(qintptr descriptor, const ClassRegistry &registry, const ServerContext &context,
                                   const ConnectionLimits &limits)
    : m_descriptor(descriptor)
    , m_registry(registry)
    , m_context(context)
    , m_limits(limits)
{
    m_frames.setMaxFrameSize(limits.maxFrameBytes);
}

ClientConnection::~ClientConnection()
{
    // normally gone already through end() on the connection's own thread
    releaseInstance();
}

void ClientConnection::start()
{
    m_stop.attach();
    quint16 port = 0;
    const QHostAddress peer = SocketChannel::peerAddress(m_descriptor, &port);
    m_peer = QStringLiteral("%1:%2").arg(peer.toString()).arg(port);
    m_socket = new SocketChannel(m_descriptor, this);
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setInterval(m_limits.frameTimeoutMs);
    connect(m_frameTimer, &QTimer::timeout, this, [this] {
        end(QStringLiteral("frame not complete after %1 s (%2 bytes of it came)")
                .arg(m_limits.frameTimeoutMs / 1000.0)
                .arg(m_frames.pendingBytes()));
    });
    connect(m_socket, &SocketChannel::readable, this, &ClientConnection::serve);
    // answers taken by the client: reading goes on once few enough wait
    connect(m_socket, &SocketChannel::written, this, &ClientConnection::serve);
    connect(m_socket, &SocketChannel::failedWriting, this,
            [this] { end(QStringLiteral("cannot send: %1").arg(m_socket->errorString())); });
    serve();
}

void ClientConnection::shutdown()
{
    end(QString());
}

bool ClientConnection::answersWait() const
{
    return m_socket->bytesToWrite() > m_limits.maxUnsentBytes;
}

void ClientConnection::serve()
{
    // sending an answer may report written bytes from inside this loop
    if (m_serving || m_ended)
        return;
    m_serving = true;
    while (!m_ended) {
        if (answersWait())
            break; // resumed when the client has taken enough
        if (m_frames.hasBody()) {
            dispatch(m_frames.takeBody());
            continue;
        }
        if (!m_badInput.isEmpty()) {
            end(m_badInput, true);
            break;
        }
        const QByteArray bytes = m_socket->read(ReadPiece);
        if (!bytes.isEmpty()) {
            if (!m_frames.feed(bytes))
                m_badInput = QStringLiteral("bad frame: %1").arg(m_frames.errorString());
            else
                checkPendingFrame();
            continue;
        }
        const QString cutOff =
            QStringLiteral("disconnected in the middle of a frame (%1 bytes pending)").arg(m_frames.pendingBytes());
        if (m_socket->failed()) {
            end(m_frames.pendingBytes() > 0 ? cutOff + QStringLiteral(": ") + m_socket->errorString() : QString());
        } else if (m_socket->inputEnded()) {
            // every complete request has been answered; what the client has not taken yet still goes out
            if (m_frames.pendingBytes() > 0)
                end(cutOff, true);
            else if (m_socket->bytesToWrite() == 0)
                end(QString());
            else
                break; // ended when the rest has been written
        }
        break;
    }
    if (!m_ended)
        m_socket->setReading(!answersWait() && !m_socket->inputEnded());
    // idle only once the answers are out: work done before that would hold back their tail
    if (!m_ended && m_instance && m_socket->bytesToWrite() == 0 && m_frames.pendingBytes() == 0 && !m_frames.hasBody())
        m_instance->idle();
    m_serving = false;
}

bool ClientConnection::checkPendingFrame()
{
    const QByteArrayView frame = m_frames.pendingFrame();
    if (frame.isEmpty()) {
        m_frameTimer->stop();
        return true;
    }
    // the time counts from the frame's first byte: a frame completed since restarts it
    if (m_frames.hasBody() || !m_frameTimer->isActive())
        m_frameTimer->start();
    if (frame.size() < FrameCodec::HeaderSize)
        return true;
    const qint64 length = qFromBigEndian<quint32>(frame.data());
    if (length <= m_limits.maxSmallFrameBytes)
        return true;
    // the first request of a connection must be a create
    const bool first = !m_instance && !m_frames.hasBody();
    const QByteArrayView body = frame.sliced(FrameCodec::HeaderSize);
    const QString op =
        first ? QString(Protocol::Op::Create) : ConnectionLimits::peekOp(body.first(qMin(body.size(), OpPeekBytes)));
    const qint64 limit = m_limits.maxFrameBytesOf(op);
    if (length <= limit)
        return true;
    m_badInput =
        QStringLiteral("frame of %1 bytes is too large for a %2 request (at most %3)").arg(length).arg(op).arg(limit);
    return false;
}

void ClientConnection::dispatch(const QByteArray &body)
{
    // the whole body is checked, but built into values only by whoever reads it: a change set is read as a stream
    qint64 id = 0;
    QString op;
    QString error;
    if (!MessageFrame::readRequestHead(body, &id, &op, &error)) {
        end(QStringLiteral("bad frame: %1").arg(error), true);
        return;
    }
    if (!m_instance) {
        QCborMap message;
        if (!FrameCodec::decode(body, &message, &error)) {
            end(QStringLiteral("bad frame: %1").arg(error), true);
            return;
        }
        create(message);
        return;
    }
    if (op == Protocol::Op::Create) {
        send(Protocol::errorResponse(id, QStringLiteral("The server object of this connection exists already")));
        return;
    }
    QByteArray frame;
    try {
        frame = m_instance->handleBody(body, id, op);
    } catch (const std::exception &error) {
        // instances promise not to throw; one that does must not take the server down
        frame = FrameCodec::encode(Protocol::errorResponse(id, QString::fromLocal8Bit(error.what())));
    } catch (...) {
        frame = FrameCodec::encode(Protocol::errorResponse(id, QStringLiteral("Internal server error")));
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
        end(QStringLiteral("malformed first request: %1").arg(LogText::cut(error.message())));
        return;
    }
    if (op != Protocol::Op::Create) {
        refuse(id, QStringLiteral("The first request must create a server object, not \"%1\"").arg(LogText::cut(op)));
        return;
    }
    const QString name = message.value(Protocol::Key::Class).toString();
    const ClassRegistry::Entry *entry = m_registry.find(name);
    if (!entry || !ClassRegistration(m_context.programFolder).allowsSockets(entry->classId)) {
        refuse(id, QStringLiteral("Class not registered: %1").arg(LogText::cut(name)));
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
    // a large frame is kept as it is, not copied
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
    if (m_frameTimer)
        m_frameTimer->stop();
    if (m_socket) {
        m_socket->disconnect(this);
        if (flush)
            m_socket->closeGracefully(FlushMs);
        else
            m_socket->close();
    }
    QThread::currentThread()->quit();
}
