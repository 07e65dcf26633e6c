#pragma once
// A dataset's side of the server: the connection, the provider it reads with its command text, and the cursor of
// the records the server holds and has not sent yet. Every failure of the server arrives as RemoteError.
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>

class RemoteConnection;
class RowSink;
struct ApplyRequest;
struct ApplyResult;
struct Change;
struct CallResult;
struct OpenResult;

class DatasetLink {
public:
    DatasetLink(RemoteConnection *connection, const QString &provider);

    RemoteConnection *connection() const { return m_connection; }
    void setConnection(RemoteConnection *connection) { m_connection = connection; }
    const QString &provider() const { return m_provider; }
    void setProvider(const QString &name) { m_provider = name; }
    const QString &commandText() const { return m_commandText; }
    void setCommandText(const QString &sql) { m_commandText = sql; }

    bool hasMore() const { return m_cursor != 0; }
    // The provider's query or the command text, its first packetRecords records included; the cursor stays while
    // records remain. fetchOn: more are fetched at once, and the server reads them while these are stored.
    // Throws DatasetError without a connection or a provider name.
    OpenResult open(int packetRecords, bool fetchOn = false);
    // The next records, at most count; into sink when given and the answer has the usual form (see RowSink), the
    // list then empty. The cursor ends with the last one, and with an error, since the server drops it then.
    QVector<QVariantList> fetch(int count, RowSink *sink = nullptr);
    // The server forgets a cursor not read to its end; a lost connection has taken it already.
    void closeCursor();

    int execute();
    CallResult call(const QString &method, const QVariantList &args);
    ApplyResult apply(const ApplyRequest &request);
    // The changes of this provider's records, for apply or for a batch.
    ApplyRequest applyRequest(const QStringList &fields, const QVector<Change> &changes, int maxErrors) const;

private:
    void requireConnection() const;

    RemoteConnection *m_connection;
    QString m_provider;
    QString m_commandText;
    qint64 m_cursor = 0;
};
