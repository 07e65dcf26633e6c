#pragma once
// The real LumoServer binary, started headless in a test's folder.
#include <QProcess>
#include <QString>
#include <QStringList>

class ServerProcess {
public:
    static QString binary();

    ServerProcess();
    ~ServerProcess();

    void start(const QStringList &arguments);
    // The port once it says it listens; 0 when it ended or stayed silent instead.
    quint16 waitListening(int timeoutMs = 15000);
    bool waitFinished(int timeoutMs = 15000);
    void signal(int signalNumber);

    QProcess &process() { return m_process; }
    QString errorOutput();

private:
    QProcess m_process;
    QString m_errors;
};
