#pragma once
// A server module instance: one per client connection, living on that connection's thread.
#include <QByteArray>
#include <QByteArrayView>
#include <QCborMap>
#include <QString>

class LinkOperator;
class StatementLog;

// What every instance of a server shares.
struct ServerContext {
    QString programFolder;
    StatementLog *log = nullptr;
    LinkOperator *linkOperator = nullptr; // the operator at the server's desktop; null without one
    int transactionIdleMs = 60000;        // a long transaction without a request for so long is rolled back
};

class ModuleInstance {
public:
    virtual ~ModuleInstance() = default;
    // Answers one decoded request (Protocol::request) with its response (Protocol::okResponse or
    // Protocol::errorResponse) as the whole frame to send, so that answers carrying rows can be written straight
    // into it (PacketWriter). Never throws, and stays usable after a failed request.
    virtual QByteArray handle(const QCborMap &request) = 0;
    // The same for a request as it came (a frame's body, checked to be one well-formed CBOR map, whose id and op
    // the transport has read), so that an instance may read large requests as a stream. By default the body is
    // decoded and handed to handle().
    virtual QByteArray handleBody(QByteArrayView body, qint64 id, const QString &op);
    // Called when every request that came has been answered and the answers have been handed to the network, so
    // that the instance may prepare what its client is likely to ask next. Never throws; a request that arrives
    // meanwhile waits, so the work must stay short.
    virtual void idle() {}
};
