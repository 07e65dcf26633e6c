/*
 * Encodes and decodes the batch and long-transaction messages as CBOR streams. Steps, step results
 * and step failures are each one map; readers collect its keys in any order and validate only
 * after the whole map is read, since which keys a step needs depends on its kind, which is written
 * last. Message bodies are written by writeEntries inside frames MessageFrame builds. They are
 * read through MessageFrame::read, whose callback returns false for a key it does not take. Bad
 * input ends in Protocol::malformed with a message naming the key.
 */
#include "batchstream.h"

#include "changesetstream.h"
#include "mapreader.h"
#include "messageframe.h"
#include "rowstream.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>

#include <functional>

namespace Key = Protocol::Key;
using Protocol::malformed;

namespace {
// Names are matched by looping over these lists, so a kind or action missing here is rejected by
// the readers as unknown.
constexpr BatchStep::Kind AllKinds[] = {BatchStep::Kind::Apply, BatchStep::Kind::Execute, BatchStep::Kind::Counter};
constexpr TransactionRequest::Action AllActions[] = {TransactionRequest::Action::Begin, TransactionRequest::Action::Chunk,
                                                     TransactionRequest::Action::Commit, TransactionRequest::Action::Rollback};

QLatin1String actionName(TransactionRequest::Action action)
{
    switch (action) {
    case TransactionRequest::Action::Begin: return QLatin1String("begin");
    case TransactionRequest::Action::Chunk: return QLatin1String("chunk");
    case TransactionRequest::Action::Commit: return QLatin1String("commit");
    case TransactionRequest::Action::Rollback: return QLatin1String("rollback");
    }
    return QLatin1String();
}

// A null name, as when the map had no "kind" key, gets the "must be text" message; any other
// unmatched name, even an empty one, is an unknown kind. For example, "apply" gives Apply and
// "Apply" is refused.
BatchStep::Kind kindOf(const QString &name)
{
    for (BatchStep::Kind kind : AllKinds) {
        if (BatchStep::kindName(kind) == name)
            return kind;
    }
    if (name.isNull())
        malformed(QStringLiteral("\"kind\" must be text"));
    malformed(QStringLiteral("unknown step kind \"%1\"").arg(name));
}

// The items of the array under the map's current key, each read by item.
void readArray(MapReader &map, const std::function<void(QCborStreamReader &)> &item)
{
    QCborStreamReader &reader = map.reader();
    if (!reader.isArray())
        map.refuse("must be an array");
    reader.enterContainer();
    while (reader.hasNext())
        item(reader);
    // The reader is checked after the last item and before the container is left.
    RowStream::check(reader, "an array");
    reader.leaveContainer();
}

QVector<BatchStep> readSteps(MapReader &map)
{
    QVector<BatchStep> steps;
    readArray(map, [&](QCborStreamReader &reader) { steps.append(BatchStream::readStep(reader)); });
    return steps;
}

// Writes a key and a definite-length array, so the caller must already be inside an open map.
void writeSteps(QCborStreamWriter &out, const QVector<BatchStep> &steps)
{
    out.append(Key::Steps);
    out.startArray(quint64(steps.size()));
    for (const BatchStep &step : steps)
        BatchStream::write(out, step);
    out.endArray();
}
}

// ---- steps ----

void BatchStream::write(QCborStreamWriter &out, const BatchStep &step)
{
    // The map has no stated length because a change set writes a variable number of entries. The
    // kind goes last, and readStep accepts it in any position.
    out.startMap();
    switch (step.kind) {
    case BatchStep::Kind::Apply:
        ChangeSetStream::writeEntries(out, step.changes);
        break;
    case BatchStep::Kind::Execute:
        // An empty provider and an expectedRows of -1 are left out; readStep restores exactly
        // those defaults when the keys are absent.
        if (!step.provider.isEmpty()) {
            out.append(Key::Provider);
            out.append(step.provider);
        }
        out.append(Key::Sql);
        out.append(step.sql);
        if (step.expectedRows >= 0) {
            out.append(Key::Expected);
            out.append(step.expectedRows);
        }
        break;
    case BatchStep::Kind::Counter:
        out.append(Key::Counter);
        out.append(step.counterName);
        // A counter with no value read is written without "read", and readStep then leaves
        // counterRead empty.
        if (step.counterRead) {
            out.append(Key::Read);
            out.append(*step.counterRead);
        }
        break;
    }
    out.append(Key::Kind);
    out.append(BatchStep::kindName(step.kind));
    out.endMap();
}

