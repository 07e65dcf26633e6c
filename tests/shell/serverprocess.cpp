/*
 * Drives the server binary as a child process with LC_ALL set to C.UTF-8. Its standard error
 * accumulates in m_errors, and waitListening polls that text for the line that announces the port.
 * waitFinished collects the last output, and the destructor kills a process that is still running.
 */
#include "serverprocess.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <csignal>
#include <sys/types.h>

QString ServerProcess::binary()
{
    return QStringLiteral(LUMO_SERVER_BINARY);
}

ServerProcess::ServerProcess()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child runs with a UTF-8 locale, whatever the test's own environment holds.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process.setProcessEnvironment(environment);
}

ServerProcess::~ServerProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

void ServerProcess::start(const QStringList &arguments)
{
    m_process.start(binary(), arguments);
}

QString ServerProcess::errorOutput()
{
    // readAllStandardError drains the pipe, so keeping the text in m_errors lets later calls still
    // see earlier lines.
    m_errors += QString::fromUtf8(m_process.readAllStandardError());
    return m_errors;
}

quint16 ServerProcess::waitListening(int timeoutMs)
{
    static const QRegularExpression listening(QStringLiteral("listening on \\S+ port (\\d+)"));
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QRegularExpressionMatch match = listening.match(errorOutput());
        if (match.hasMatch())
            return quint16(match.captured(1).toUInt());
        // Checked after the match, so a port printed just before the process ended is still found.
        if (m_process.state() == QProcess::NotRunning)
            return 0;
        // Waits at most 100 ms at a time, so the deadline is checked again regularly.
        m_process.waitForReadyRead(100);
    }
    return 0;
}

bool ServerProcess::waitFinished(int timeoutMs)
{
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    // Picks up whatever the process wrote to standard error before ending.
    errorOutput();
    return finished;
}

void ServerProcess::signal(int signalNumber)
{
    ::kill(pid_t(m_process.processId()), signalNumber);
}
