/*
 * A wire-protocol server for client tests that listens on localhost in its own thread. The
 * constructor starts the thread and blocks until run() has a port. Each connection gets a Session
 * holding its frame codec, whether a create has succeeded, and its open cursors. answer() records
 * every request under the mutex, for requests() to copy, then acts on it by op and turns a
 * RemoteError into an error response with the request's id. Some Call methods answer badly: a half
 * frame, a wrong id, damaged bytes, a hang-up or no answer at all.
 */
#include "fakeserver.h"

#include "framecodec.h"
#include "remoteerror.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>

struct FakeServer::Session {
    // A cursor's rows are copied at open; next is the first row not yet sent, and packet is the
    // row count used when a fetch asks for 0 or fewer.
    struct Cursor {
        RowList rows;
        qsizetype next = 0;
        int packet = 0;
    };
    FrameCodec codec;
    bool created = false;
    // Incremented before use, so each connection's first cursor is 1.
    qint64 lastCursor = 0;
    QHash<qint64, Cursor> cursors;
};

FakeServer::FakeServer()
{
    start();
    // Waits for run() to release, so m_port is set before the constructor returns.
    m_listening.acquire();
}

FakeServer::~FakeServer()
{
    // Ends the event loop and joins the thread, so no socket handler runs while members are
    // destroyed.
    quit();
    wait();
}

QVector<QCborMap> FakeServer::requests() const
{
    // Returns a copy taken under the lock, because the server thread appends while tests read.
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QVector<FieldDescription> FakeServer::employeeFields()
{
    return {
        {QStringLiteral("ID"), FieldType::Integer, 0, false, FieldDescription::Key | FieldDescription::Where | FieldDescription::Update},
        {QStringLiteral("XM"), FieldType::Text, 20, false, FieldDescription::Update},
        {QStringLiteral("CSRQ"), FieldType::Date, 0, false, FieldDescription::Update},
        {QStringLiteral("JBGZ"), FieldType::Float, 0, false, FieldDescription::Update},
        {QStringLiteral("ZP"), FieldType::Blob, 0, true, 0},
    };
}

RowList FakeServer::employeeRows()
{
    return {
        {1, QStringLiteral("张三"), QDate(1980, 1, 31), 3500.5, QByteArray("\x89PNG", 4)},
        {2, QStringLiteral("O'Brien"), QVariant(), 0.1, QVariant()},
        {3, QStringLiteral(""), QDate(2000, 2, 29), -12.75, QByteArray("")},
        {4, QStringLiteral("李四"), QDate(1995, 12, 1), 4000.0, QVariant()},
        {5, QStringLiteral("王五"), QDate(1970, 1, 1), 0.0, QVariant()},
    };
}

void FakeServer::run()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    m_port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // The shared session lives as long as the readyRead handler that captures it, so one
            // connection's state never leaks into another.
            auto session = std::make_shared<Session>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, session] {
                // Bytes the codec rejects drop the connection at once, with no answer.
                if (!session->codec.feed(socket->readAll())) {
                    socket->abort();
                    return;
                }
                // Stops taking messages once an answer has disconnected the socket, so requests
                // behind a hang-up stay unanswered.
                while (session->codec.hasMessage() && socket->state() == QAbstractSocket::ConnectedState)
                    answer(socket, *session, session->codec.takeMessage());
            });
        }
    });
    m_listening.release();
    exec();
}

