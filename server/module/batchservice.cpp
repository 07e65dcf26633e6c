/*
 * Serves the batch and long-transaction requests of one module instance. batch picks the database
 * from the steps, opens it through m_databases and runs the steps with a BatchRunner inside a
 * nested transaction. transaction drives the single LongTransaction held in m_long through Begin,
 * Chunk, Commit and Rollback.
 */
#include "batchservice.h"

#include "batchrunner.h"
#include "commandwatch.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "longtransaction.h"
#include "nestedtransaction.h"
#include "statementlog.h"

BatchService::BatchService(Databases databases, const CommandWatch *watch, StatementLog *log, int idleTimeoutMs)
    : m_databases(std::move(databases))
    , m_watch(watch)
    , m_log(log)
    , m_idleTimeoutMs(idleTimeoutMs)
{
}

BatchService::~BatchService() = default;

bool BatchService::inLongTransaction() const
{
    return m_long && m_long->isOpen();
}

BatchResult BatchService::batch(const BatchRequest &r)
{
    const ProviderDatabase which = BatchRunner::databaseOf(r.steps);
    JetDatabase &db = m_databases(which);
    // the system database has no command watch
    BatchRunner runner(db, which == ProviderDatabase::Account ? m_watch : nullptr);
    NestedTransaction transaction(db.engine(), QStringLiteral("batch"));
    const BatchResult result = runner.run(r.steps, false);
    if (!result.applied) {
        transaction.rollback();
        // The entries the runner held are dropped along with the rolled-back batch. Only the
        // summary line is logged, and only for the account set.
        if (m_log && which == ProviderDatabase::Account)
            m_log->add(QStringLiteral("Batch rolled back at ") + BatchRunner::describe(result.failure, r.steps.size()));
        return result;
    }
    transaction.commit();
    // Entries are logged only after the commit, so the log never shows statements that were
    // undone.
    if (m_log)
        m_log->addAll(runner.takeLogEntries());
    return result;
}

BatchResult BatchService::transaction(const TransactionRequest &r)
{
    BatchResult done;
    done.applied = true;
    switch (r.action) {
    case TransactionRequest::Action::Begin:
        if (inLongTransaction())
            throw DbError(QStringLiteral("A long transaction is open already on this connection"));
        // A finished transaction still kept for its reason is destroyed before the new one is
        // made.
        m_long.reset();
        m_long = std::make_unique<LongTransaction>(m_databases(ProviderDatabase::Account), *m_watch, m_log,
                                                   r.skipRefused, m_idleTimeoutMs);
        return done;
    case TransactionRequest::Action::Chunk:
        if (!m_long)
            throw DbError(QStringLiteral("No long transaction is open"));
        // Only presence is checked here, so a transaction that has ended but is still kept also
        // reaches chunk.
        return m_long->chunk(r.steps);
    case TransactionRequest::Action::Commit:
        if (!m_long)
            throw DbError(QStringLiteral("No long transaction is open"));
        m_long->commit();
        m_long.reset();
        return done;
    case TransactionRequest::Action::Rollback:
        // rolling back what is over already does no harm
        if (m_long)
            m_long->rollback(QStringLiteral("the client rolled it back"));
        m_long.reset();
        return done;
    }
    throw DbError(QStringLiteral("Unknown transaction action"));
}
