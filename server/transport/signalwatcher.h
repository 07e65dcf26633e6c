#pragma once
// Turns SIGTERM/SIGINT into a Qt signal: the handler only writes the number into a pipe, and the event loop
// reads it, since nothing else may be called from a signal handler.
#include <QList>
#include <QObject>

class QSocketNotifier;

class SignalWatcher : public QObject {
    Q_OBJECT
public:
    // One watcher per process.
    explicit SignalWatcher(const QList<int> &signalNumbers, QObject *parent = nullptr);
    ~SignalWatcher() override;

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPipe();

    QList<int> m_signals;
    QSocketNotifier *m_notifier = nullptr;
};
