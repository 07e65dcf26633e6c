#pragma once
// One server per program folder: a new server ends the one already running from the same folder and takes
// over its lock file. Servers installed in the system's program folder are left out of this rule.
#include <QLockFile>
#include <QString>

class SingleInstance {
public:
    static constexpr QLatin1String LockFileName{"LumoServer.lock"};

    explicit SingleInstance(const QString &programFolder);

    // Takes the folder's lock, ending (SIGTERM, then SIGKILL after half the time) the server that holds it.
    // False, with errorString(), when the lock cannot be had within timeoutMs.
    bool acquire(int timeoutMs = 10000);
    void release();

    // Process id of the server that had to be ended, 0 when there was none.
    qint64 replacedProcess() const { return m_replaced; }
    QString errorString() const { return m_error; }

    // The system folders' "LumoServer", compared without regard to case.
    static bool isSystemInstall(const QString &executablePath);

private:
    QString m_path;
    QLockFile m_lock;
    qint64 m_replaced = 0;
    QString m_error;
};
