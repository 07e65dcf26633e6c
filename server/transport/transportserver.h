#pragma once
// The socket transport: accepts clients and gives each its own thread, socket and module instance.
// Works from whichever thread it lives on, provided that thread runs an event loop.
#include "classregistry.h"
#include "clientfilter.h"
#include "connectionlimits.h"
#include "moduleinstance.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <atomic>

class ClientConnection;
class QThread;

class TransportServer : public QObject {
    Q_OBJECT
public:
    TransportServer(ClassRegistry registry, const ServerContext &context, QObject *parent = nullptr);
    ~TransportServer() override;

    // For the connections accepted from then on: refused clients are closed at once (and logged).
    void setLimits(const ConnectionLimits &limits) { m_limits = limits; }
    void setClientFilter(const ClientFilter &filter) { m_filter = filter; }
    const ConnectionLimits &limits() const { return m_limits; }

    // Port 0 picks a free port; port() tells which.
    bool listen(const QHostAddress &address, quint16 port);
    bool isListening() const;
    quint16 port() const { return m_port; }
    QHostAddress address() const;
    QString errorString() const;

    // Both may be read from any thread.
    int liveInstances() const { return m_liveInstances; }
    int connectionCount() const { return m_connectionCount; }

    // Stops accepting, interrupts the statements that run, ends every connection and waits for their threads, at most
    // StopWaitMs in all: a thread still busy then is left to end by itself (and warned about).
    void close();
    static constexpr int StopWaitMs = 5000;

Q_SIGNALS:
    // Emitted on the connection thread whose instance came or went.
    void instanceCountChanged(int count);
    void lastInstanceReleased();

private:
    class Listener;
    struct Session {
        QThread *thread = nullptr;
        ClientConnection *connection = nullptr;
    };

    void accept(qintptr descriptor);
    void reap(quint64 id);
    // False (nothing deleted) when the thread has not ended by the deadline.
    static bool destroy(const Session &session, QDeadlineTimer deadline);

    ClassRegistry m_registry;
    ServerContext m_context;
    ConnectionLimits m_limits;
    ClientFilter m_filter;
    Listener *m_listener;
    quint16 m_port = 0;
    QHash<quint64, Session> m_sessions;
    quint64 m_nextSession = 0;
    std::atomic<int> m_liveInstances{0};
    std::atomic<int> m_connectionCount{0};
};
