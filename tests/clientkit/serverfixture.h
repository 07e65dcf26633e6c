#pragma once
// A real server for client tests: the standard server classes behind a transport on an ephemeral port, on a
// thread of their own, over a temporary program folder that holds a fresh copy of the demo account set 001.
// The demo is built once per test run and copied for every fixture, so each test may change it freely.
#include "remoteconnection.h"
#include "statementlog.h"

#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

#include <memory>

class TData;
class TransportServer;

class ServerFixture {
public:
    ServerFixture();
    ~ServerFixture();
    ServerFixture(const ServerFixture &) = delete;
    ServerFixture &operator=(const ServerFixture &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString home() const { return m_dir.path(); }
    StatementLog &log() { return m_log; }

    // A new client connection bound to account set 001 (ConnectAct done).
    std::unique_ptr<RemoteConnection> connect() const;
    // A data module connected to this server and bound to account set 001, as the client holds it after login.
    std::unique_ptr<TData> connectedData() const;
    // Through a connection of the fixture's own, as a second clerk would: rows changed, and a first value.
    int execute(const QString &sql) const;
    QVariant scalar(const QString &sql) const;

private:
    RemoteConnection &helper() const;

    QTemporaryDir m_dir;
    StatementLog m_log;
    QThread m_thread;
    TransportServer *m_server = nullptr;
    quint16 m_port = 0;
    mutable std::unique_ptr<RemoteConnection> m_helper;
};
