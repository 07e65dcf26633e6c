#pragma once
// The bytes of one accepted TCP connection, read only when asked for and written in the order given. Unlike
// QTcpSocket it reads nothing by itself, so that a connection can stop taking requests while its answers wait,
// and it sees a client's end of sending (a half-close) as just that: the answers still go out.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QQueue>
#include <QString>

class QSocketNotifier;

class SocketChannel : public QObject {
    Q_OBJECT
public:
    // Takes the descriptor over (it is closed with the channel). Works on the thread it is made on.
    explicit SocketChannel(qintptr descriptor, QObject *parent = nullptr);
    ~SocketChannel() override;

    static QHostAddress peerAddress(qintptr descriptor, quint16 *port = nullptr);

    // Up to maxBytes received so far; empty when none are there (yet). Notices the end of input and failures.
    QByteArray read(qint64 maxBytes);
    // Whether readable() is raised when bytes come.
    void setReading(bool on);
    bool inputEnded() const { return m_inputEnded; }

    // Queued behind what waits already and sent as far as the network takes it.
    void write(const QByteArray &bytes);
    qint64 bytesToWrite() const { return m_unsent; }
    // Closes at once; what was not sent yet is dropped.
    void close();
    // Blocks for at most timeoutMs: sends what waits, tells the client that nothing more comes and waits for it to
    // close its end (reading and dropping what it still sends, since unread input would reset the connection and
    // could cost the client answers it has not read yet); then closes.
    void closeGracefully(int timeoutMs);

    bool failed() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }

Q_SIGNALS:
    void readable();
    // Queued bytes went out.
    void written();
    // The connection broke while writing.
    void failedWriting();

private:
    void send();
    void fail(const QString &what);

    int m_fd;
    QSocketNotifier *m_readNotifier;
    QSocketNotifier *m_writeNotifier;
    QQueue<QByteArray> m_queue;
    qsizetype m_sentOfFirst = 0; // bytes of the queue's first entry already sent
    qint64 m_unsent = 0;
    bool m_inputEnded = false;
    QString m_error;
};
