#pragma once
// Change sets and their answers straight between CBOR streams and the protocol's structs (see MessageFrame); the
// structs' toCbor/fromCbor go through the same code, so a map and a stream are read alike.
#include "protocol.h"

class CborByteWriter;
class MapReader;
class QCborStreamReader;
class QCborStreamWriter;

namespace ChangeSetStream {
void write(CborByteWriter &out, const Change &change);
// Value lists are checked against the fields with checkCounts once those are known.
Change readChange(QCborStreamReader &reader);
void checkCounts(const Change &change, qsizetype fieldCount);

void write(CborByteWriter &out, const ChangeResult &result);
ChangeResult readChangeResult(QCborStreamReader &reader);
// An array of results, as the value of an entry of a map of unknown length (the stream writer counts the items of
// no such container, and the results are encoded without it).
void write(QCborStreamWriter &out, const QVector<ChangeResult> &results);
QVector<ChangeResult> readChangeResults(MapReader &map);

// The entries of an apply request, also those of a batch's change-set step: in a map of unknown length.
void writeEntries(QCborStreamWriter &out, const ApplyRequest &request);
// An apply request read entry by entry: read() takes the entries that are the request's, finish() checks that
// every required one came and the value lists fit the fields.
class ApplyReader {
public:
    bool read(MapReader &map);
    ApplyRequest finish();
    // What came so far, unchecked: a statement step shares the keys "provider" and "sql".
    const ApplyRequest &entries() const { return m_request; }
    bool hasSql() const { return m_sql; }

private:
    ApplyRequest m_request;
    bool m_provider = false, m_sql = false, m_maxErrors = false, m_fields = false, m_changes = false;
};

void writeEntries(QCborStreamWriter &out, const ApplyResult &result);

// Whole messages (a frame's body); with head, an answer's envelope (see MessageFrame::read).
QByteArray requestFrame(qint64 id, const ApplyRequest &request);
ApplyRequest readRequest(QByteArrayView body);
QByteArray answerFrame(qint64 id, const ApplyResult &result);
ApplyResult readResult(QByteArrayView body, ResponseHead *head);
}
