/*
 * Blocking client over one QTcpSocket. connect checks the address, opens the socket and sends a
 * create request naming the server class. Every later call sends one request with a fresh id and
 * waits for the matching answer, with one deadline covering both the write and the read. A failure
 * that leaves the byte stream unusable goes through fail, which drops the socket, the frame buffer
 * and the cursor table before throwing; a server's own refusal is thrown as a Server error and the
 * connection stays open. m_cursorFields keeps the field descriptions of cursors that still have
 * rows, so fetch answers decode date fields by type.
 */
#include "remoteconnection.h"

#include "batchstream.h"
#include "changesetstream.h"
#include "framecodec.h"
#include "wallclockmemo.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace {
const QString ConnectFailed = QStringLiteral("连接服务器错误！");
const QString ConnectionLost = QStringLiteral("与服务器的连接已断开！");
const QString NotConnected = QStringLiteral("未连接服务器！");
const QString BadAnswer = QStringLiteral("服务器应答无法识别，连接已断开！");
const QString NoAnswer = QStringLiteral("服务器在限定时间内没有应答，连接已断开！");

// A negative timeout means no limit; 0 gives a deadline that has already expired.
QDeadlineTimer deadlineAfter(int ms)
{
    return ms < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(ms);
}

// -1 is the value Qt's waitFor functions take as no timeout; an expired deadline gives 0.
int remainingMs(const QDeadlineTimer &deadline)
{
    return deadline.isForever() ? -1 : int(deadline.remainingTime());
}
}

RemoteConnection::RemoteConnection() = default;

RemoteConnection::~RemoteConnection()
{
    disconnectFromServer();
}

// Examples: "db:5000" gives db and 5000; "[::1]:7" gives ::1 and 7; "[::1]" and "::1" both give
// ::1 with defaultPort. ":80" fails because its host is empty, and a port of 0 or above 65535
// fails. The outputs are written only on success.
bool RemoteConnection::splitHostPort(const QString &text, quint16 defaultPort, QString *host, quint16 *port)
{
    const QString trimmed = text.trimmed();
    QString name = trimmed;
    QString portText;
    if (trimmed.startsWith(QLatin1Char('['))) {
        const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        name = trimmed.mid(1, close - 1);
        const QString rest = trimmed.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                return false;
            portText = rest.mid(1);
        }
    } else if (trimmed.count(QLatin1Char(':')) == 1) {
        // more than one colon is a bare IPv6 address without a port
        const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
        name = trimmed.left(colon);
        portText = trimmed.mid(colon + 1);
    }
    quint16 number = defaultPort;
    if (!portText.isNull()) {
        bool ok = false;
        const uint parsed = portText.toUInt(&ok);
        if (!ok || parsed == 0 || parsed > 65535)
            return false;
        number = quint16(parsed);
    }
    if (name.isEmpty())
        return false;
    *host = name;
    *port = number;
    return true;
}

void RemoteConnection::connect(const QString &host, quint16 port, const QString &classId, int timeoutMs)
{
    // Starts with no socket, frame buffer contents or cursor fields left from an earlier
    // connection.
    disconnectFromServer();
    QString name;
    quint16 number = 0;
    if (!splitHostPort(host, port, &name, &number))
        fail(RemoteError::Kind::Connection, ConnectFailed, QStringLiteral("Invalid server address \"%1\"").arg(host));

    // One deadline spans the connect and the create exchange, so timeoutMs bounds the whole
    // handshake.
    const QDeadlineTimer deadline = deadlineAfter(timeoutMs);
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(name, number);
    if (!m_socket->waitForConnected(remainingMs(deadline)))
        fail(RemoteError::Kind::Connection, ConnectFailed, m_socket->errorString());
    // every write is a whole request; holding its tail back for an acknowledgement only delays the answer
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);

    QCborMap body;
    body.insert(Protocol::Key::Class, classId);
    try {
        // exchange both sends and waits for the checked answer, so a refusal arrives here as a
        // RemoteError.
        exchange(Protocol::Op::Create, body, deadline);
    } catch (const RemoteError &) {
        // a server that will not host the class leaves nothing worth keeping open
        disconnectFromServer();
        throw;
    }
}

void RemoteConnection::disconnectFromServer()
{
    if (m_socket) {
        // abort closes at once and discards unsent data instead of waiting for it to drain.
        m_socket->abort();
        m_socket.reset();
    }
    // The partial frame and the cursor fields belong to this stream and mean nothing on a new one.
    m_frames.reset();
    m_cursorFields.clear();
}

bool RemoteConnection::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RemoteConnection::fail(RemoteError::Kind kind, const QString &message, const QString &detail)
{
    // Disconnecting before the throw makes isConnected false afterwards, so the next send throws
    // NotConnected instead of reading a stream left mid-frame.
    disconnectFromServer();
    throw RemoteError(kind, message, detail);
}

