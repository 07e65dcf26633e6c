/*
 * Appends timestamped lines to a log file from any thread. It can also take over the Qt message
 * handler, so qInfo and qWarning output goes into the file and then on to the handler installed
 * before. The hook is kept in two file-level variables, so only one log per process may capture,
 * and its destructor puts the earlier handler back. follow() links a statement log so that its
 * entries are written on the thread that emitted them.
 */
#include "serverlogfile.h"

#include "logtext.h"
#include "statementlog.h"

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

namespace {
// The log that takes messages. The static handler has no object of its own, so it finds the log
// here; the destructor clears it.
ServerLogFile *capturingLog = nullptr;
// The handler that was installed before, called after each message so that standard error still
// gets it.
QtMessageHandler previousHandler = nullptr;

// The word written after the time; "message" for any type not listed.
QString kindOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("debug");
    case QtInfoMsg:
        return QStringLiteral("info");
    case QtWarningMsg:
        return QStringLiteral("warning");
    case QtCriticalMsg:
        return QStringLiteral("critical");
    case QtFatalMsg:
        return QStringLiteral("fatal");
    }
    return QStringLiteral("message");
}
}

ServerLogFile::ServerLogFile(const QString &path, QObject *parent)
    : QObject(parent)
    , m_file(path)
{
}

ServerLogFile::~ServerLogFile()
{
    // Only the capturing log restores the handler, so destroying any other log leaves the hook in
    // place.
    if (m_capturing) {
        qInstallMessageHandler(previousHandler);
        capturingLog = nullptr;
    }
}

bool ServerLogFile::open()
{
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return true;
    m_error = QStringLiteral("无法写入日志文件 (cannot write the log file) %1: %2")
                  .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
    return false;
}

void ServerLogFile::captureMessages()
{
    Q_ASSERT(!capturingLog);
    capturingLog = this;
    m_capturing = true;
    // capturingLog is already set when the handler goes in, so the first message finds the file.
    previousHandler = qInstallMessageHandler(handleMessage);
}

void ServerLogFile::follow(StatementLog *log)
{
    // direct: written by the connection thread that caused the statement, so nothing is lost at shutdown
    connect(
        log, &StatementLog::added, this, [this](const QString &entry) { write(QStringLiteral("sql"), entry); },
        Qt::DirectConnection);
}

void ServerLogFile::write(const QString &kind, const QString &text)
{
    const QString line =
        QStringLiteral("%1 %2: %3\n")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), kind, text);
    // The lock covers only the write and flush. Lines from several threads never interleave, and
    // each line is on disk before the next one is written.
    QMutexLocker lock(&m_mutex);
    m_file.write(line.toUtf8());
    m_file.flush();
}

void ServerLogFile::handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &whole)
{
    // a message may quote what a client sent; neither the file nor standard error takes megabytes of it
    const QString message = LogText::cut(whole, MaxMessageLength);
    if (capturingLog)
        capturingLog->write(kindOf(type), message);
    // The earlier handler also gets the cut text, not the whole message.
    if (previousHandler)
        previousHandler(type, context, message);
}
