/*
 * Carries out a batch's steps on one Jet connection. run walks the steps in order and dispatches
 * each through runStep to one of three handlers: apply (a change set resolved by ChangeResolver),
 * execute (one statement) or advanceCounter (a compare-and-set on MaxBillNo). Statements pass
 * through admit to the command watch first, and their entries collect in m_held until
 * takeLogEntries. Refusals come back as StepFailure records, either thrown out of a step or listed
 * by apply per change. run then uses skipRefused to decide whether to stop or go on.
 */
#include "batchrunner.h"

#include "changeresolver.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "nestedtransaction.h"
#include "providerlookup.h"
#include "sqltext.h"

#include <algorithm>
#include <utility>

namespace {
const QString StatementProvider = QStringLiteral("pTmp");

QString providerOf(const BatchStep &step)
{
    // Statements without a provider and counter steps both resolve to pTmp, which places them in
    // the account set as far as databaseOf is concerned.
    switch (step.kind) {
    case BatchStep::Kind::Apply:
        return step.changes.provider;
    case BatchStep::Kind::Execute:
        return step.provider.isEmpty() ? StatementProvider : step.provider;
    case BatchStep::Kind::Counter:
        break;
    }
    return StatementProvider; // the counters live in the account set
}

QString messageOf(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->message();
    return QString::fromUtf8(e.what());
}

QString rows(qint64 count)
{
    return count == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(count);
}
}

BatchRunner::BatchRunner(JetDatabase &db, const CommandWatch *watch)
    : m_db(db)
{
    // The runner keeps its own watch, made by holding with m_held, so the entries of the
    // statements it admits collect there.
    if (watch)
        m_watch = watch->holding(&m_held);
}

ProviderDatabase BatchRunner::databaseOf(const QVector<BatchStep> &steps)
{
    std::optional<ProviderDatabase> database;
    // Example: an account-set step followed by a step whose provider lives in the other database
    // throws and names step 2. An empty step list yields Account.
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const ProviderDef &provider = ProviderLookup::require(providerOf(steps.at(i)));
        if (database && *database != provider.database)
            throw DbError(QStringLiteral("A batch works on one database: step %1 (%2) names the other one")
                              .arg(i + 1)
                              .arg(provider.name));
        database = provider.database;
    }
    return database.value_or(ProviderDatabase::Account);
}

QString BatchRunner::describe(const StepFailure &failure, qsizetype steps)
{
    QString text =
        QStringLiteral("step %1 of %2 (%3").arg(failure.step + 1).arg(steps).arg(BatchStep::kindName(failure.kind));
    // change is -1 for a whole-step failure; change index 0 prints as change 1.
    if (failure.change >= 0)
        text += QStringLiteral(", change %1").arg(failure.change + 1);
    return text + QStringLiteral("): ") + failure.message;
}

QStringList BatchRunner::takeLogEntries()
{
    return std::exchange(m_held, QStringList());
}

BatchResult BatchRunner::run(const QVector<BatchStep> &steps, bool skipRefused)
{
    BatchResult result;
    result.steps.reserve(steps.size());
    for (int i = 0; i < int(steps.size()); ++i) {
        const BatchStep &step = steps.at(i);
        QVector<StepFailure> refused;
        try {
            if (skipRefused) {
                // The savepoint is committed only when runStep returns. A change refused inside
                // apply still returns normally, so the step's successful work is kept while the
                // refusals are reported.
                NestedTransaction savepoint(m_db.engine(), QStringLiteral("step"));
                result.steps << runStep(step, i, true, &refused);
                savepoint.commit();
            } else {
                result.steps << runStep(step, i, false, &refused);
            }
        } catch (const std::exception &e) {
            refused = {StepFailure{i, step.kind, -1, messageOf(e)}};
            // An empty result keeps result.steps aligned with the step indexes.
            result.steps << StepResult();
        }
        if (refused.isEmpty())
            continue;
        // Without skipRefused the partial results are dropped and applied stays false, leaving the
        // rollback to the caller.
        if (!skipRefused) {
            result.steps.clear();
            result.failure = refused.first();
            return result;
        }
        result.skipped += refused;
    }
    // applied is true even when some steps were skipped; skipped lists those.
    result.applied = true;
    return result;
}

