#pragma once
// Messages of batches and long transactions. A batch ("batch") is an ordered list of steps the server runs in one
// transaction, all or nothing; a long transaction ("transaction") spans several requests of one connection:
// begin, any number of chunks of steps, then commit or rollback. Both answer with a BatchResult.
#include "protocol.h"

#include <optional>

namespace Protocol::Key {
inline constexpr QLatin1String Steps("steps");
inline constexpr QLatin1String Expected("expected");
inline constexpr QLatin1String Counter("counter");
inline constexpr QLatin1String Read("read");
inline constexpr QLatin1String Step("step");
inline constexpr QLatin1String ChangeIndex("change");
inline constexpr QLatin1String Failure("failure");
inline constexpr QLatin1String Skipped("skipped");
inline constexpr QLatin1String Action("action");
inline constexpr QLatin1String Skip("skip");
}

struct BatchStep {
    enum class Kind { Apply, Execute, Counter };

    Kind kind = Kind::Execute;
    // Apply: a change set as ApplyRequest sends it; its maxErrors is not used, since any refused change fails
    // the batch (or, in a long transaction that skips, only that change).
    ApplyRequest changes;
    // Execute: a Jet-dialect statement on the database of the provider (empty: pTmp, the account set).
    QString provider;
    QString sql;
    qint64 expectedRows = -1; // the rows it must change; -1: any number
    // Counter: the bill-number counter (MaxBillNo.TableName) advanced past the MaxNo read when the number was
    // drawn, but only if nobody has advanced it since; no value read means the counter had no row yet.
    QString counterName;
    std::optional<qint64> counterRead;

    static BatchStep apply(const ApplyRequest &changes);
    static BatchStep execute(const QString &sql, qint64 expectedRows = -1, const QString &provider = QString());
    static BatchStep counter(const QString &name, std::optional<qint64> read);
    static QString kindName(Kind kind);

    QCborMap toCbor() const;
    static BatchStep fromCbor(const QCborValue &value);
    bool operator==(const BatchStep &) const = default;
};

struct BatchRequest {
    QVector<BatchStep> steps;

    QCborMap toCbor() const;
    static BatchRequest fromCbor(const QCborMap &message);
    bool operator==(const BatchRequest &) const = default;
};

// What one step did.
struct StepResult {
    int changed = 0;              // rows the statement changed; changes applied by a change set
    QVector<ChangeResult> results; // Apply: one per change, with the row as the server wrote it

    QCborMap toCbor() const;
    static StepResult fromCbor(const QCborValue &value);
    bool operator==(const StepResult &) const = default;
};

// A step the server refused: which one, and why in the engine's words (or ours).
struct StepFailure {
    int step = -1;
    BatchStep::Kind kind = BatchStep::Kind::Execute;
    int change = -1; // Apply: the refused change; -1 when the set as a whole was refused
    QString message;

    QCborMap toCbor() const;
    static StepFailure fromCbor(const QCborValue &value);
    bool operator==(const StepFailure &) const = default;
};

struct BatchResult {
    // A batch: committed. A chunk: it ran and the long transaction is still open.
    bool applied = false;
    QVector<StepResult> steps; // when applied, one per step (a skipped one changed nothing)
    QVector<StepFailure> skipped; // a chunk of a long transaction that skips refused statements
    StepFailure failure;       // when not applied; everything the batch or the long transaction did is rolled back

    QCborMap toCbor() const;
    static BatchResult fromCbor(const QCborMap &message);
    bool operator==(const BatchResult &) const = default;
};

struct TransactionRequest {
    enum class Action { Begin, Chunk, Commit, Rollback };

    Action action = Action::Begin;
    bool skipRefused = false; // Begin: a refused statement or change is skipped and reported, not fatal
    QVector<BatchStep> steps; // Chunk

    QCborMap toCbor() const;
    static TransactionRequest fromCbor(const QCborMap &message);
    bool operator==(const TransactionRequest &) const = default;
};
