#pragma once
// One client of the transport. Lives on a thread of its own, where it creates its socket, reads frames, creates
// the module instance the first request names and hands it every later request. Any breach of the protocol
// ends this connection only.
#include "framecodec.h"
#include "moduleinstance.h"
#include "statementstop.h"

#include <QCborMap>
#include <QObject>
#include <QString>
#include <memory>

class ClassRegistry;
class QTcpSocket;

class ClientConnection : public QObject {
    Q_OBJECT
public:
    ClientConnection(qintptr descriptor, const ClassRegistry &registry, const ServerContext &context);
    ~ClientConnection() override;

    // Both run on the connection's own thread; when the connection has ended, that thread's loop quits.
    void start();
    void shutdown();
    // From any thread: interrupts the statements the instance runs now (on SQLite also later ones that take time).
    void stopStatements() { m_stop.stop(); }

Q_SIGNALS:
    // Emitted on the connection's thread, right after the instance was made or destroyed.
    void instanceCreated();
    void instanceReleased();

private:
    void readIncoming();
    void dispatch(const QCborMap &message);
    void create(const QCborMap &message);
    void refuse(qint64 id, const QString &reason);
    void send(const QCborMap &message);
    void send(const QByteArray &frame);
    void releaseInstance();
    // A reason is logged as a warning; with flush, answers already written still reach the client.
    void end(const QString &reason, bool flush = false);

    qintptr m_descriptor;
    const ClassRegistry &m_registry;
    ServerContext m_context;
    QTcpSocket *m_socket = nullptr;
    FrameCodec m_codec;
    StatementStop m_stop; // declared before the instance, whose databases answer to it until they close
    std::unique_ptr<ModuleInstance> m_instance;
    QString m_peer;
    QString m_programId;
    bool m_ended = false;
};
