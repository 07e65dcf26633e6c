#pragma once
// The server's own log file: its messages (qInfo, qWarning, ...) and, when asked, the statement log, with times.
// Messages still reach standard error as well.
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>

class StatementLog;

class ServerLogFile : public QObject {
    Q_OBJECT
public:
    // Longer messages are cut (marked) in the file and on standard error.
    static constexpr qsizetype MaxMessageLength = 1000;

    explicit ServerLogFile(const QString &path, QObject *parent = nullptr);
    ~ServerLogFile() override;

    // Opens for appending; false with errorString().
    bool open();
    QString errorString() const { return m_error; }
    QString path() const { return m_file.fileName(); }

    // One log file per process takes the messages.
    void captureMessages();
    void follow(StatementLog *log);

    void write(const QString &kind, const QString &text);

private:
    static void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QFile m_file;
    QMutex m_mutex;
    QString m_error;
    bool m_capturing = false;
};
