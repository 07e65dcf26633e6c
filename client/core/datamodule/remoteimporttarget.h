#pragma once
// The restore's statements sent to the account set in one long transaction that skips refused statements: the
// server keeps each statement in a savepoint, reports the refused ones, and rolls everything back when the
// connection breaks, the transaction idles too long or the server stops.
#include "remotetransaction.h"
#include "sqltextimport.h"

class RemoteImportTarget : public SqlTextImport::Target {
public:
    // Begins the transaction; throws RemoteError when the server refuses (one is open on this connection).
    explicit RemoteImportTarget(RemoteConnection &connection)
        : m_transaction(connection, true)
    {
    }

    QList<Refusal> run(const QStringList &statements) override;
    void commit() override;
    void rollback() override;

private:
    RemoteTransaction m_transaction;
};
