#pragma once
// A transport on 127.0.0.1, an ephemeral port and a temporary program folder whose registration lists the fake
// class (and not its unlisted sibling). The server runs on a thread of its own, so that a test can block in
// client calls.
#include "connectionlimits.h"
#include "statementlog.h"

#include <QString>
#include <QTemporaryDir>
#include <QThread>

class TransportServer;

class TransportFixture {
public:
    explicit TransportFixture(const ConnectionLimits &limits = ConnectionLimits());
    ~TransportFixture();

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString folder() const { return m_dir.path(); }
    TransportServer *server() const { return m_server; }
    // Runs close() on the server's thread.
    void closeServer();

private:
    QTemporaryDir m_dir;
    StatementLog m_log;
    QThread m_thread;
    TransportServer *m_server = nullptr;
    quint16 m_port = 0;
};
