#pragma once
// A record as the dataset keeps it and where it stands in the change log. Private to the dataset's own classes:
// windows reach records through ClientDataset and DatasetRecord.
#include <QByteArray>
#include <QtGlobal>

// Discarded: an insertion given up or a deletion the server applied. The record stays, out of every view, so
// that the indices of the others hold.
enum class RecordStatus : quint8 { Unmodified, Modified, Inserted, Deleted, Discarded };

struct StoredRecord {
    QByteArray values; // packed, calculated fields included
    quint32 id = 0;
    RecordStatus status = RecordStatus::Unmodified;
};
