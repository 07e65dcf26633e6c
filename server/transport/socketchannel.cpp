/*
 * Wraps a raw non-blocking TCP descriptor with two QSocketNotifiers. Bytes are read only when the
 * owner calls read(), and readable() fires only while setReading() keeps the read notifier on.
 * Writes wait in a queue that send() drains as far as the kernel takes them. When bytes are left
 * over, send() turns the write notifier on, and each time it fires, written() or failedWriting()
 * follows. The first error is kept in m_error and disables both notifiers. m_inputEnded marks the
 * peer's end of sending and does not stop writing.
 */
#include "socketchannel.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

SocketChannel::SocketChannel(qintptr descriptor, QObject *parent)
    : QObject(parent)
    , m_fd(int(descriptor))
    , m_readNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Read, this))
    , m_writeNotifier(new QSocketNotifier(descriptor, QSocketNotifier::Write, this))
{
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
    // every write is a whole answer; its tail must not wait for an acknowledgement the waiting client may delay
    const int on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Writing is watched only while bytes wait; send() turns the write notifier on and off.
    m_writeNotifier->setEnabled(false);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &SocketChannel::readable);
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
        send();
        if (failed())
            Q_EMIT failedWriting();
        else
            Q_EMIT written();
    });
}

SocketChannel::~SocketChannel()
{
    // close() sets m_fd to -1, so the descriptor is never closed twice.
    if (m_fd >= 0)
        ::close(m_fd);
}

QHostAddress SocketChannel::peerAddress(qintptr descriptor, quint16 *port)
{
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    // When the peer cannot be read, the address is null and *port is left as it was.
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return QHostAddress();
    QHostAddress peer(reinterpret_cast<const sockaddr *>(&address));
    if (port)
        *port = address.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6 *>(&address)->sin6_port)
                                              : ntohs(reinterpret_cast<const sockaddr_in *>(&address)->sin_port);
    // a client of IPv4 on a socket of both families
    bool isV4 = false;
    const quint32 v4 = peer.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : peer;
}

QByteArray SocketChannel::read(qint64 maxBytes)
{
    if (m_fd < 0 || m_inputEnded || failed())
        return QByteArray();
    QByteArray bytes(maxBytes, Qt::Uninitialized);
    ssize_t got;
    do {
        got = ::recv(m_fd, bytes.data(), size_t(maxBytes), 0);
    } while (got < 0 && errno == EINTR);
    if (got > 0) {
        bytes.truncate(got);
        return bytes;
    }
    // Zero bytes means the peer ended its sending: reading stops, but writing goes on.
    if (got == 0) {
        m_inputEnded = true;
        m_readNotifier->setEnabled(false);
    } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
        fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    return QByteArray();
}

void SocketChannel::setReading(bool on)
{
    // Reading cannot be switched back on after the input ended, after a failure or after close().
    m_readNotifier->setEnabled(on && !m_inputEnded && !failed() && m_fd >= 0);
}

void SocketChannel::write(const QByteArray &bytes)
{
    if (bytes.isEmpty() || failed() || m_fd < 0)
        return;
    m_queue.enqueue(bytes);
    // m_unsent counts every queued byte not yet sent, including what is left of a partly sent
    // first entry.
    m_unsent += bytes.size();
    send();
}

void SocketChannel::send()
{
    while (!m_queue.isEmpty() && !failed()) {
        const QByteArray &first = m_queue.head();
        ssize_t sent;
        do {
            // MSG_NOSIGNAL makes a write to a closed peer fail with EPIPE instead of raising
            // SIGPIPE. Example: with entries of 10 and 4 bytes and a kernel that takes 6,
            // m_sentOfFirst becomes 6 and m_unsent becomes 8, and the next call resumes at byte 6.
            sent = ::send(m_fd, first.constData() + m_sentOfFirst, size_t(first.size() - m_sentOfFirst), MSG_NOSIGNAL);
        } while (sent < 0 && errno == EINTR);
        if (sent < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                fail(QString::fromLocal8Bit(std::strerror(errno)));
            break;
        }
        m_sentOfFirst += sent;
        m_unsent -= sent;
        if (m_sentOfFirst == first.size()) {
            m_queue.dequeue();
            m_sentOfFirst = 0;
        }
    }
    m_writeNotifier->setEnabled(!m_queue.isEmpty() && !failed());
}

void SocketChannel::close()
{
    if (m_fd < 0)
        return;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
    ::close(m_fd);
    m_fd = -1;
}

void SocketChannel::closeGracefully(int timeoutMs)
{
    if (m_fd < 0)
        return;
    const QDeadlineTimer deadline(timeoutMs);
    // One deadline covers both phases. Example: with 3000 ms, of which 2500 ms go on flushing,
    // only 500 ms are left to wait for the client's close.
    send();
    while (!m_queue.isEmpty() && !failed()) {
        pollfd p{m_fd, POLLOUT, 0};
        const int left = int(deadline.remainingTime());
        if (left <= 0 || ::poll(&p, 1, left) <= 0)
            break;
        send();
    }
    ::shutdown(m_fd, SHUT_WR);
    char scratch[4096];
    while (!failed() && !m_inputEnded) {
        pollfd p{m_fd, POLLIN, 0};
        const int left = int(deadline.remainingTime());
        if (left <= 0 || ::poll(&p, 1, left) <= 0)
            break;
        const ssize_t got = ::recv(m_fd, scratch, sizeof scratch, 0);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            break;
    }
    close();
}

void SocketChannel::fail(const QString &what)
{
    // Only the first error is kept.
    if (m_error.isEmpty())
        m_error = what;
    m_readNotifier->setEnabled(false);
    m_writeNotifier->setEnabled(false);
}
