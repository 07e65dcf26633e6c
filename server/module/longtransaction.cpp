/*
 * Carries one connection's transaction across requests. The constructor begins it and arms a
 * single-shot idle timer. Each chunk runs its steps through a BatchRunner inside it, and commit()
 * or rollback() closes it. requireOpen() guards every entry: it turns a passed deadline into a
 * rollback even when the timer never fired, and once closed it throws the stored end reason. end()
 * clears m_open before anything else is done, so a repeated rollback, a late timer or the
 * destructor finds nothing left to undo.
 */
#include "longtransaction.h"

#include "batchrunner.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "statementlog.h"

#include <QTimer>

LongTransaction::LongTransaction(JetDatabase &db, const CommandWatch &watch, StatementLog *log, bool skipRefused,
                                 int idleTimeoutMs)
    : m_db(db)
    , m_watch(watch)
    , m_log(log)
    , m_skipRefused(skipRefused)
    , m_idleTimeoutMs(idleTimeoutMs)
    , m_idle(std::make_unique<QTimer>())
{
    // The engine holds one transaction per connection; beginning here would nest inside one this
    // object does not own, and its rollback would undo that work.
    if (m_db.engine().inTransaction())
        throw DbError(QStringLiteral("A transaction is open already on this connection"));
    m_db.engine().begin();
    m_open = true;
    m_idle->setSingleShot(true);
    QObject::connect(m_idle.get(), &QTimer::timeout,
                     [this] { rollback(QStringLiteral("no request for %1 s").arg(m_idleTimeoutMs / 1000.0)); });
    touch();
}

LongTransaction::~LongTransaction()
{
    if (m_open)
        rollback(QStringLiteral("the connection ended"));
}

void LongTransaction::touch()
{
    // The deadline backs up the timer, so requireOpen() still notices an expired time-out when no
    // event loop delivered the timeout signal.
    m_deadline.setRemainingTime(m_idleTimeoutMs);
    m_idle->start(m_idleTimeoutMs);
}

void LongTransaction::requireOpen()
{
    if (m_open && m_deadline.hasExpired())
        rollback(QStringLiteral("no request for %1 s").arg(m_idleTimeoutMs / 1000.0));
    if (!m_open)
        throw DbError(m_endReason.isEmpty() ? QStringLiteral("No long transaction is open")
                                            : QStringLiteral("The long transaction was rolled back: ") + m_endReason);
}

BatchResult LongTransaction::chunk(const QVector<BatchStep> &steps)
{
    requireOpen();
    if (BatchRunner::databaseOf(steps) != ProviderDatabase::Account)
        throw DbError(QStringLiteral("A long transaction works on the account set only"));
    BatchRunner runner(m_db, &m_watch);
    BatchResult result;
    try {
        result = runner.run(steps, m_skipRefused);
    } catch (...) {
        // Any exception from the runner ends the transaction before it propagates, so no half-run
        // chunk is left open.
        rollback(QStringLiteral("a chunk could not run"));
        throw;
    }
    if (m_log)
        m_log->addAll(runner.takeLogEntries());
    m_steps += steps.size();
    // A refused chunk rolls back the earlier chunks too; only a chunk that applied restarts the
    // idle time-out.
    if (!result.applied)
        rollback(BatchRunner::describe(result.failure, steps.size()));
    else
        touch();
    return result;
}

void LongTransaction::commit()
{
    requireOpen();
    try {
        m_db.engine().commit();
    } catch (const DbError &e) {
        // The engine's message becomes the end reason, so later calls report why the commit
        // failed.
        rollback(e.message());
        throw;
    }
    end();
    if (m_log)
        m_log->add(QStringLiteral("Long transaction committed: %1 steps").arg(m_steps));
}

void LongTransaction::rollback(const QString &reason)
{
    if (!m_open)
        return;
    // Marking it over first makes a second call return at the top, even if the engine rollback
    // below fails.
    end();
    m_endReason = reason;
    try {
        m_db.engine().rollback();
    } catch (const DbError &) {
        // the connection is gone with its transaction
    }
    if (m_log)
        m_log->add(QStringLiteral("Long transaction rolled back: ") + reason);
}

void LongTransaction::end()
{
    m_open = false;
    m_idle->stop();
}
