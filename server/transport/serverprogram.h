#pragma once
// What LumoServer does apart from its windows: the program folder, the class registration, the rule of one
// server per folder and per port, the log file and the transport.
#include "classregistry.h"
#include "serveroptions.h"
#include "statementlog.h"

#include <QObject>
#include <QString>

#include <memory>

class LinkOperator;
class QTextStream;
class ServerLogFile;
class SingleInstance;
class TransportServer;

class ServerProgram : public QObject {
    Q_OBJECT
public:
    static const QString Title;

    explicit ServerProgram(const ServerOptions &options, ClassRegistry registry = ClassRegistry::standard(),
                           QObject *parent = nullptr);
    ~ServerProgram() override;

    // REGSERVER and UNREGSERVER; the exit status, failures said on err.
    int runRegistration(QTextStream &err);

    // Everything up to serving. False with errorString() for an unusable folder, log file or port, or a running
    // server of the same folder that would not end. The log file is written when headless or when one was named.
    bool start(bool headless);
    void stop();
    // The operator asked about a database link that cannot be opened; none (the default) answers No. Set before start.
    void setLinkOperator(LinkOperator *linkOperator) { m_linkOperator = linkOperator; }

    QString errorString() const { return m_error; }
    QString programFolder() const { return m_folder; }
    QString logFilePath() const;
    StatementLog *statementLog() { return &m_log; }
    TransportServer *transport() const { return m_transport.get(); }

private:
    bool useFolder();
    bool listen();
    // Ends the server that holds the port and keeps the port's lock; a lock that cannot be had is only warned of.
    void takePort(quint16 port);

    ServerOptions m_options;
    ClassRegistry m_registry;
    QString m_folder;
    QString m_error;
    StatementLog m_log;
    LinkOperator *m_linkOperator = nullptr;
    std::unique_ptr<ServerLogFile> m_logFile;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<SingleInstance> m_portInstance;
    std::unique_ptr<TransportServer> m_transport;
};