BatchStep BatchStream::readStep(QCborStreamReader &reader)
{
    MapReader map(reader, "a step");
    ChangeSetStream::ApplyReader changes;
    QString kind;
    std::optional<qint64> expected, read;
    QString counter;
    bool haveCounter = false;
    // Keys of every kind are gathered before the kind is known; a key that belongs to another
    // kind, such as "expected" on a Counter step, is read and then ignored.
    while (map.next()) {
        if (map.is(Key::Kind)) {
            kind = map.readText();
        } else if (map.is(Key::Expected)) {
            expected = map.readInteger();
        } else if (map.is(Key::Counter)) {
            counter = map.readText();
            haveCounter = true;
        } else if (map.is(Key::Read)) {
            read = map.readInteger();
        } else if (!changes.read(map)) {
            map.skip();
        }
    }
    BatchStep step;
    step.kind = kindOf(kind);
    switch (step.kind) {
    case BatchStep::Kind::Apply:
        step.changes = changes.finish();
        break;
    case BatchStep::Kind::Execute:
        step.provider = changes.entries().provider;
        if (!changes.hasSql())
            malformed(QStringLiteral("\"sql\" must be text"));
        step.sql = changes.entries().sql;
        // An absent "expected" gives -1, and an explicit -1 is accepted too; -2 or lower is
        // refused.
        step.expectedRows = expected.value_or(-1);
        if (step.expectedRows < -1)
            malformed(QStringLiteral("\"expected\" must not be negative"));
        break;
    case BatchStep::Kind::Counter:
        // Only a missing "counter" key is refused; an empty name passes. A missing "read" leaves
        // the counter as having had no row.
        if (!haveCounter)
            malformed(QStringLiteral("\"counter\" must be text"));
        step.counterName = counter;
        step.counterRead = read;
        break;
    }
    return step;
}

// ---- answers ----

void BatchStream::write(QCborStreamWriter &out, const StepResult &result)
{
    out.startMap(); // of unknown length, for the results' encoded bytes
    out.append(Key::Changed);
    out.append(result.changed);
    // Empty results are left out, and readStepResult then keeps an empty list.
    if (!result.results.isEmpty()) {
        out.append(Key::Results);
        ChangeSetStream::write(out, result.results);
    }
    out.endMap();
}

StepResult BatchStream::readStepResult(QCborStreamReader &reader)
{
    MapReader map(reader, "a step result");
    StepResult result;
    while (map.next()) {
        if (map.is(Key::Changed))
            result.changed = map.readInt();
        else if (map.is(Key::Results))
            result.results = ChangeSetStream::readChangeResults(map);
        else
            map.skip();
    }
    return result;
}

void BatchStream::write(QCborStreamWriter &out, const StepFailure &failure)
{
    // A fixed count of 3 entries (step, kind, error), plus 1 for the change index when the bool is
    // true. For example, change 2 gives 4 entries and change -1 gives 3.
    out.startMap(3 + (failure.change >= 0));
    out.append(Key::Step);
    out.append(failure.step);
    out.append(Key::Kind);
    out.append(BatchStep::kindName(failure.kind));
    if (failure.change >= 0) {
        out.append(Key::ChangeIndex);
        out.append(failure.change);
    }
    out.append(Key::Error);
    out.append(failure.message);
    out.endMap();
}

StepFailure BatchStream::readStepFailure(QCborStreamReader &reader)
{
    MapReader map(reader, "a step failure");
    StepFailure failure;
    QString kind;
    bool haveError = false;
    // A missing step or change key keeps -1; for change, -1 means the whole set was refused.
    while (map.next()) {
        if (map.is(Key::Step)) {
            failure.step = map.readInt();
        } else if (map.is(Key::Kind)) {
            kind = map.readText();
        } else if (map.is(Key::ChangeIndex)) {
            failure.change = map.readInt();
        } else if (map.is(Key::Error)) {
            failure.message = map.readText();
            haveError = true;
        } else {
            map.skip();
        }
    }
    failure.kind = kindOf(kind);
    if (!haveError)
        malformed(QStringLiteral("\"error\" must be text"));
    return failure;
}

// ---- messages ----

void BatchStream::writeEntries(QCborStreamWriter &out, const BatchRequest &request)
{
    writeSteps(out, request.steps);
}

void BatchStream::writeEntries(QCborStreamWriter &out, const TransactionRequest &request)
{
    out.append(Key::Action);
    out.append(actionName(request.action));
    // "skip" is written only on Begin and only when true, and readers default it to false. Steps
    // go only with Chunk.
    if (request.action == TransactionRequest::Action::Begin && request.skipRefused) {
        out.append(Key::Skip);
        out.append(true);
    }
    if (request.action == TransactionRequest::Action::Chunk)
        writeSteps(out, request.steps);
}

