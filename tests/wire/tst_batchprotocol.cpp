/*
 * Checks that batch, transaction and batch-result messages come back unchanged after encoding and
 * decoding, and that each of their parsers throws a RemoteError of kind Protocol on a malformed
 * map. Every message first passes through overTheWire, so each comparison covers the frame codec
 * as well as toCbor and fromCbor. The malformed cases are table-driven: each row pairs a parser,
 * wrapped in a std::function, with a hand-built map, and refusesMalformedMessages expects the
 * throw.
 */
#include "batchprotocol.h"
#include "framecodec.h"
#include "remoteerror.h"
#include "testrunner.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <functional>

namespace {
namespace K = Protocol::Key;

// Encodes the map as one frame and feeds it to a fresh codec. An empty map comes back when the
// feed fails or yields no whole message, so a broken encoding surfaces in the test that uses the
// result.
QCborMap overTheWire(const QCborMap &map)
{
    FrameCodec codec;
    if (!codec.feed(FrameCodec::encode(map)) || !codec.hasMessage())
        return QCborMap();
    return codec.takeMessage();
}

// Builds a map from key/value pairs in order. A key given twice keeps the later value, because
// QCborMap::insert replaces an existing entry.
QCborMap map(std::initializer_list<std::pair<QLatin1String, QCborValue>> entries)
{
    QCborMap m;
    for (const auto &[key, value] : entries)
        m.insert(key, value);
    return m;
}

ApplyRequest departmentChanges()
{
    ApplyRequest r;
    r.provider = QStringLiteral("pBm");
    r.sql = QStringLiteral("select * from BM");
    r.fields = {QStringLiteral("ID"), QStringLiteral("MC")};
    // An insert whose ID, 20261213000123, needs more than 32 bits and whose text mixes an
    // apostrophe with CJK. It is followed by an update that flags only the second field as
    // changed.
    r.changes = {{Change::Kind::Insert, {}, {qlonglong(20261213000123), QStringLiteral("O'Brien组")}, {}},
                 {Change::Kind::Update, {3, QStringLiteral("旧")}, {3, QStringLiteral("新")}, {false, true}}};
    return r;
}

using Parser = std::function<void(const QCborMap &)>;
}

// Lets the QTest data columns carry the parser lambdas as std::function values.
Q_DECLARE_METATYPE(Parser)

