#pragma once
// One server per program folder and one per port: a new server ends the server that holds the same lock file
// and takes the lock over. A folder's lock lies in the folder; a port's lies in the user's runtime folder, where
// servers of every folder find it. Servers installed in the system's program folder are left out of this rule.
#include <QLockFile>
#include <QString>

class SingleInstance {
public:
    static constexpr QLatin1String LockFileName{"LumoServer.lock"};

    // lockFile: folderLock() or portLock().
    explicit SingleInstance(const QString &lockFile);

    static QString folderLock(const QString &programFolder);
    // In $XDG_RUNTIME_DIR, else in a folder of this user's own below the temporary folder (made when missing);
    // empty when that folder belongs to someone else.
    static QString portLock(quint16 port);

    // Takes the lock, ending (SIGTERM, then SIGKILL after half the time) the server that holds it.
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
