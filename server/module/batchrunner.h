#pragma once
// Runs the steps of a batch, or of one chunk of a long transaction, inside the transaction its caller holds:
// change sets through ChangeResolver, statements and counter advances through the command watch. The log entries
// are held for the caller, who writes them once its transaction has committed.
#include "batchprotocol.h"
#include "commandwatch.h"
#include "providerdef.h"

#include <QStringList>

class JetDatabase;

class BatchRunner {
public:
    // watch: null for the system database, which has no command watch.
    BatchRunner(JetDatabase &db, const CommandWatch *watch);

    // skipRefused: every step runs in a savepoint; a refused statement, change or set is rolled back to it,
    // reported in skipped and the run goes on. Otherwise the first refusal ends the run with applied false and
    // the failure; the caller then rolls its transaction back (the engine's may be unusable until then).
    BatchResult run(const QVector<BatchStep> &steps, bool skipRefused);
    // The entries of every statement passed to the watch so far, in order; the runner forgets them.
    QStringList takeLogEntries();

    // The database the steps work on (the account set when none names a provider); DbError when they name
    // providers of both databases, since one transaction cannot span two.
    static ProviderDatabase databaseOf(const QVector<BatchStep> &steps);
    // "step 3 of 5 (execute): message", for the log line of a rolled-back batch.
    static QString describe(const StepFailure &failure, qsizetype steps);

private:
    StepResult runStep(const BatchStep &step, int index, bool skipRefused, QVector<StepFailure> *refused);
    int execute(const BatchStep &step);
    int advanceCounter(const BatchStep &step);
    StepResult apply(const BatchStep &step, int index, bool skipRefused, QVector<StepFailure> *refused);
    void admit(const QString &statement);

    JetDatabase &m_db;
    QStringList m_held;
    std::optional<CommandWatch> m_watch;
};
