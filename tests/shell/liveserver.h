#pragma once
// The real server classes behind a transport on 127.0.0.1 and an ephemeral port, on a thread of their own, over a
// temporary program folder with the demo account set 001.
#include "remoteconnection.h"
#include "statementlog.h"

#include <QTemporaryDir>
#include <QThread>

#include <memory>

class TransportServer;

class LiveServer {
public:
    explicit LiveServer(int transactionIdleMs = 60000);
    ~LiveServer();

    quint16 port() const { return m_port; }
    int liveInstances() const;
    QString folder() const { return m_dir.path(); }
    // A client bound to the demo account set; throws RemoteError when that fails.
    std::unique_ptr<RemoteConnection> client() const;
    // Ends every connection and stops listening, as the server program does when it stops.
    void stop();
    // Serves the same folder again, on a new port.
    void start();

    StatementLog log;

private:
    QTemporaryDir m_dir;
    int m_transactionIdleMs;
    QThread m_thread;
    TransportServer *m_server = nullptr;
    quint16 m_port = 0;
};
