#pragma once
// The client's side of batches and long transactions. A batch is one request whose steps the server runs in one
// transaction; a long transaction spans requests of one connection and is rolled back by the server when the
// connection ends, when it stays idle too long, when a chunk fails without skipping, or when the server stops.
#include "batchprotocol.h"

class RemoteConnection;

class RemoteTransaction {
public:
    // Runs the steps as one batch, all or nothing; a refused step comes back as the result's failure.
    // Throws RemoteError when the request itself fails (no account set, lost connection, …).
    static BatchResult runBatch(RemoteConnection &connection, const QVector<BatchStep> &steps);

    // Begins a long transaction; throws RemoteError when the server refuses (one is open already).
    explicit RemoteTransaction(RemoteConnection &connection, bool skipRefused = false);
    // Rolls back unless committed or over; errors are dropped, since the server rolls back on its own anyway.
    ~RemoteTransaction();
    RemoteTransaction(const RemoteTransaction &) = delete;
    RemoteTransaction &operator=(const RemoteTransaction &) = delete;

    // One chunk. When it fails (not applied), the server has rolled the whole transaction back and it is over.
    BatchResult send(const QVector<BatchStep> &steps);
    void commit();
    void rollback();
    // Begun and neither committed, rolled back nor ended by a failed chunk.
    bool isOpen() const { return m_open; }

private:
    BatchResult request(const TransactionRequest &request);

    RemoteConnection &m_connection;
    bool m_open = false;
};