void BatchStream::writeEntries(QCborStreamWriter &out, const BatchResult &result)
{
    // "applied" and "steps" are always written; "failure" appears only when not applied, as
    // readResult requires.
    out.append(Key::Applied);
    out.append(result.applied);
    out.append(Key::Steps);
    out.startArray(quint64(result.steps.size()));
    for (const StepResult &step : result.steps)
        write(out, step);
    out.endArray();
    if (!result.skipped.isEmpty()) {
        out.append(Key::Skipped);
        out.startArray(quint64(result.skipped.size()));
        for (const StepFailure &one : result.skipped)
            write(out, one);
        out.endArray();
    }
    if (!result.applied) {
        out.append(Key::Failure);
        write(out, result.failure);
    }
}

QByteArray BatchStream::requestFrame(qint64 id, const BatchRequest &request)
{
    return MessageFrame::request(id, Protocol::Op::Batch, [&](QCborStreamWriter &out) { writeEntries(out, request); });
}

BatchRequest BatchStream::readBatchRequest(QByteArrayView body)
{
    BatchRequest request;
    bool haveSteps = false;
    // Returning false hands every key other than "steps" back to MessageFrame::read.
    MessageFrame::read(body, "the batch", nullptr, [&](MapReader &map) {
        if (!map.is(Key::Steps))
            return false;
        request.steps = readSteps(map);
        haveSteps = true;
        return true;
    });
    if (!haveSteps)
        malformed(QStringLiteral("\"steps\" must be an array"));
    return request;
}

QByteArray BatchStream::requestFrame(qint64 id, const TransactionRequest &request)
{
    return MessageFrame::request(id, Protocol::Op::Transaction, [&](QCborStreamWriter &out) { writeEntries(out, request); });
}

TransactionRequest BatchStream::readTransactionRequest(QByteArrayView body)
{
    TransactionRequest request;
    QString action;
    bool haveSteps = false;
    MessageFrame::read(body, "the transaction request", nullptr, [&](MapReader &map) {
        if (map.is(Key::Action)) {
            action = map.readText();
        } else if (map.is(Key::Skip)) {
            request.skipRefused = map.readBool();
        } else if (map.is(Key::Steps)) {
            request.steps = readSteps(map);
            haveSteps = true;
        } else {
            return false;
        }
        return true;
    });
    // The loop has no break; the names are distinct, so at most one action matches.
    bool known = false;
    for (TransactionRequest::Action a : AllActions) {
        if (actionName(a) == action) {
            request.action = a;
            known = true;
        }
    }
    if (action.isNull())
        malformed(QStringLiteral("\"action\" must be text"));
    if (!known)
        malformed(QStringLiteral("unknown transaction action \"%1\"").arg(action));
    if (request.action == TransactionRequest::Action::Chunk && !haveSteps)
        malformed(QStringLiteral("\"steps\" must be an array"));
    // Steps sent with any other action are read and then dropped, so only a Chunk request carries
    // steps.
    if (request.action != TransactionRequest::Action::Chunk)
        request.steps.clear();
    return request;
}

QByteArray BatchStream::answerFrame(qint64 id, const BatchResult &result)
{
    return MessageFrame::answer(id, [&](QCborStreamWriter &out) { writeEntries(out, result); });
}

BatchResult BatchStream::readResult(QByteArrayView body, ResponseHead *head)
{
    BatchResult result;
    bool haveApplied = false, haveSteps = false, haveFailure = false;
    const bool ok = MessageFrame::read(body, "the answer", head, [&](MapReader &map) {
        if (map.is(Key::Applied)) {
            result.applied = map.readBool();
            haveApplied = true;
        } else if (map.is(Key::Steps)) {
            readArray(map, [&](QCborStreamReader &reader) { result.steps.append(readStepResult(reader)); });
            haveSteps = true;
        } else if (map.is(Key::Skipped)) {
            readArray(map, [&](QCborStreamReader &reader) { result.skipped.append(readStepFailure(reader)); });
        } else if (map.is(Key::Failure)) {
            // The failure is a single map read straight from the reader at the key's value, not an
            // array.
            result.failure = readStepFailure(map.reader());
            haveFailure = true;
        } else {
            return false;
        }
        return true;
    });
    // When MessageFrame::read returns false, a default BatchResult is returned before any of the
    // key checks run.
    if (!ok)
        return BatchResult();
    if (!haveApplied)
        malformed(QStringLiteral("\"applied\" must be a boolean"));
    if (!haveSteps)
        malformed(QStringLiteral("\"steps\" must be an array"));
    // A failure is required only when the result is not applied.
    if (!result.applied && !haveFailure)
        malformed(QStringLiteral("a failure must be a map"));
    // A failure sent with an applied result is discarded, so an applied result always holds a
    // default StepFailure.
    if (result.applied)
        result.failure = StepFailure();
    return result;
}
