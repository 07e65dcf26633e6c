#pragma once
// One operation on a bill (save, delete, audit, unaudit) as one batch: all of it is stored or nothing. Each step
// is added under the part of the bill it concerns, so that a failure can be told as the clerk knows it (the lines,
// the header, another clerk's change). Also draws bill numbers by compare-and-set, so that two clerks never get
// the same number.
#include "batchprotocol.h"

#include <QList>
#include <QString>

#include <optional>

class ClientDataset;
class RemoteConnection;

class BillBatch {
public:
    enum class Part { Guard, Counter, Lines, Header, Statement };
    struct Failure {
        Part part = Part::Statement;
        // A counter another clerk moved since it was read: draw again and send again.
        bool counterMoved = false;
        QString message;
    };

    BillBatch(RemoteConnection &connection, QString headerTable);

    // The bill is changed only while its stored audit level is the one it was loaded with (and it still exists).
    BillBatch &guard(qint64 id, int storedFlag);
    BillBatch &counter(const BatchStep &step);
    BillBatch &statement(const QString &sql, qint64 expectedRows = -1);
    BillBatch &lines(ClientDataset &dataset);
    BillBatch &header(ClientDataset &dataset);
    // Nothing when committed; every dataset keeps its pending changes otherwise. Nothing is shown.
    std::optional<Failure> send();

    // The next number for the key, its counter advanced through its own batch: a counter moved by someone else
    // since it was read is read again. Throws std::runtime_error when that keeps failing or the server refuses.
    static QString drawNumber(RemoteConnection &connection, const QString &prefix, const QString &dateText,
                              const QString &billKey);
    // The counter as stored now; nothing when the month has no row yet.
    static std::optional<qint64> readCounter(RemoteConnection &connection, const QString &counterKey);

private:
    BillBatch &changes(ClientDataset &dataset, Part part);

    RemoteConnection &m_connection;
    QString m_headerTable;
    QVector<BatchStep> m_steps;
    QList<Part> m_parts;
    QList<ClientDataset *> m_datasets;
};
