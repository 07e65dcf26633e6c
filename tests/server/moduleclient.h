#pragma once
// Drives a server module instance with protocol messages, as the transport would, for the tests of the server
// data module: one client per instance, the change helpers, and the link to the tests' PostgreSQL server.
#include "batchprotocol.h"
#include "datasmodule.h"
#include "framecodec.h"
#include "framereader.h"
#include "inifile.h"
#include "linksettings.h"
#include "pgcluster.h"
#include "protocol.h"
#include "remoteerror.h"
#include "serverfolder.h"

#include <QTest>

namespace ModuleTest {
// 0: the account set is the file data/001/LumoData.mdb; 1: it lives on the PostgreSQL server LumoServer.ini names.
inline int accountType = 0;

// The body of an answer frame; empty, with a warning, when the bytes are not exactly one frame.
inline QByteArray bodyOf(const QByteArray &frame)
{
    FrameReader reader;
    if (!reader.feed(frame) || !reader.hasBody() || reader.pendingBytes() != 0) {
        qWarning("an answer is not one whole frame");
        return QByteArray();
    }
    return reader.takeBody();
}

inline QCborMap messageOf(const QByteArray &frame)
{
    QCborMap message;
    QString error;
    if (!FrameCodec::decode(bodyOf(frame), &message, &error))
        qWarning("an answer is no CBOR map: %s", qPrintable(error));
    return message;
}

// One client's module instance, driven with protocol messages as the transport would.
class Client {
public:
    Client(const ServerContext &context) : m_module(context) {}

    QCborMap send(QLatin1String op, const QCborMap &body)
    {
        return messageOf(m_module.handle(Protocol::request(++m_id, op, body)));
    }
    // Open and fetch answers are read as RemoteConnection reads them, straight into rows.
    template <typename Result, typename... Fields>
    Result streamed(QLatin1String op, const QCborMap &body, const Fields &...fields)
    {
        const qint64 id = ++m_id;
        ResponseHead head;
        const Result result = Result::fromResponse(bodyOf(m_module.handle(Protocol::request(id, op, body))), &head, fields...);
        if (head.id != id)
            throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("answer to another request"));
        if (!head.ok) {
            qWarning("server error: %s", qPrintable(head.error));
            throw RemoteError(RemoteError::Kind::Server, head.error);
        }
        return result;
    }
    // The response body; RemoteError with the server's message when the request failed.
    QCborMap ok(QLatin1String op, const QCborMap &body)
    {
        const QCborMap response = send(op, body);
        if (!response.value(Protocol::Key::Ok).toBool())
            qWarning("server error: %s", qPrintable(response.value(Protocol::Key::Error).toString()));
        return Protocol::checkResponse(response);
    }
    QString error(QLatin1String op, const QCborMap &body)
    {
        const QCborMap r = send(op, body);
        if (r.value(Protocol::Key::Ok).toBool())
            return QString();
        return r.value(Protocol::Key::Error).toString();
    }

