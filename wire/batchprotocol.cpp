/*
 * Gives the batch and long-transaction message types their CBOR map form without encoding anything
 * here: every conversion goes through the stream code in BatchStream, so the map and the wire
 * stream come from one encoder. Single items (steps, step results, failures) are written to bytes
 * by a stream writer and parsed back into a map. They are read by re-encoding the value and
 * handing it to the matching BatchStream reader. Whole messages go through MessageFrame, which
 * turns the entries writeEntries emits into a map, and a map back into the body bytes the
 * BatchStream message readers parse.
 */
#include "batchprotocol.h"

#include "batchstream.h"
#include "messageframe.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>

namespace {
// One item written by the stream code, as a map.
template <typename Item>
QCborMap mapOf(const Item &item)
{
    // The writer emits one complete map into these bytes; toMap yields an empty map if what was
    // written is not a map.
    QByteArray bytes;
    QCborStreamWriter out(&bytes);
    BatchStream::write(out, item);
    return QCborValue::fromCbor(bytes).toMap();
}
}

// ---- steps ----

BatchStep BatchStep::apply(const ApplyRequest &changes)
{
    BatchStep step;
    step.kind = Kind::Apply;
    step.changes = changes;
    return step;
}

BatchStep BatchStep::execute(const QString &sql, qint64 expectedRows, const QString &provider)
{
    BatchStep step;
    step.kind = Kind::Execute;
    step.sql = sql;
    step.expectedRows = expectedRows;
    step.provider = provider;
    return step;
}

BatchStep BatchStep::counter(const QString &name, std::optional<qint64> read)
{
    BatchStep step;
    step.kind = Kind::Counter;
    step.counterName = name;
    step.counterRead = read;
    return step;
}

// The return after the switch is reached only for a value outside the enum, and gives a null
// string.
QString BatchStep::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Apply: return QStringLiteral("apply");
    case Kind::Execute: return QStringLiteral("execute");
    case Kind::Counter: return QStringLiteral("counter");
    }
    return QString();
}

// ---- as maps: read and written by the stream code (BatchStream) ----

QCborMap BatchStep::toCbor() const
{
    return mapOf(*this);
}

BatchStep BatchStep::fromCbor(const QCborValue &value)
{
    // The parsed value is encoded back to bytes so that the one stream reader serves both the map
    // and the wire form.
    const QByteArray bytes = value.toCbor();
    QCborStreamReader reader(bytes);
    return BatchStream::readStep(reader);
}

QCborMap BatchRequest::toCbor() const
{
    // writeEntries is the same writer requestFrame uses, so the map holds exactly the keys of the
    // wire message.
    return MessageFrame::map([this](QCborStreamWriter &out) { BatchStream::writeEntries(out, *this); });
}

BatchRequest BatchRequest::fromCbor(const QCborMap &message)
{
    return BatchStream::readBatchRequest(MessageFrame::bytes(message));
}

QCborMap StepResult::toCbor() const
{
    return mapOf(*this);
}

StepResult StepResult::fromCbor(const QCborValue &value)
{
    const QByteArray bytes = value.toCbor();
    QCborStreamReader reader(bytes);
    return BatchStream::readStepResult(reader);
}

QCborMap StepFailure::toCbor() const
{
    return mapOf(*this);
}

StepFailure StepFailure::fromCbor(const QCborValue &value)
{
    const QByteArray bytes = value.toCbor();
    QCborStreamReader reader(bytes);
    return BatchStream::readStepFailure(reader);
}

QCborMap BatchResult::toCbor() const
{
    return MessageFrame::map([this](QCborStreamWriter &out) { BatchStream::writeEntries(out, *this); });
}

BatchResult BatchResult::fromCbor(const QCborMap &message)
{
    // No response head is asked for; if MessageFrame::read reports the body as not ok, readResult
    // yields a default BatchResult, which is not applied and has no steps.
    return BatchStream::readResult(MessageFrame::bytes(message), nullptr);
}

QCborMap TransactionRequest::toCbor() const
{
    return MessageFrame::map([this](QCborStreamWriter &out) { BatchStream::writeEntries(out, *this); });
}

TransactionRequest TransactionRequest::fromCbor(const QCborMap &message)
{
    return BatchStream::readTransactionRequest(MessageFrame::bytes(message));
}