void FakeServer::answer(QTcpSocket *socket, Session &session, const QCborMap &request)
{
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
    }
    const qint64 id = Protocol::messageId(request);
    const QString op = Protocol::requestOp(request);
    auto send = [socket](const QCborMap &message) { socket->write(FrameCodec::encode(message)); };

    auto packetOf = [](Session::Cursor &cursor, int count) {
        FetchResult result;
        // count above 0 takes that many rows, otherwise the cursor's packet size. With the five
        // employee rows and packet 2: open sends rows 1–2 with eof false, a fetch of 0 sends 3–4,
        // and the next sends 5 with eof true.
        const qsizetype end = qMin(cursor.rows.size(), cursor.next + (count > 0 ? count : cursor.packet));
        for (; cursor.next < end; ++cursor.next)
            result.rows.append(cursor.rows.at(cursor.next));
        result.eof = cursor.next >= cursor.rows.size();
        return result;
    };

    try {
        if (op == Protocol::Op::Create) {
            const QString classId = Protocol::requiredText(request, Protocol::Key::Class);
            // Only the Datas class can be created, and until a create succeeds every other op
            // fails with "No server class created".
            if (classId != Protocol::DatasClassId)
                throw RemoteError(RemoteError::Kind::Server, QStringLiteral("Class not registered: %1").arg(classId));
            session.created = true;
            send(Protocol::okResponse(id));
            return;
        }
        if (!session.created)
            throw RemoteError(RemoteError::Kind::Server, QStringLiteral("No server class created"));

        if (op == Protocol::Op::Open) {
            const OpenRequest open = OpenRequest::fromCbor(request);
            if (open.provider == QLatin1String("pBadRows")) {
                // Sends a row of six values for five fields.
                OpenResult bad{0, employeeFields(), {{1, 2, 3, 4, 5, 6}}, true};
                send(Protocol::okResponse(id, bad.toCbor()));
                return;
            }
            // Provider names match without regard to case, and each open starts a fresh cursor
            // over all five rows.
            if (open.provider.compare(QLatin1String("pYg"), Qt::CaseInsensitive) != 0)
                throw RemoteError(RemoteError::Kind::Server, QStringLiteral("Provider not exported: %1").arg(open.provider));
            Session::Cursor cursor{employeeRows(), 0, open.packetSize};
            OpenResult result;
            result.cursor = ++session.lastCursor;
            result.fields = employeeFields();
            const FetchResult first = packetOf(cursor, 0);
            result.rows = first.rows;
            result.eof = first.eof;
            session.cursors.insert(result.cursor, cursor);
            send(Protocol::okResponse(id, result.toCbor()));
        } else if (op == Protocol::Op::Fetch) {
            const FetchRequest fetch = FetchRequest::fromCbor(request);
            if (!session.cursors.contains(fetch.cursor))
                throw RemoteError(RemoteError::Kind::Server, QStringLiteral("Cursor %1 is not open").arg(fetch.cursor));
            // The cursor is taken by reference from the hash, so the rows handed out here are not
            // sent again.
            send(Protocol::okResponse(id, packetOf(session.cursors[fetch.cursor], fetch.count).toCbor()));
        } else if (op == Protocol::Op::Close) {
            if (!session.cursors.remove(Protocol::requiredInteger(request, Protocol::Key::Cursor)))
                throw RemoteError(RemoteError::Kind::Server, QStringLiteral("Cursor is not open"));
            send(Protocol::okResponse(id));
        } else if (op == Protocol::Op::Execute) {
            const ExecuteRequest execute = ExecuteRequest::fromCbor(request);
            QCborMap body;
            // Reports the SQL text's length as the changed count, e.g. "delete from YG" gives 14.
            body.insert(Protocol::Key::Changed, qint64(execute.sql.size()));
            send(Protocol::okResponse(id, body));
        } else if (op == Protocol::Op::Apply) {
            // fails every change whose first new value is negative; refreshes inserts with what was sent
            const ApplyRequest apply = ApplyRequest::fromCbor(request);
            ApplyResult result;
            for (const Change &change : apply.changes) {
                ChangeResult one;
                // A first value that is not a number reads as 0 and so does not fail.
                if (!change.newValues.isEmpty() && change.newValues.at(0).toInt() < 0) {
                    one.ok = false;
                    one.error = QStringLiteral("Key violation");
                    ++result.errorCount;
                } else if (change.kind == Change::Kind::Insert) {
                    one.values = change.newValues;
                }
                result.results.append(one);
            }
            // Results are sent either way; applied is false only when maxErrors is 0 or more and
            // is exceeded, e.g. two failures with maxErrors 1.
            result.applied = apply.maxErrors < 0 || result.errorCount <= apply.maxErrors;
            send(Protocol::okResponse(id, result.toCbor()));
        } else if (op == Protocol::Op::Call) {
            const CallRequest call = CallRequest::fromCbor(request);
            if (call.method == QLatin1String("Echo")) {
                // the arguments come back reversed, as a by-reference method would change them
                CallResult result{QVariant(call.args), call.args};
                std::reverse(result.args.begin(), result.args.end());
                send(Protocol::okResponse(id, result.toCbor()));
            } else if (call.method == QLatin1String("CutFrame")) {
                const QByteArray frame = FrameCodec::encode(Protocol::okResponse(id, CallResult{QStringLiteral("never whole"), {}}.toCbor()));
                // Only the first half of a whole answer is written before the hang-up.
                socket->write(frame.left(frame.size() / 2));
                socket->disconnectFromHost();
            } else if (call.method == QLatin1String("WrongId")) {
                // The answer carries an id 1000 above the request's.
                send(Protocol::okResponse(id + 1000, CallResult{}.toCbor()));
            } else if (call.method == QLatin1String("Garbage")) {
                // An empty map's frame is changed after encoding: one byte is appended and byte 3
                // is raised by one.
                QByteArray frame = FrameCodec::encode(QCborMap());
                frame.append('\x01');
                frame[3] = char(frame[3] + 1);
                socket->write(frame);
            } else if (call.method == QLatin1String("AnswerThenHangUp")) {
                send(Protocol::okResponse(id, CallResult{1, {}}.toCbor()));
                socket->disconnectFromHost();
            } else if (call.method == QLatin1String("Silence")) {
                // never answers
            } else {
                throw RemoteError(RemoteError::Kind::Server, QStringLiteral("Unknown method: %1").arg(call.method));
            }
        } else {
            throw RemoteError(RemoteError::Kind::Server, QStringLiteral("Unknown operation: %1").arg(op));
        }
    } catch (const RemoteError &error) {
        // The error answer carries the request's own id, so the client can match it like an ok
        // answer.
        send(Protocol::errorResponse(id, error.message()));
    }
}
