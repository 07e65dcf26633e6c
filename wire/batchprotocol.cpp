#include "batchprotocol.h"

#include <limits>

namespace Key = Protocol::Key;

namespace {
using Protocol::malformed;

constexpr BatchStep::Kind AllKinds[] = {BatchStep::Kind::Apply, BatchStep::Kind::Execute, BatchStep::Kind::Counter};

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

QCborMap mapOf(const QCborValue &value, const char *what)
{
    if (!value.isMap())
        malformed(QStringLiteral("%1 must be a map").arg(QLatin1String(what)));
    return value.toMap();
}

QCborArray arrayOf(const QCborMap &message, QLatin1String key, bool required)
{
    const QCborValue value = message.value(key);
    if (!required && value.isUndefined())
        return QCborArray();
    if (!value.isArray())
        malformed(QStringLiteral("\"%1\" must be an array").arg(key));
    return value.toArray();
}

bool boolOf(const QCborMap &message, QLatin1String key, bool required)
{
    const QCborValue value = message.value(key);
    if (!required && value.isUndefined())
        return false;
    if (!value.isBool())
        malformed(QStringLiteral("\"%1\" must be a boolean").arg(key));
    return value.toBool();
}

int intOf(const QCborMap &message, QLatin1String key, qint64 fallback)
{
    const qint64 value = Protocol::optionalInteger(message, key, fallback);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        malformed(QStringLiteral("\"%1\" is out of range").arg(key));
    return int(value);
}

BatchStep::Kind kindOf(const QString &name)
{
    for (BatchStep::Kind kind : AllKinds) {
        if (BatchStep::kindName(kind) == name)
            return kind;
    }
    malformed(QStringLiteral("unknown step kind \"%1\"").arg(name));
}

QCborArray stepArray(const QVector<BatchStep> &steps)
{
    QCborArray array;
    for (const BatchStep &step : steps)
        array.append(step.toCbor());
    return array;
}

QVector<BatchStep> stepsOf(const QCborMap &message, bool required)
{
    QVector<BatchStep> steps;
    for (const QCborValue &step : arrayOf(message, Key::Steps, required))
        steps.append(BatchStep::fromCbor(step));
    return steps;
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

QString BatchStep::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Apply: return QStringLiteral("apply");
    case Kind::Execute: return QStringLiteral("execute");
    case Kind::Counter: return QStringLiteral("counter");
    }
    return QString();
}

QCborMap BatchStep::toCbor() const
{
    QCborMap map;
    switch (kind) {
    case Kind::Apply:
        map = changes.toCbor();
        break;
    case Kind::Execute:
        if (!provider.isEmpty())
            map.insert(Key::Provider, provider);
        map.insert(Key::Sql, sql);
        if (expectedRows >= 0)
            map.insert(Key::Expected, expectedRows);
        break;
    case Kind::Counter:
        map.insert(Key::Counter, counterName);
        if (counterRead)
            map.insert(Key::Read, *counterRead);
        break;
    }
    map.insert(Key::Kind, kindName(kind));
    return map;
}

BatchStep BatchStep::fromCbor(const QCborValue &value)
{
    const QCborMap map = mapOf(value, "a step");
    BatchStep step;
    step.kind = kindOf(Protocol::requiredText(map, Key::Kind));
    switch (step.kind) {
    case Kind::Apply:
        step.changes = ApplyRequest::fromCbor(map);
        break;
    case Kind::Execute:
        step.provider = Protocol::optionalText(map, Key::Provider);
        step.sql = Protocol::requiredText(map, Key::Sql);
        step.expectedRows = Protocol::optionalInteger(map, Key::Expected, -1);
        if (step.expectedRows < -1)
            malformed(QStringLiteral("\"expected\" must not be negative"));
        break;
    case Kind::Counter:
        step.counterName = Protocol::requiredText(map, Key::Counter);
        if (map.contains(Key::Read))
            step.counterRead = Protocol::requiredInteger(map, Key::Read);
        break;
    }
    return step;
}

