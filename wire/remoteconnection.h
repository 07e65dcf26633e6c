#pragma once
// The client's connection to one server module instance. Every call blocks until the server answers
// and needs no event loop. Failures of any kind are thrown as RemoteError.
#include "batchprotocol.h"
#include "framereader.h"
#include "protocol.h"
#include "remoteerror.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class QDeadlineTimer;
class RowSink;
class QTcpSocket;

class RemoteConnection {
public:
    static constexpr int DefaultConnectTimeoutMs = 5000;
    static constexpr int DefaultRequestTimeoutMs = 300000;

    RemoteConnection();
    ~RemoteConnection();
    RemoteConnection(const RemoteConnection &) = delete;
    RemoteConnection &operator=(const RemoteConnection &) = delete;

    // host may carry its own port ("host:port", "[v6]:port"), which wins over port.
    void connect(const QString &host, quint16 port = Protocol::DefaultPort, const QString &classId = Protocol::DatasClassId,
                 int timeoutMs = DefaultConnectTimeoutMs);
    void disconnectFromServer();
    bool isConnected() const;

    // How long one request may wait for its answer; -1 waits forever. A request that times out drops the
    // connection, since its answer could otherwise be taken for the next request's.
    int requestTimeout() const { return m_requestTimeoutMs; }
    void setRequestTimeout(int ms) { m_requestTimeoutMs = ms; }

    // Largest frame sent or accepted.
    qint64 maxFrameSize() const { return m_frames.maxFrameSize(); }
    void setMaxFrameSize(qint64 bytes) { m_frames.setMaxFrameSize(bytes); }

    // fetchOn: the next packets are fetched at once (see OpenRequest).
    OpenResult open(const QString &provider, const QString &sql = QString(), int packetSize = 0, bool fetchOn = false);
    // sink: where the rows go when they come in the usual form (see RowSink).
    FetchResult fetch(qint64 cursor, int count = 0, RowSink *sink = nullptr);
    void close(qint64 cursor);
    int execute(const QString &provider, const QString &sql);
    ApplyResult apply(const ApplyRequest &changes);
    CallResult call(const QString &method, const QVariantList &args = QVariantList());
    // A batch, and a request of the connection's long transaction (see RemoteTransaction).
    BatchResult batch(const BatchRequest &request);
    BatchResult transaction(const TransactionRequest &request);

    // One request of any op; the answer's body when ok.
    QCborMap request(QLatin1String op, const QCborMap &body = QCborMap());

    // Splits "host", "host:port", "[v6]" or "[v6]:port"; false when the port is not a number of 1..65535.
    static bool splitHostPort(const QString &text, quint16 defaultPort, QString *host, quint16 *port);

private:
    [[noreturn]] void fail(RemoteError::Kind kind, const QString &message, const QString &detail = QString());
    QCborMap exchange(QLatin1String op, const QCborMap &body, const QDeadlineTimer &deadline);
    // Sends one request; its id.
    qint64 send(QLatin1String op, const QCborMap &body, const QDeadlineTimer &deadline);
    // Sends the frame built (as a stream) for the next request id; the id.
    qint64 send(const std::function<QByteArray(qint64 id)> &frameFor, const QDeadlineTimer &deadline);
    // A request written and its answer read as streams (change sets, batches), read by read(body, head).
    template <typename Result>
    Result streamed(const std::function<QByteArray(qint64 id)> &frameFor,
                    const std::function<Result(QByteArrayView body, ResponseHead *head)> &read);
    QByteArray receiveBody(qint64 id, const QDeadlineTimer &deadline);
    QCborMap receive(qint64 id, const QDeadlineTimer &deadline);
    // The envelope of an answer read as a stream: the right id, else the connection is dropped; a refusal is thrown.
    void accept(const ResponseHead &head, qint64 id);

    std::unique_ptr<QTcpSocket> m_socket;
    FrameReader m_frames;
    qint64 m_lastId = 0;
    int m_requestTimeoutMs = DefaultRequestTimeoutMs;
    QHash<qint64, QVector<FieldDescription>> m_cursorFields; // so fetched date fields come back as dates
};
