#pragma once
// Batches, long-transaction requests and their answers straight between CBOR streams and the protocol's structs
// (see MessageFrame): a batch may carry a change set of thousands of rows, a chunk a thousand statements. The
// structs' toCbor/fromCbor go through the same code.
#include "batchprotocol.h"

class QCborStreamReader;
class QCborStreamWriter;

namespace BatchStream {
void write(QCborStreamWriter &out, const BatchStep &step);
BatchStep readStep(QCborStreamReader &reader);
void write(QCborStreamWriter &out, const StepResult &result);
StepResult readStepResult(QCborStreamReader &reader);
void write(QCborStreamWriter &out, const StepFailure &failure);
StepFailure readStepFailure(QCborStreamReader &reader);

void writeEntries(QCborStreamWriter &out, const BatchRequest &request);
void writeEntries(QCborStreamWriter &out, const TransactionRequest &request);
void writeEntries(QCborStreamWriter &out, const BatchResult &result);

// Whole messages (a frame's body); with head, an answer's envelope (see MessageFrame::read).
QByteArray requestFrame(qint64 id, const BatchRequest &request);
BatchRequest readBatchRequest(QByteArrayView body);
QByteArray requestFrame(qint64 id, const TransactionRequest &request);
TransactionRequest readTransactionRequest(QByteArrayView body);
QByteArray answerFrame(qint64 id, const BatchResult &result);
BatchResult readResult(QByteArrayView body, ResponseHead *head);
}
