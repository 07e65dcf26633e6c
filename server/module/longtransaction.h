#pragma once
// A transaction of one connection that spans requests, for restores and imports too large for one frame: begun,
// fed chunk after chunk of steps, then committed or rolled back. It is rolled back when a chunk fails (unless it
// skips refused steps), when no request has come for the idle time-out, and when it is destroyed while open (the
// connection ended or the server stops). Each chunk's statements reach the log once the chunk has run, so that
// the server holds no more than one chunk; the end writes one line.
#include "batchprotocol.h"
#include "commandwatch.h"

#include <QDeadlineTimer>
#include <QString>

#include <memory>

class JetDatabase;
class QTimer;
class StatementLog;

class LongTransaction {
public:
    // Begins on db (on SQLite taking the write lock, waiting the busy time-out for it); throws DbError when it
    // cannot. The idle timer runs on the calling thread's event loop.
    LongTransaction(JetDatabase &db, const CommandWatch &watch, StatementLog *log, bool skipRefused, int idleTimeoutMs);
    ~LongTransaction();
    LongTransaction(const LongTransaction &) = delete;
    LongTransaction &operator=(const LongTransaction &) = delete;

    // Throws DbError naming why when it is over. A failed chunk that does not skip ends it, rolled back.
    BatchResult chunk(const QVector<BatchStep> &steps);
    void commit();
    void rollback(const QString &reason);
    bool isOpen() const { return m_open; }
    // Why it was rolled back; empty while open or once committed.
    const QString &endReason() const { return m_endReason; }

private:
    // Rolls back when the idle time-out has passed unnoticed (no event loop ran the timer); throws when over.
    void requireOpen();
    void touch();
    void end();

    JetDatabase &m_db;
    CommandWatch m_watch;
    StatementLog *m_log;
    bool m_skipRefused;
    int m_idleTimeoutMs;
    std::unique_ptr<QTimer> m_idle;
    QDeadlineTimer m_deadline;
    bool m_open = false;
    qint64 m_steps = 0;
    QString m_endReason;
};
