#pragma once
// The batch and long-transaction requests of one module instance. A batch runs in one transaction of its own
// (a savepoint inside the long transaction when one is open): its statements reach the log only when it commits,
// and a rolled-back batch logs one line saying so. The long transaction belongs to the instance: one at a time, on
// the account set, rolled back when the instance goes.
#include "batchprotocol.h"
#include "providerdef.h"

#include <functional>
#include <memory>

class CommandWatch;
class JetDatabase;
class LongTransaction;
class StatementLog;

class BatchService {
public:
    // The instance's connection to a database, opened on first use; throws DbError when it cannot be.
    using Databases = std::function<JetDatabase &(ProviderDatabase)>;

    BatchService(Databases databases, const CommandWatch *watch, StatementLog *log, int idleTimeoutMs);
    ~BatchService();

    // DbError for a request that cannot run at all.
    BatchResult batch(const BatchRequest &request);
    BatchResult transaction(const TransactionRequest &request);
    bool inLongTransaction() const;

private:
    Databases m_databases;
    const CommandWatch *m_watch;
    StatementLog *m_log;
    int m_idleTimeoutMs;
    std::unique_ptr<LongTransaction> m_long; // kept once over, to tell why
};