StepResult BatchRunner::runStep(const BatchStep &step, int index, bool skipRefused, QVector<StepFailure> *refused)
{
    switch (step.kind) {
    case BatchStep::Kind::Apply:
        return apply(step, index, skipRefused, refused);
    case BatchStep::Kind::Execute:
        return StepResult{execute(step), {}};
    case BatchStep::Kind::Counter:
        return StepResult{advanceCounter(step), {}};
    }
    throw DbError(QStringLiteral("Unknown step"));
}

void BatchRunner::admit(const QString &statement)
{
    if (m_watch)
        m_watch->admit(statement);
}

int BatchRunner::execute(const BatchStep &step)
{
    if (step.sql.trimmed().isEmpty())
        throw DbError(QStringLiteral("No SQL statement to execute"));
    admit(step.sql);
    const int changed = m_db.execute(step.sql);
    // A negative expectedRows turns the check off. Example: expectedRows 1 with 0 rows changed
    // throws "expected 1 row, changed 0".
    if (step.expectedRows >= 0 && changed != step.expectedRows)
        throw DbError(QStringLiteral("expected %1, changed %2").arg(rows(step.expectedRows)).arg(changed));
    return changed;
}

// Compare and set: the counter moves on from the value read when the number was drawn, or not at all, so that a
// number another clerk drew meanwhile is never issued twice.
int BatchRunner::advanceCounter(const BatchStep &step)
{
    if (step.counterName.trimmed().isEmpty())
        throw DbError(QStringLiteral("A counter step needs the counter's name"));
    const QString name = SqlText::quoted(step.counterName);
    const QString taken =
        QStringLiteral("单号计数器%1已被他人更新，请重新取号 (the counter moved on since it was read)")
            .arg(step.counterName);
    QString sql;
    // With no value read, the counter row is created holding 2. Example: a read of 7 gives "set
    // MaxNo = 8 where ... MaxNo = 7", and a read of 0 gives 2; the max keeps the new value at 2 or
    // more.
    if (!step.counterRead) {
        sql = QStringLiteral("insert into MaxBillNo (TableName, MaxNo) values (%1, 2)").arg(name);
    } else {
        const qint64 read = *step.counterRead;
        sql = QStringLiteral("update MaxBillNo set MaxNo = %1 where TableName = %2 and MaxNo = %3")
                  .arg(std::max<qint64>(read, 1) + 1)
                  .arg(name)
                  .arg(read);
    }
    admit(sql);
    int changed = 0;
    try {
        changed = m_db.execute(sql);
    } catch (const DbError &e) {
        // Engine errors carry the same message as a lost race, followed by the engine's own text.
        throw DbError(taken + QStringLiteral(": ") + e.message());
    }
    // Zero rows changed means MaxNo no longer holds the value that was read.
    if (changed != 1)
        throw DbError(taken);
    return changed;
}

StepResult BatchRunner::apply(const BatchStep &step, int index, bool skipRefused, QVector<StepFailure> *refused)
{
    const ProviderDef &provider = ProviderLookup::require(step.changes.provider);
    // The step's changes are copied so that maxErrors can be set without touching the caller's
    // step.
    ApplyRequest request = step.changes;
    request.maxErrors = skipRefused ? -1 : 0;
    ChangeResolver resolver(m_db, m_watch ? &*m_watch : nullptr);
    const ApplyResult applied = resolver.apply(provider, ProviderLookup::selectOf(provider, request.sql), request);
    StepResult result;
    result.results = applied.results;
    // Each refused change becomes a StepFailure carrying its index c, while the successful ones
    // are counted in changed.
    for (int c = 0; c < int(applied.results.size()); ++c) {
        const ChangeResult &one = applied.results.at(c);
        if (one.ok)
            ++result.changed;
        else
            refused->append(StepFailure{index, step.kind, c, one.error});
    }
    return result;
}
