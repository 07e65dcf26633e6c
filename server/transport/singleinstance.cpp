/*
 * Keeps one server per lock file by way of QLockFile. acquire() tries the lock, and when another
 * process with this program's name on this host holds it, acquire() sends that process SIGTERM,
 * later SIGKILL, and keeps retrying until the lock is free or the time runs out. Lock paths come
 * from folderLock() or portLock(). A holder that does not match is never signalled, and acquire()
 * fails at once.
 */
#include "singleinstance.h"

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <csignal>

SingleInstance::SingleInstance(const QString &lockFile)
    : m_path(lockFile)
    , m_lock(m_path)
{
    // a running server never goes stale by age; a dead one is recognised by its process id
    m_lock.setStaleLockTime(0);
}

QString SingleInstance::folderLock(const QString &programFolder)
{
    return QDir(programFolder).filePath(QString(LockFileName));
}

QString SingleInstance::portLock(quint16 port)
{
    // not the home folder: it may be shared between machines, and a port belongs to one machine
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // Example: for uid 1000 the fallback is LumoServer-1000 under the temporary folder, made
        // readable only by its owner when it is created here.
        folder = QDir(QDir::tempPath()).filePath(QStringLiteral("LumoServer-%1").arg(::getuid()));
        if (!QFileInfo::exists(folder) && QDir().mkpath(folder))
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // a lock planted by someone else would name the process this server ends
        const QFileInfo made(folder);
        if (!made.isDir() || made.ownerId() != ::getuid())
            return QString();
    }
    return QDir(folder).filePath(QStringLiteral("LumoServer-port%1.lock").arg(port));
}

bool SingleInstance::acquire(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Example: with the default 10000 ms, SIGTERM goes at once, SIGKILL goes once 5000 ms have
    // passed without the lock, and acquire() gives up at 10000 ms.
    const QDeadlineTimer killAfter(timeoutMs / 2);
    bool killed = false;
    for (;;) {
        if (m_lock.tryLock(0))
            return true;
        // Any error other than a held lock, such as a folder that cannot be written, fails at once
        // without retrying.
        if (m_lock.error() != QLockFile::LockFailedError) {
            m_error = QStringLiteral("无法建立锁文件 (cannot create the lock file): %1")
                          .arg(QDir::toNativeSeparators(m_path));
            return false;
        }
        qint64 pid = 0;
        QString host;
        QString program;
        if (m_lock.getLockInfo(&pid, &host, &program)) {
            // The host check keeps a process id recorded on another machine, seen through a shared
            // folder, from being signalled here.
            const bool ours = pid > 0 && pid != QCoreApplication::applicationPid()
                && host == QSysInfo::machineHostName()
                && program == QFileInfo(QCoreApplication::applicationFilePath()).fileName();
            if (!ours) {
                m_error = QStringLiteral("锁文件已被其他程序占用 (the lock is held by %1, process %2 on %3): %4")
                              .arg(program)
                              .arg(pid)
                              .arg(host, QDir::toNativeSeparators(m_path));
                return false;
            }
            // Each new holder gets one SIGTERM. SIGKILL goes only to the holder that was last sent
            // SIGTERM, and at most once.
            if (m_replaced != pid) {
                m_replaced = pid;
                ::kill(pid_t(pid), SIGTERM);
            } else if (!killed && killAfter.hasExpired()) {
                killed = true;
                ::kill(pid_t(pid), SIGKILL);
            }
        }
        if (deadline.hasExpired()) {
            m_error = QStringLiteral("正在运行的服务器没有结束 (the running server, process %1, did not end)")
                          .arg(m_replaced);
            return false;
        }
        // Polls every 50 ms until the ended process's lock can be taken or the deadline passes.
        QThread::msleep(50);
    }
}

void SingleInstance::release()
{
    m_lock.unlock();
}

bool SingleInstance::isSystemInstall(const QString &executablePath)
{
    const QString path = QFileInfo(executablePath).absoluteFilePath();
    for (const QLatin1String folder : {QLatin1String("/usr/bin"), QLatin1String("/usr/local/bin")}) {
        // Example: /usr/local/bin/lumoserver matches as well, because case is ignored; a relative
        // path is made absolute first.
        if (path.compare(folder + QLatin1String("/LumoServer"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}
