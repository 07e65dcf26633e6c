#pragma once
// The pending changes of several datasets and further steps (statements, counter advances) sent as one batch, all
// or nothing. When it commits, every dataset takes the rows the server wrote and its change log empties; when it
// does not, every pending change stays where it was, and unless asked to keep quiet the clerk is told why: a change
// the server refused through its dataset's reconcile handler (the data module's is the update-error dialog), any
// other failure through the UI service.
#include "batchprotocol.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class ClientDataset;
class RemoteConnection;

class ClientBatch {
public:
    explicit ClientBatch(RemoteConnection &connection)
        : m_connection(connection)
    {
    }

    // A change-set step of the dataset's pending changes (posting an edited record); nothing when it has none.
    // Throws DatasetError for a dataset on another connection.
    ClientBatch &changes(ClientDataset &dataset);
    ClientBatch &statement(const QString &sql, qint64 expectedRows = -1);
    // refusal: what the clerk reads when the server refuses this step (empty: the server's message).
    ClientBatch &step(const BatchStep &step, const QString &refusal = QString());
    // The failure is returned only, not shown.
    ClientBatch &quiet(bool quiet = true);

    // Nothing when the batch committed, else the failing step (index from 0 among the steps sent, with its kind
    // and message). A request that could not run at all (lost connection, no account set) fails with step -1.
    // Nothing to send is nothing to fail.
    std::optional<StepFailure> send();

private:
    void report(const StepFailure &failure);

    RemoteConnection &m_connection;
    QVector<BatchStep> m_steps;
    QList<ClientDataset *> m_datasetOfStep; // null for steps of no dataset
    QStringList m_refusals;
    bool m_quiet = false;
};