QCborMap RemoteConnection::request(QLatin1String op, const QCborMap &body)
{
    return exchange(op, body, deadlineAfter(m_requestTimeoutMs));
}

QCborMap RemoteConnection::exchange(QLatin1String op, const QCborMap &body, const QDeadlineTimer &deadline)
{
    return receive(send(op, body, deadline), deadline);
}

qint64 RemoteConnection::send(QLatin1String op, const QCborMap &body, const QDeadlineTimer &deadline)
{
    return send([&](qint64 id) { return FrameCodec::encode(Protocol::request(id, op, body)); }, deadline);
}

// m_lastId is not reset by disconnectFromServer, so ids keep growing across reconnects. The id is
// chosen before the frame is built because the frame must carry it.
qint64 RemoteConnection::send(const std::function<QByteArray(qint64 id)> &frameFor, const QDeadlineTimer &deadline)
{
    if (!isConnected())
        throw RemoteError(RemoteError::Kind::Connection, NotConnected);
    const qint64 id = ++m_lastId;
    const QByteArray frame = frameFor(id);
    // The body (the frame minus its header) is checked against the frame limit before anything is
    // written, so an oversized request throws without disconnecting.
    if (frame.size() - FrameCodec::HeaderSize > m_frames.maxFrameSize()) {
        throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("请求数据过大，无法发送！"),
                          QStringLiteral("%1 bytes exceed the frame limit of %2").arg(frame.size()).arg(m_frames.maxFrameSize()));
    }
    m_socket->write(frame);
    // The whole frame is flushed before the answer is awaited. A failed wait counts as a timeout
    // only if the socket is still connected and the deadline has passed; otherwise the link was
    // lost.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(remainingMs(deadline))) {
            if (m_socket->state() == QAbstractSocket::ConnectedState && deadline.hasExpired())
                fail(RemoteError::Kind::Connection, NoAnswer, m_socket->errorString());
            fail(RemoteError::Kind::Connection, ConnectionLost, m_socket->errorString());
        }
    }
    return id;
}

