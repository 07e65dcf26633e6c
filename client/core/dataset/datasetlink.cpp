/*
 * Carries one dataset's provider name and command text to the remote connection and tracks the
 * server cursor that packets are fetched through. A cursor of 0 means nothing is left to fetch.
 * fetch and closeCursor clear it whenever a fetch fails or ends and before closing, so a cursor is
 * never used again after that.
 */
#include "datasetlink.h"

#include "dataseterror.h"
#include "protocol.h"
#include "remoteconnection.h"

DatasetLink::DatasetLink(RemoteConnection *connection, const QString &provider)
    : m_connection(connection)
    , m_provider(provider)
{
}

void DatasetLink::requireConnection() const
{
    if (!m_connection)
        throw DatasetError(QStringLiteral("%1: no connection to the server").arg(m_provider));
}

OpenResult DatasetLink::open(int packetRecords, bool fetchOn)
{
    requireConnection();
    if (m_provider.isEmpty())
        throw DatasetError(QStringLiteral("Missing provider name"));
    OpenResult result = m_connection->open(m_provider, m_commandText, packetRecords, fetchOn);
    // A result already at its end needs no cursor, so later fetches return empty at once.
    m_cursor = result.eof ? 0 : result.cursor;
    return result;
}

QVector<QVariantList> DatasetLink::fetch(int count, RowSink *sink)
{
    if (!m_cursor)
        return {};
    FetchResult result;
    try {
        result = m_connection->fetch(m_cursor, count, sink);
    } catch (...) {
        // A failed fetch drops the cursor, so later fetches return nothing rather than reuse it.
        m_cursor = 0;
        throw;
    }
    if (result.eof)
        m_cursor = 0;
    return std::move(result.rows);
}

void DatasetLink::closeCursor()
{
    const qint64 cursor = m_cursor;
    // Cleared before closing, so that a failed close still leaves no cursor behind; only a
    // RemoteError is swallowed, any other exception passes on.
    m_cursor = 0;
    if (!cursor || !m_connection)
        return;
    try {
        m_connection->close(cursor);
    } catch (const RemoteError &) {
        // gone with the connection
    }
}

int DatasetLink::execute()
{
    requireConnection();
    return m_connection->execute(m_provider, m_commandText);
}

CallResult DatasetLink::call(const QString &method, const QVariantList &args)
{
    if (!m_connection)
        throw DatasetError(QStringLiteral("No connection to the server"));
    return m_connection->call(method, args);
}

ApplyResult DatasetLink::apply(const ApplyRequest &request)
{
    requireConnection();
    return m_connection->apply(request);
}

ApplyRequest DatasetLink::applyRequest(const QStringList &fields, const QVector<Change> &changes, int maxErrors) const
{
    ApplyRequest request;
    request.provider = m_provider;
    request.sql = m_commandText;
    request.maxErrors = maxErrors;
    request.fields = fields;
    request.changes = changes;
    return request;
}
