/*
 * Client side of a server long transaction, carried over RemoteConnection::transaction: the
 * constructor sends Begin, send sends Chunk steps, and commit or rollback end it, while runBatch
 * sends a one-off batch through RemoteConnection::batch instead. m_open records whether the client
 * still counts the transaction as running. request clears it on any RemoteError, send on an
 * unapplied chunk, and commit and rollback once the server has answered.
 */
#include "remotetransaction.h"

#include "remoteconnection.h"

BatchResult RemoteTransaction::runBatch(RemoteConnection &connection, const QVector<BatchStep> &steps)
{
    return connection.batch(BatchRequest{steps});
}

RemoteTransaction::RemoteTransaction(RemoteConnection &connection, bool skipRefused) : m_connection(connection)
{
    TransactionRequest begin;
    begin.action = TransactionRequest::Action::Begin;
    begin.skipRefused = skipRefused;
    m_connection.transaction(begin);
    // Set only after Begin has answered; a refused Begin throws first.
    m_open = true;
}

RemoteTransaction::~RemoteTransaction()
{
    if (!m_open || !m_connection.isConnected())
        return;
    try {
        rollback();
    } catch (const RemoteError &) {
    }
}

BatchResult RemoteTransaction::request(const TransactionRequest &request)
{
    try {
        return m_connection.transaction(request);
    } catch (const RemoteError &) {
        // refused (the server ended it meanwhile) or lost with the connection: over either way
        m_open = false;
        throw;
    }
}

BatchResult RemoteTransaction::send(const QVector<BatchStep> &steps)
{
    TransactionRequest chunk;
    chunk.action = TransactionRequest::Action::Chunk;
    chunk.steps = steps;
    const BatchResult result = request(chunk);
    if (!result.applied)
        m_open = false;
    return result;
}

void RemoteTransaction::commit()
{
    TransactionRequest commit;
    commit.action = TransactionRequest::Action::Commit;
    request(commit);
    m_open = false;
}

void RemoteTransaction::rollback()
{
    TransactionRequest rollback;
    rollback.action = TransactionRequest::Action::Rollback;
    request(rollback);
    m_open = false;
}
