/*
 * Collects the batch in three parallel lists kept the same length: the step, the dataset it came
 * from (or null), and the refusal text. send passes them in one RemoteTransaction::runBatch call.
 * On success each dataset step's results go back to its dataset; on failure, report decides what
 * the clerk sees.
 */
#include "clientbatch.h"

#include "clientdataset.h"
#include "dataseterror.h"
#include "datasetfailure.h"
#include "remotetransaction.h"
#include "uiservice.h"

ClientBatch &ClientBatch::changes(ClientDataset &dataset)
{
    if (dataset.connection() != &m_connection)
        throw DatasetError(QStringLiteral("%1: a batch goes through one connection").arg(dataset.objectName()));
    // Each dataset gives at most one step to a batch.
    if (m_datasetOfStep.contains(&dataset))
        throw DatasetError(QStringLiteral("%1: its changes are in the batch already").arg(dataset.objectName()));
    const ApplyRequest request = dataset.prepareApply(0);
    // A dataset without pending changes adds nothing and is not recorded, so the three lists stay
    // aligned.
    if (request.changes.isEmpty())
        return *this;
    m_steps << BatchStep::apply(request);
    m_datasetOfStep << &dataset;
    m_refusals << QString();
    return *this;
}

ClientBatch &ClientBatch::statement(const QString &sql, qint64 expectedRows)
{
    return step(BatchStep::execute(sql, expectedRows));
}

ClientBatch &ClientBatch::step(const BatchStep &step, const QString &refusal)
{
    m_steps << step;
    m_datasetOfStep << nullptr;
    m_refusals << refusal;
    return *this;
}

ClientBatch &ClientBatch::quiet(bool quiet)
{
    m_quiet = quiet;
    return *this;
}

std::optional<StepFailure> ClientBatch::send()
{
    if (m_steps.isEmpty())
        return std::nullopt;
    BatchResult result;
    try {
        result = RemoteTransaction::runBatch(m_connection, m_steps);
    } catch (...) {
        // whether a batch whose answer was lost committed is unknown: the changes stay, so nothing is dropped
        StepFailure failure{-1, BatchStep::Kind::Execute, -1, DatasetFailure::message()};
        report(failure);
        return failure;
    }
    // Results are matched to steps by index, so a count that differs is treated as a failure
    // before any dataset is touched.
    if (result.applied && result.steps.size() != m_steps.size()) {
        const QString message = QStringLiteral("The server answered a batch of %1 steps with %2 results")
                                    .arg(m_steps.size())
                                    .arg(result.steps.size());
        StepFailure failure{-1, BatchStep::Kind::Execute, -1, message};
        report(failure);
        return failure;
    }
    if (!result.applied) {
        report(result.failure);
        return result.failure;
    }
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        if (ClientDataset *dataset = m_datasetOfStep.at(i))
            dataset->takeApplyResult(m_steps.at(i).changes, ApplyResult{result.steps.at(i).results, 0, true});
    }
    return std::nullopt;
}

void ClientBatch::report(const StepFailure &failure)
{
    if (m_quiet)
        return;
    // A step index outside the lists, such as -1, counts as belonging to no step.
    const bool ofStep = failure.step >= 0 && failure.step < m_datasetOfStep.size();
    ClientDataset *dataset = ofStep ? m_datasetOfStep.at(failure.step) : nullptr;
    // A refusal text set for the step takes the place of the server's message.
    if (ofStep && !m_refusals.at(failure.step).isEmpty()) {
        UiService::current().warning(m_refusals.at(failure.step));
        return;
    }
    if (!dataset || failure.change < 0) {
        UiService::current().error(failure.message);
        return;
    }
    // the refused change goes the way a refused change of applyUpdates goes; the ones before it were not kept either
    const ApplyRequest &sent = m_steps.at(failure.step).changes;
    ApplyResult refused;
    // A failure at change 2 gives the results {}, {} and then the refused one. The earlier changes
    // get default results, later changes get none, and only the refused one carries the message.
    for (int c = 0; c < sent.changes.size() && c <= failure.change; ++c)
        refused.results << (c == failure.change ? ChangeResult{false, failure.message, {}} : ChangeResult{});
    refused.errorCount = 1;
    dataset->takeApplyResult(sent, refused);
}
