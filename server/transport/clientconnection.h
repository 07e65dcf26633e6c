#pragma once
// One client of the transport. Lives on a thread of its own, where it creates its socket, reads frames, creates
// the module instance the first request names and hands it every later request. Any breach of the protocol
// ends this connection only, once every complete request before it has been answered. What it holds is bounded
// (ConnectionLimits): it reads nothing while too many answers wait for the client, drops a frame that does not
// complete in time and refuses frames too large for their request.
#include "connectionlimits.h"
#include "framereader.h"
#include "moduleinstance.h"
#include "statementstop.h"

#include <QCborMap>
#include <QObject>
#include <QString>

#include <memory>

class ClassRegistry;
class QTimer;
class SocketChannel;

class ClientConnection : public QObject {
    Q_OBJECT
public:
    ClientConnection(qintptr descriptor, const ClassRegistry &registry, const ServerContext &context,
                     const ConnectionLimits &limits = ConnectionLimits());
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
    // Reads and answers until the input is used up, the answers waiting reach the limit or the connection ends; a
    // client that has stopped sending gets every answer before the connection ends.
    void serve();
    bool answersWait() const;
    // Times the frame under way and checks its size; false (with the reason kept) for a frame too large.
    bool checkPendingFrame();
    void dispatch(const QByteArray &body);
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
    ConnectionLimits m_limits;
    SocketChannel *m_socket = nullptr;
    QTimer *m_frameTimer = nullptr;
    FrameReader m_frames;
    QString m_badInput; // why the input cannot be read on; the connection ends once the requests before are answered
    bool m_serving = false;
    StatementStop m_stop; // declared before the instance, whose databases answer to it until they close
    std::unique_ptr<ModuleInstance> m_instance;
    QString m_peer;
    QString m_programId;
    bool m_ended = false;
};