QByteArray RemoteConnection::receiveBody(qint64 id, const QDeadlineTimer &deadline)
{
    while (!m_frames.hasBody()) {
        // Buffered bytes are fed before any wait, and the loop re-tests hasBody after each feed,
        // since one read may complete a frame or supply only part of one.
        if (m_socket->bytesAvailable() > 0) {
            if (!m_frames.feed(m_socket->readAll()))
                fail(RemoteError::Kind::Protocol, BadAnswer, m_frames.errorString());
            continue;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            fail(RemoteError::Kind::Connection, ConnectionLost, m_socket->errorString());
        // A failed wait with bytes available is not an error: the loop goes round and feeds them.
        if (!m_socket->waitForReadyRead(remainingMs(deadline)) && m_socket->bytesAvailable() == 0) {
            if (m_socket->state() == QAbstractSocket::ConnectedState && deadline.hasExpired())
                fail(RemoteError::Kind::Connection, NoAnswer, QStringLiteral("No answer to request %1").arg(id));
            fail(RemoteError::Kind::Connection, ConnectionLost, m_socket->errorString());
        }
    }
    return m_frames.takeBody();
}

QCborMap RemoteConnection::receive(qint64 id, const QDeadlineTimer &deadline)
{
    QCborMap response;
    QString error;
    // The body must decode to a map, carry an integer id equal to the one just sent, and pass
    // checkResponse; because requests go one at a time, any other id means the stream is out of
    // step.
    if (!FrameCodec::decode(receiveBody(id, deadline), &response, &error))
        fail(RemoteError::Kind::Protocol, BadAnswer, error);
    qint64 answered = 0;
    try {
        answered = Protocol::messageId(response);
    } catch (const RemoteError &error) {
        fail(RemoteError::Kind::Protocol, BadAnswer, error.message());
    }
    if (answered != id)
        fail(RemoteError::Kind::Protocol, BadAnswer, QStringLiteral("Answer for request %1 arrived while waiting for %2").arg(answered).arg(id));
    try {
        return Protocol::checkResponse(response);
    } catch (const RemoteError &error) {
        // A Server error means the server refused this request while the stream stays in step, so
        // it is rethrown without disconnecting; only a malformed envelope disconnects.
        if (error.kind() != RemoteError::Kind::Protocol)
            throw;
        fail(RemoteError::Kind::Protocol, BadAnswer, error.message());
    }
}

void RemoteConnection::accept(const ResponseHead &head, qint64 id)
{
    // Applies the same checks as receive to answers read with a stream reader, after the body has
    // been parsed.
    if (head.id != id)
        fail(RemoteError::Kind::Protocol, BadAnswer, QStringLiteral("Answer for request %1 arrived while waiting for %2").arg(head.id).arg(id));
    if (!head.ok)
        throw RemoteError(RemoteError::Kind::Server, head.error);
}

// Open and fetch answers are read straight into rows; a malformed one leaves the stream untrustworthy.
OpenResult RemoteConnection::open(const QString &provider, const QString &sql, int packetSize, bool fetchOn)
{
    const OpenRequest open{provider, sql, packetSize, fetchOn};
    const QDeadlineTimer deadline = deadlineAfter(m_requestTimeoutMs);
    const qint64 id = send(Protocol::Op::Open, open.toCbor(), deadline);
    const QByteArray body = receiveBody(id, deadline);
    ResponseHead head;
    OpenResult result;
    // A decoding error goes through fail, since the frame arrived but its content cannot be
    // trusted; head is checked only after decoding succeeds.
    try {
        const WallClockMemo readings;
        result = OpenResult::fromResponse(body, &head);
    } catch (const RemoteError &error) {
        fail(RemoteError::Kind::Protocol, BadAnswer, error.message());
    }
    accept(head, id);
    // Only a cursor with rows left is remembered; at eof there is nothing more to fetch.
    if (!result.eof)
        m_cursorFields.insert(result.cursor, result.fields);
    return result;
}

FetchResult RemoteConnection::fetch(qint64 cursor, int count, RowSink *sink)
{
    const FetchRequest fetch{cursor, count};
    const QDeadlineTimer deadline = deadlineAfter(m_requestTimeoutMs);
    const qint64 id = send(Protocol::Op::Fetch, fetch.toCbor(), deadline);
    const QByteArray body = receiveBody(id, deadline);
    ResponseHead head;
    FetchResult result;
    try {
        const WallClockMemo readings;
        // An unknown cursor gets an empty field list, so its date values decode as date-times; the
        // entry is dropped once the cursor reaches eof.
        result = FetchResult::fromResponse(body, &head, m_cursorFields.value(cursor), sink);
    } catch (const RemoteError &error) {
        fail(RemoteError::Kind::Protocol, BadAnswer, error.message());
    }
    accept(head, id);
    if (result.eof)
        m_cursorFields.remove(cursor);
    return result;
}

void RemoteConnection::close(qint64 cursor)
{
    QCborMap body;
    body.insert(Protocol::Key::Cursor, cursor);
    request(Protocol::Op::Close, body);
    // The entry is removed only after the server accepts the close; a thrown error leaves it in
    // place unless fail cleared the whole table.
    m_cursorFields.remove(cursor);
}

int RemoteConnection::execute(const QString &provider, const QString &sql)
{
    const ExecuteRequest execute{provider, sql};
    // The answer must carry an integer "changed", which is then cast to int.
    return int(Protocol::requiredInteger(request(Protocol::Op::Execute, execute.toCbor()), Protocol::Key::Changed));
}

// Runs the send, receive, decode and accept sequence of open and fetch for answers whose request
// frameFor builds as a whole frame.
template <typename Result>
Result RemoteConnection::streamed(const std::function<QByteArray(qint64 id)> &frameFor,
                                  const std::function<Result(QByteArrayView body, ResponseHead *head)> &read)
{
    const QDeadlineTimer deadline = deadlineAfter(m_requestTimeoutMs);
    const qint64 id = send(frameFor, deadline);
    const QByteArray body = receiveBody(id, deadline);
    ResponseHead head;
    Result result;
    try {
        const WallClockMemo readings;
        result = read(body, &head);
    } catch (const RemoteError &error) {
        fail(RemoteError::Kind::Protocol, BadAnswer, error.message());
    }
    accept(head, id);
    return result;
}

ApplyResult RemoteConnection::apply(const ApplyRequest &changes)
{
    // The lambda captures changes by reference; it runs inside send, before this call returns.
    return streamed<ApplyResult>([&](qint64 id) { return ChangeSetStream::requestFrame(id, changes); },
                                 ChangeSetStream::readResult);
}

BatchResult RemoteConnection::batch(const BatchRequest &request)
{
    return streamed<BatchResult>([&](qint64 id) { return BatchStream::requestFrame(id, request); }, BatchStream::readResult);
}

BatchResult RemoteConnection::transaction(const TransactionRequest &request)
{
    return streamed<BatchResult>([&](qint64 id) { return BatchStream::requestFrame(id, request); }, BatchStream::readResult);
}

CallResult RemoteConnection::call(const QString &method, const QVariantList &args)
{
    const CallRequest call{method, args};
    // request has already checked the answer's id and ok, so fromCbor sees only a successful
    // answer.
    return CallResult::fromCbor(request(Protocol::Op::Call, call.toCbor()));
}