    QVariant call(const QString &method, const QVariantList &args = {}, QVariantList *argsOut = nullptr)
    {
        CallRequest r{method, args};
        const CallResult result = CallResult::fromCbor(ok(Protocol::Op::Call, r.toCbor()));
        if (argsOut)
            *argsOut = result.args;
        return result.result;
    }
    void connect(const QString &code = QStringLiteral("001"))
    {
        QCOMPARE(call(QStringLiteral("ConnectAct"), {accountType, QString(), code, QString(), QString()}).toInt(), 0);
    }
    OpenResult open(const QString &provider, const QString &sql = QString(), int packet = 0, bool fetchOn = false)
    {
        return streamed<OpenResult>(Protocol::Op::Open, OpenRequest{provider, sql, packet, fetchOn}.toCbor());
    }
    // Every row, fetching packet after packet; packetSizes records what arrived each time.
    RowList openAll(const QString &provider, const QString &sql, QVector<int> *packetSizes = nullptr)
    {
        OpenResult first = open(provider, sql);
        m_fields = first.fields;
        RowList rows = first.rows;
        if (packetSizes)
            *packetSizes << int(first.rows.size());
        bool eof = first.eof;
        while (!eof) {
            const FetchResult next = streamed<FetchResult>(Protocol::Op::Fetch, FetchRequest{first.cursor, 0}.toCbor(), first.fields);
            rows += next.rows;
            if (packetSizes)
                *packetSizes << int(next.rows.size());
            eof = next.eof;
        }
        return rows;
    }
    FetchResult fetch(qint64 cursor, int count, const QVector<FieldDescription> &fields)
    {
        return streamed<FetchResult>(Protocol::Op::Fetch, FetchRequest{cursor, count}.toCbor(), fields);
    }
    // What the transport does once every answer is out.
    void idle() { m_module.idle(); }
    int execute(const QString &sql, const QString &provider = QStringLiteral("pTmp"))
    {
        return int(ok(Protocol::Op::Execute, ExecuteRequest{provider, sql}.toCbor()).value(Protocol::Key::Changed).toInteger());
    }
    ApplyResult apply(const ApplyRequest &request) { return ApplyResult::fromCbor(ok(Protocol::Op::Apply, request.toCbor())); }
    BatchResult batch(const QVector<BatchStep> &steps)
    {
        return BatchResult::fromCbor(ok(Protocol::Op::Batch, BatchRequest{steps}.toCbor()));
    }
    // One request of a long transaction.
    QCborMap transaction(TransactionRequest::Action action, const QVector<BatchStep> &steps = {}, bool skipRefused = false)
    {
        TransactionRequest r;
        r.action = action;
        r.steps = steps;
        r.skipRefused = skipRefused;
        return send(Protocol::Op::Transaction, r.toCbor());
    }
    QVariant scalar(const QString &sql)
    {
        const OpenResult r = open(QStringLiteral("pTmp"), sql);
        return r.rows.isEmpty() ? QVariant() : r.rows.first().value(0);
    }
    const QVector<FieldDescription> &fields() const { return m_fields; }

private:
    TDatas m_module;
    qint64 m_id = 0;
    QVector<FieldDescription> m_fields;
};

inline const FieldDescription *fieldNamed(const QVector<FieldDescription> &fields, const QString &name)
{
    for (const FieldDescription &f : fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

inline Change update(const QVariantList &oldValues, const QVariantList &newValues)
{
    Change c;
    c.kind = Change::Kind::Update;
    c.oldValues = oldValues;
    c.newValues = newValues;
    return c;
}

inline Change insert(const QVariantList &newValues)
{
    Change c;
    c.kind = Change::Kind::Insert;
    c.newValues = newValues;
    return c;
}

inline Change remove(const QVariantList &oldValues)
{
    Change c;
    c.kind = Change::Kind::Delete;
    c.oldValues = oldValues;
    return c;
}

// A link to a server as it is stored: server "host,port", a user without password (the test cluster trusts it).
inline void writeLink(const QString &programFolder, const PostgresParams &p)
{
    const QString server = p.host + (p.port > 0 ? QStringLiteral(",%1").arg(p.port) : QString());
    IniFile ini(ServerFolder::settingsFile(programFolder));
    ini.setValue(LinkSettings::Section, QStringLiteral("ServerName"), server);
    ini.setValue(LinkSettings::Section, QStringLiteral("DatabaseName"), p.database);
    ini.setValue(LinkSettings::Section, QStringLiteral("TrustConnect"), QStringLiteral("0"));
    ini.setValue(LinkSettings::Section, QStringLiteral("UserId"), p.user.isEmpty() ? qEnvironmentVariable("USER") : p.user);
    ini.setValue(LinkSettings::Section, QStringLiteral("Password"), QString());
    QVERIFY(ini.save());
}
} // namespace ModuleTest