// Batches and long transactions cross the wire whole; what does not follow the protocol is refused by name.
class TestBatchProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void requestsRoundTrip()
    {
        BatchRequest batch;
        batch.steps = {BatchStep::apply(departmentChanges()),
                       BatchStep::execute(QStringLiteral("update BM set ZT = True where ID = 3"), 1),
                       BatchStep::execute(QStringLiteral("delete from Act_LUMOSys"), -1, QStringLiteral("pAccountTemp")),
                       BatchStep::counter(QStringLiteral("XS202612"), 7),
                       BatchStep::counter(QStringLiteral("XS202701"), std::nullopt)};
        // The batch travels inside a full request with id 3 and the Batch op, while the
        // transaction messages below travel bare; fromCbor is expected to read both.
        const BatchRequest back = BatchRequest::fromCbor(overTheWire(Protocol::request(3, Protocol::Op::Batch, batch.toCbor())));
        QCOMPARE(back, batch);
        // Checked apart from the equality: 20261213000123 does not fit in 32 bits, so it must
        // still read back as that 64-bit number.
        QCOMPARE(back.steps.at(0).changes.changes.at(0).newValues.at(0).toLongLong(), qlonglong(20261213000123));
        // The last counter step was built with std::nullopt, so its read must come back unset
        // rather than as zero.
        QVERIFY(!back.steps.at(4).counterRead);

        TransactionRequest begin;
        // Left at its default action, with only skipRefused set.
        begin.skipRefused = true;
        QCOMPARE(TransactionRequest::fromCbor(overTheWire(Protocol::request(4, Protocol::Op::Transaction, begin.toCbor()))), begin);
        TransactionRequest chunk;
        chunk.action = TransactionRequest::Action::Chunk;
        chunk.steps = batch.steps;
        QCOMPARE(TransactionRequest::fromCbor(overTheWire(chunk.toCbor())), chunk);
        // Commit and rollback are sent with only the action set, and each must round-trip as it
        // is.
        for (TransactionRequest::Action action : {TransactionRequest::Action::Commit, TransactionRequest::Action::Rollback}) {
            TransactionRequest end;
            end.action = action;
            QCOMPARE(TransactionRequest::fromCbor(overTheWire(end.toCbor())), end);
        }
    }

    void resultsRoundTrip()
    {
        BatchResult done;
        done.applied = true;
        // The first step's result carries count 2 and two refreshed rows, one holding a midnight
        // date-time and one a null. The two results after it carry counts 1 and 0 and no rows.
        done.steps = {StepResult{2, {{true, QString(), {7, QStringLiteral("O'Brien组"), QDateTime(QDate(2026, 12, 13), QTime(0, 0))}},
                                     {true, QString(), {3, QStringLiteral("新"), QVariant()}}}},
                      StepResult{1, {}}, StepResult{0, {}}};
        done.skipped = {StepFailure{2, BatchStep::Kind::Execute, -1, QStringLiteral("Not Execute: an UPDATE statement without SET is refused")}};
        QCOMPARE(BatchResult::fromCbor(overTheWire(Protocol::okResponse(3, done.toCbor()))), done);

        BatchResult failed;
        // A refused batch is left with applied false and names the failing step by index 4 and
        // kind Apply.
        failed.failure = StepFailure{4, BatchStep::Kind::Apply, 1, QStringLiteral("Record not found or changed by another user")};
        const QCborMap wire = overTheWire(Protocol::okResponse(3, failed.toCbor()));
        QCOMPARE(BatchResult::fromCbor(wire), failed);
        // a refused batch is an answer, not an error: the step it names is part of the answer
        QVERIFY(wire.value(K::Ok).toBool());
    }

    void refusesMalformedMessages_data()
    {
        QTest::addColumn<Parser>("parse");
        QTest::addColumn<QCborMap>("message");
        const Parser batch = [](const QCborMap &m) { BatchRequest::fromCbor(m); };
        const Parser transaction = [](const QCborMap &m) { TransactionRequest::fromCbor(m); };
        const Parser result = [](const QCborMap &m) { BatchResult::fromCbor(m); };
        // Wraps one step map in a steps array, so each step row differs from a valid batch only in
        // that step.
        const auto steps = [](const QCborMap &step) { return map({{K::Steps, QCborArray{step}}}); };
        QTest::newRow("no steps") << batch << QCborMap();
        QTest::newRow("a step that is no map") << batch << map({{K::Steps, QCborArray{1}}});
        QTest::newRow("unknown step kind") << batch << steps(map({{K::Kind, QStringLiteral("drop")}, {K::Sql, QStringLiteral("x")}}));
        QTest::newRow("statement without text") << batch << steps(map({{K::Kind, QStringLiteral("execute")}}));
        // Expected -1 is accepted in requestsRoundTrip, so -2 is the smallest count here that must
        // be refused.
        QTest::newRow("negative row count") << batch << steps(map({{K::Kind, QStringLiteral("execute")}, {K::Sql, QStringLiteral("x")}, {K::Expected, -2}}));
        QTest::newRow("counter without name") << batch << steps(map({{K::Kind, QStringLiteral("counter")}, {K::Read, 3}}));
        // The read count must be an integer; the text "3" is refused even though it holds a
        // number.
        QTest::newRow("counter read as text") << batch << steps(map({{K::Kind, QStringLiteral("counter")}, {K::Counter, QStringLiteral("X")}, {K::Read, QStringLiteral("3")}}));
        QTest::newRow("change set without fields") << batch << steps(map({{K::Kind, QStringLiteral("apply")}, {K::Provider, QStringLiteral("pBm")}, {K::MaxErrors, 0}}));
        QTest::newRow("unknown action") << transaction << map({{K::Action, QStringLiteral("pause")}});
        QTest::newRow("chunk without steps") << transaction << map({{K::Action, QStringLiteral("chunk")}});
        // Skip given as 1 is refused because a boolean is required.
        QTest::newRow("skip that is no boolean") << transaction << map({{K::Action, QStringLiteral("begin")}, {K::Skip, 1}});
        // With applied false a failure entry is required, as the refused result in
        // resultsRoundTrip carries one.
        QTest::newRow("refusal without failure") << result << map({{K::Applied, false}, {K::Steps, QCborArray()}});
        QTest::newRow("failure without message")
            << result << map({{K::Applied, false}, {K::Steps, QCborArray()}, {K::Failure, map({{K::Step, 1}, {K::Kind, QStringLiteral("apply")}})}});
    }
    void refusesMalformedMessages()
    {
        QFETCH(Parser, parse);
        QFETCH(QCborMap, message);
        // The message crosses the frame codec before it is parsed, as a real one would. Any
        // exception other than RemoteError escapes and fails the test.
        try {
            parse(overTheWire(message));
            QFAIL("a malformed message was accepted");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
        }
    }
};
LUMO_TEST(TestBatchProtocol)
#include "tst_batchprotocol.moc"