QCborMap BatchRequest::toCbor() const
{
    QCborMap map;
    map.insert(Key::Steps, stepArray(steps));
    return map;
}

BatchRequest BatchRequest::fromCbor(const QCborMap &message)
{
    return BatchRequest{stepsOf(message, true)};
}

// ---- answers ----

QCborMap StepResult::toCbor() const
{
    QCborMap map;
    map.insert(Key::Changed, changed);
    if (!results.isEmpty()) {
        QCborArray array;
        for (const ChangeResult &result : results)
            array.append(result.toCbor());
        map.insert(Key::Results, array);
    }
    return map;
}

StepResult StepResult::fromCbor(const QCborValue &value)
{
    const QCborMap map = mapOf(value, "a step result");
    StepResult result;
    result.changed = intOf(map, Key::Changed, 0);
    for (const QCborValue &item : arrayOf(map, Key::Results, false))
        result.results.append(ChangeResult::fromCbor(item));
    return result;
}

QCborMap StepFailure::toCbor() const
{
    QCborMap map;
    map.insert(Key::Step, step);
    map.insert(Key::Kind, BatchStep::kindName(kind));
    if (change >= 0)
        map.insert(Key::ChangeIndex, change);
    map.insert(Key::Error, message);
    return map;
}

StepFailure StepFailure::fromCbor(const QCborValue &value)
{
    const QCborMap map = mapOf(value, "a step failure");
    StepFailure failure;
    failure.step = intOf(map, Key::Step, -1);
    failure.kind = kindOf(Protocol::requiredText(map, Key::Kind));
    failure.change = intOf(map, Key::ChangeIndex, -1);
    failure.message = Protocol::requiredText(map, Key::Error);
    return failure;
}

QCborMap BatchResult::toCbor() const
{
    QCborMap map;
    map.insert(Key::Applied, applied);
    QCborArray stepResults;
    for (const StepResult &step : steps)
        stepResults.append(step.toCbor());
    map.insert(Key::Steps, stepResults);
    if (!skipped.isEmpty()) {
        QCborArray array;
        for (const StepFailure &one : skipped)
            array.append(one.toCbor());
        map.insert(Key::Skipped, array);
    }
    if (!applied)
        map.insert(Key::Failure, failure.toCbor());
    return map;
}

BatchResult BatchResult::fromCbor(const QCborMap &message)
{
    BatchResult result;
    result.applied = boolOf(message, Key::Applied, true);
    for (const QCborValue &step : arrayOf(message, Key::Steps, true))
        result.steps.append(StepResult::fromCbor(step));
    for (const QCborValue &one : arrayOf(message, Key::Skipped, false))
        result.skipped.append(StepFailure::fromCbor(one));
    if (!result.applied)
        result.failure = StepFailure::fromCbor(message.value(Key::Failure));
    return result;
}

// ---- long transactions ----

QCborMap TransactionRequest::toCbor() const
{
    QCborMap map;
    map.insert(Key::Action, actionName(action));
    if (action == Action::Begin && skipRefused)
        map.insert(Key::Skip, true);
    if (action == Action::Chunk)
        map.insert(Key::Steps, stepArray(steps));
    return map;
}

TransactionRequest TransactionRequest::fromCbor(const QCborMap &message)
{
    TransactionRequest request;
    const QString action = Protocol::requiredText(message, Key::Action);
    bool known = false;
    for (Action a : {Action::Begin, Action::Chunk, Action::Commit, Action::Rollback}) {
        if (actionName(a) == action) {
            request.action = a;
            known = true;
        }
    }
    if (!known)
        malformed(QStringLiteral("unknown transaction action \"%1\"").arg(action));
    request.skipRefused = boolOf(message, Key::Skip, false);
    if (request.action == Action::Chunk)
        request.steps = stepsOf(message, true);
    return request;
}
