/*
 * Sends each chunk of import statements over the held transaction as one batch. It turns skipped
 * steps into refusals at their batch index, and raises a DatasetError when the batch is not
 * applied at all.
 */
#include "remoteimporttarget.h"

#include "dataseterror.h"

QList<SqlTextImport::Target::Refusal> RemoteImportTarget::run(const QStringList &statements)
{
    QVector<BatchStep> steps;
    steps.reserve(statements.size());
    for (const QString &statement : statements)
        steps << BatchStep::execute(statement);
    const BatchResult result = m_transaction.send(steps);
    if (!result.applied)
        throw DatasetError(result.failure.message);
    QList<Refusal> refused;
    for (const StepFailure &skipped : result.skipped)
        refused << Refusal{skipped.step, skipped.message};
    return refused;
}

void RemoteImportTarget::commit()
{
    m_transaction.commit();
}

void RemoteImportTarget::rollback()
{
    // Rollback is skipped when the transaction is already closed, so calling it after a failed
    // commit or a second time does nothing.
    if (m_transaction.isOpen())
        m_transaction.rollback();
}
