/*
 * Checks the change-set stream on both sides of an apply. Requests and results are written by
 * ChangeSetStream::writeEntries inside a MessageFrame, then must read back alike through
 * DirectChangeSetReader, through the careful ChangeSetStream::ApplyReader alone, and through
 * ChangeSetStream::readRequest and readResult. Shapes the writer never makes, cut or flipped
 * bytes, and lengths the body cannot hold are fed in as well: the direct reader must decline them,
 * and the careful path must read them or throw a protocol RemoteError. The last tests compare
 * CborByteWriter's output byte for byte with Qt's QCborStreamWriter driven through RowStream. The
 * differ helpers report the first mismatch as text for QVERIFY2.
 */
#include "cborbytewriter.h"
#include "changesetstream.h"
#include "directchangesetreader.h"
#include "framereader.h"
#include "mapreader.h"
#include "messageframe.h"
#include "protocol.h"
#include "remoteerror.h"
#include "rowstream.h"
#include "testrunner.h"
#include "wallclock.h"

#include <QCborStreamWriter>
#include <QPointF>
#include <QTest>

#include <functional>
#include <limits>

namespace {
namespace Key = Protocol::Key;

// Strips the frame header by feeding the frame to a FrameReader. An empty array comes back unless
// the frame holds exactly one whole body with no bytes left over, so trailing bytes also give
// empty.
QByteArray bodyOf(const QByteArray &frame)
{
    FrameReader reader;
    if (!reader.feed(frame) || !reader.hasBody() || reader.pendingBytes() != 0)
        return QByteArray();
    return reader.takeBody();
}

// Gives the raw CBOR a writer callback produces, with no frame around it, for bodies built by
// hand.
QByteArray bodyWith(const std::function<void(QCborStreamWriter &)> &write)
{
    QByteArray body;
    QCborStreamWriter writer(&body);
    write(writer);
    return body;
}

// Type, nullness and, for date-times, the wall clock: QVariant's == alone takes 7 for 7.0 and compares date-times
// as instants.
QString valueDiffers(const QVariant &got, const QVariant &expected)
{
    // Type and nullness must match first. An int 7 against a double 7.0 is reported, and so is a
    // null QString against an empty one, since only one of them isNull.
    bool same = got.typeId() == expected.typeId() && got.isNull() == expected.isNull();
    // Date-times compare date, time and timeSpec one by one, so 23:00 UTC and the same instant
    // given as local time count as different.
    if (same && got.typeId() == QMetaType::QDateTime) {
        const QDateTime x = got.toDateTime(), y = expected.toDateTime();
        same =
            x.isValid() == y.isValid() && x.date() == y.date() && x.time() == y.time() && x.timeSpec() == y.timeSpec();
    } else if (same) {
        same = got == expected;
    }
    if (same)
        return QString();
    // Both values are cut to 40 characters so a long memo does not flood the failure message.
    return QStringLiteral("%1 %2 for %3 %4")
        .arg(QLatin1String(got.typeName()), got.toString().left(40), QLatin1String(expected.typeName()),
             expected.toString().left(40));
}

// A length mismatch is reported before any value is looked at; otherwise the first differing index
// is named.
QString valuesDiffer(const QVariantList &got, const QVariantList &expected)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 values for %2").arg(got.size()).arg(expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        const QString differs = valueDiffers(got.at(i), expected.at(i));
        if (!differs.isEmpty())
            return QStringLiteral("value %1: %2").arg(i).arg(differs);
    }
    return QString();
}

QString requestsDiffer(const ApplyRequest &got, const ApplyRequest &expected)
{
    // Provider, text, error limit and fields are checked together. Each change is then checked in
    // order: kind, flags, old values, new values. The first difference comes back as text, and an
    // empty string means all match.
    if (got.provider != expected.provider || got.sql != expected.sql || got.maxErrors != expected.maxErrors
        || got.fields != expected.fields)
        return QStringLiteral("provider, text, error count or fields differ");
    if (got.changes.size() != expected.changes.size())
        return QStringLiteral("%1 changes for %2").arg(got.changes.size()).arg(expected.changes.size());
    for (qsizetype c = 0; c < got.changes.size(); ++c) {
        const Change &a = got.changes.at(c), &b = expected.changes.at(c);
        QString differs = a.kind != b.kind ? QStringLiteral("kind")
            : a.changed != b.changed       ? QStringLiteral("flags")
                                           : QString();
        if (differs.isEmpty())
            differs = valuesDiffer(a.oldValues, b.oldValues);
        if (differs.isEmpty())
            differs = valuesDiffer(a.newValues, b.newValues);
        if (!differs.isEmpty())
            return QStringLiteral("change %1: %2").arg(c).arg(differs);
    }
    return QString();
}

QString resultsDiffer(const ApplyResult &got, const ApplyResult &expected)
{
    // Like requestsDiffer for answers: counts first, then each result's ok flag and error text,
    // then its values.
    if (got.errorCount != expected.errorCount || got.applied != expected.applied)
        return QStringLiteral("error count or applied differ");
    if (got.results.size() != expected.results.size())
        return QStringLiteral("%1 results for %2").arg(got.results.size()).arg(expected.results.size());
    for (qsizetype r = 0; r < got.results.size(); ++r) {
        const ChangeResult &a = got.results.at(r), &b = expected.results.at(r);
        QString differs =
            a.ok != b.ok || a.error != b.error ? QStringLiteral("ok or error") : valuesDiffer(a.values, b.values);
        if (!differs.isEmpty())
            return QStringLiteral("result %1: %2").arg(r).arg(differs);
    }
    return QString();
}

// The request as our writer sends it, with an entry of no change set in front when unusual: the direct reader
// then declines, and the careful reader reads it.
QByteArray requestBody(const ApplyRequest &request, bool unusual)
{
    // Request id 9 with the Apply op. The note entry is written before the change-set entries when
    // unusual is set.
    return bodyOf(MessageFrame::request(9, Protocol::Op::Apply, [&](QCborStreamWriter &out) {
        if (unusual) {
            out.append(QLatin1String("note"));
            out.append(QLatin1String("x"));
        }
        ChangeSetStream::writeEntries(out, request);
    }));
}

QByteArray answerBody(const ApplyResult &result, bool unusual)
{
    // The answer counterpart of requestBody, also with id 9. The note entry is what makes
    // DirectChangeSetReader::readResult decline the unusual answer.
    return bodyOf(MessageFrame::answer(9, [&](QCborStreamWriter &out) {
        if (unusual) {
            out.append(QLatin1String("note"));
            out.append(QLatin1String("x"));
        }
        ChangeSetStream::writeEntries(out, result);
    }));
}

Change insertOf(const QVariantList &values)
{
    // Each builder fills only the value lists its kind uses. updateOf's flags default to empty,
    // that is, none given.
    return {Change::Kind::Insert, {}, values, {}};
}

Change updateOf(const QVariantList &old, const QVariantList &now, const QVector<bool> &changed = {})
{
    return {Change::Kind::Update, old, now, changed};
}

Change deleteOf(const QVariantList &old)
{
    return {Change::Kind::Delete, old, {}, {}};
}

ApplyRequest requestOf(const QVector<Change> &changes, int fields = 3)
{
    // Provider pRs_Work, maxErrors -1 and fields F0, F1, … up to the given count. The default of
    // three matches the three-value changes most rows build.
    ApplyRequest request;
    request.provider = QStringLiteral("pRs_Work");
    request.maxErrors = -1;
    for (int f = 0; f < fields; ++f)
        request.fields << QStringLiteral("F%1").arg(f);
    request.changes = changes;
    return request;
}

// An array of plain values inside a hand-written change.
template<typename T>
void writeArray(QCborStreamWriter &w, std::initializer_list<T> values)
{
    w.startArray(values.size());
    for (const T &value : values)
        w.append(value);
    w.endArray();
}

// A usual request to write by hand: {"provider", "maxErrors", "fields": ["ID", "V"], "changes": [change]}, the
// change written by writeChange.
QByteArray handWritten(const std::function<void(QCborStreamWriter &)> &writeChange)
{
    return bodyWith([&](QCborStreamWriter &w) {
        w.startMap();
        w.append(Key::Provider);
        w.append(QLatin1String("pYg"));
        w.append(Key::MaxErrors);
        w.append(0);
        w.append(Key::Fields);
        w.startArray(2);
        w.append(QLatin1String("ID"));
        w.append(QLatin1String("V"));
        w.endArray();
        w.append(Key::Changes);
        w.startArray(1);
        writeChange(w);
        w.endArray();
        w.endMap();
    });
}

// An insert of (1, v), v written by writeValue.
QByteArray insertWith(const std::function<void(QCborStreamWriter &)> &writeValue)
{
    return handWritten([&](QCborStreamWriter &w) {
        w.startMap(2);
        w.append(Key::Kind);
        w.append(QLatin1String("insert"));
        w.append(Key::New);
        w.startArray(2);
        w.append(1);
        writeValue(w);
        w.endArray();
        w.endMap();
    });
}

// The careful reader alone, as ChangeSetStream::readRequest runs it when the direct reader declines.
ApplyRequest carefulRead(QByteArrayView body)
{
    ChangeSetStream::ApplyReader reader;
    // Each map entry is handed to the reader's read, and finish then gives the request it
    // gathered.
    MessageFrame::read(body, "the change set", nullptr, [&](MapReader &map) { return reader.read(map); });
    return reader.finish();
}

// An insert into fields ID and V whose value array is given as bytes, for arrays no writer would make.
QByteArray insertWithValueBytes(const QByteArray &values)
{
    // The body is an indefinite-length CBOR map (0xbf, closed by the 0xff appended last). Each key
    // or short text gets a header of 0x60 plus its byte length, which only works for texts under
    // 24 bytes.
    QByteArray body("\xbf", 1);
    auto text = [&](const char *s) {
        body += char(0x60 + qstrlen(s));
        body += s;
    };
    text("provider");
    text("pYg");
    text("maxErrors");
    // maxErrors 0 as a single CBOR byte.
    body += '\0';
    text("fields");
    // A definite array of the two field names. After the changes key come a one-element array and
    // a two-entry change map.
    body += '\x82';
    text("ID");
    text("V");
    text("changes");
    body += '\x81';
    body += '\xa2';
    text("kind");
    text("insert");
    text("new");
    // The caller's bytes stand where the new values belong, so whatever they announce is followed
    // only by the map's break.
    body += values;
    body += '\xff';
    return body;
}

using Values = QVector<QVariant>;
}
// Needed for the ApplyRequest data column below.
Q_DECLARE_METATYPE(ApplyRequest)

class TestChangeSetStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every value a change set carries, read by the direct reader and by the careful one: both give what was sent.
    void changeSetsReadAlikeBothWays_data()
    {
        QTest::addColumn<ApplyRequest>("request");
        const QString memo = QStringLiteral("\ufeff备注'一行\r\n").repeated(120); // past every small buffer
        // 125 milliseconds on a leap day, so a reader that drops milliseconds or mishandles 29
        // February is caught.
        const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59, 125));
        QTest::newRow("nulls, empty text and zero") << requestOf(
            {insertOf({1, QVariant(), QString(QLatin1String(""))}), updateOf({1, QVariant(), 0}, {1, 0, QVariant()})});
        QTest::newRow("texts with quotes, CJK, outside the BMP, leading U+FEFF, NUL")
            << requestOf({insertOf({QStringLiteral("O'Brien \"x\""), QStringLiteral("张三 人事部 𠀀😀"),
                                    QString::fromUtf16(u"\ufeffa\0b", 4)})});
        QTest::newRow("long memo") << requestOf(
            {updateOf({7, QStringLiteral("短"), QVariant()}, {7, memo, QVariant()}, {false, true, false})});
        // Each row mixes int ends with values that need 64 bits. The expected list narrows only
        // long longs that fit in int: qlonglong(-7) is expected back as int -7, while 1 << 40
        // stays a long long.
        QTest::newRow("integers at their ends") << requestOf(
            {insertOf({std::numeric_limits<int>::min(), qlonglong(1) << 40, std::numeric_limits<qlonglong>::min()}),
             insertOf({std::numeric_limits<int>::max(), std::numeric_limits<qlonglong>::max(), qlonglong(-7)})});
        QTest::newRow("doubles and booleans") << requestOf(
            {insertOf({0.1, -1234567.89, 3.0}), insertOf({true, false, std::numeric_limits<double>::infinity()})});
        QTest::newRow("dates and date-times")
            << requestOf({insertOf({QDate(2024, 5, 31), when, QDateTime(QDate(1, 1, 1), QTime(0, 0))}),
                          insertOf({WallClock::dateTime(QDate(2024, 3, 10), QTime(2, 30)),
                                    QDateTime(QDate(2024, 5, 31), QTime(23, 0), Qt::UTC), QDate()})});
        QTest::newRow("blobs") << requestOf(
            {insertOf({QByteArray("\x00\xff\x00\x01", 4), QByteArray(""), QByteArray(70000, '\x89')})});
        QTest::newRow("every kind, flags or none")
            << requestOf({insertOf({1, QStringLiteral("a"), 2.5}),
                          updateOf({1, QStringLiteral("a"), 2.5}, {1, QStringLiteral("b"), 2.5}),
                          updateOf({1, QStringLiteral("b"), 2.5}, {1, QStringLiteral("b"), 3.5}, {false, false, true}),
                          deleteOf({1, QStringLiteral("b"), 3.5})});
        // An empty change list must still read as an empty list, not fail.
        QTest::newRow("no changes") << requestOf({});
        ApplyRequest withText = requestOf({insertOf({1})}, 1);
        // The join text is repeated 30 times to make a long command, and maxErrors 0 replaces
        // requestOf's -1.
        withText.sql =
            QStringLiteral("select Rs_Work.*, Bm.MC as aBMMC from Rs_Work left join Bm on Bm.ID = Rs_Work.F_dept where "
                           "Bm.MC like '%财务%'")
                .repeated(30);
        withText.maxErrors = 0;
        QTest::newRow("long command text") << withText;
    }
    void changeSetsReadAlikeBothWays()
    {
        QFETCH(ApplyRequest, request);
        // the values as a reader gives them: dates as midnight, date-times as local wall clocks, small integers as int
        ApplyRequest expected = request;
        for (Change &change : expected.changes) {
            for (QVariantList *values : {&change.oldValues, &change.newValues}) {
                for (QVariant &value : *values) {
                    // An invalid date comes back as null. A valid one comes back as midnight local
                    // wall-clock time, so 2024-05-31 becomes 2024-05-31 00:00.
                    if (value.typeId() == QMetaType::QDate)
                        value = value.toDate().isValid() ? QVariant(WallClock::dateTime(value.toDate(), QTime(0, 0)))
                                                         : QVariant();
                    else if (value.typeId() == QMetaType::QDateTime)
                        value = WallClock::dateTime(value.toDateTime().date(), value.toDateTime().time());
                    else if (value.typeId() == QMetaType::LongLong && value.toLongLong() == int(value.toLongLong()))
                        value = int(value.toLongLong());
                }
            }
        }

        // The usual body goes to three readers: the direct one, the careful one alone, and
        // readRequest. Each must give the same request.
        const QByteArray usual = requestBody(request, false);
        ApplyRequest direct;
        QVERIFY(DirectChangeSetReader::readRequest(usual, &direct));
        QString differs = requestsDiffer(direct, expected);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("direct: ") + differs));
        differs = requestsDiffer(carefulRead(usual), expected);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("careful alone: ") + differs));
        differs = requestsDiffer(ChangeSetStream::readRequest(usual), expected);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("stream: ") + differs));

        const QByteArray unusual = requestBody(request, true);
        // The note entry makes the direct reader decline, yet readRequest must still give the
        // expected request through the careful path.
        QVERIFY(!DirectChangeSetReader::readRequest(unusual, &direct));
        differs = requestsDiffer(ChangeSetStream::readRequest(unusual), expected);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("careful: ") + differs));

        // the same values in the answer, refreshed rows beside a refusal
        ApplyResult result;
        // Each change's result echoes its new values, or its old ones for a delete. A refused
        // result is appended, so errorCount is 1 while applied stays true.
        for (const Change &change : request.changes)
            result.results << ChangeResult{true, QString(),
                                           change.kind == Change::Kind::Delete ? change.oldValues : change.newValues};
        result.results << ChangeResult{false, QStringLiteral("Record not found or changed by another user"), {}};
        result.errorCount = 1;
        result.applied = true;
        ApplyResult expectedResult = result;
        // The expected values come from expected, not request, so the answer goes through the same
        // date and integer conversions.
        for (qsizetype i = 0; i < expected.changes.size(); ++i) {
            const Change &change = expected.changes.at(i);
            expectedResult.results[i].values =
                change.kind == Change::Kind::Delete ? change.oldValues : change.newValues;
        }
        ResponseHead head;
        ApplyResult read;
        // The direct result reader also fills the head, here id 9 and ok from answerBody's frame.
        QVERIFY(DirectChangeSetReader::readResult(answerBody(result, false), &read, &head));
        QCOMPARE(head.id, 9);
        QVERIFY(head.ok);
        differs = resultsDiffer(read, expectedResult);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("direct answer: ") + differs));
        const QByteArray unusualAnswer = answerBody(result, true);
        QVERIFY(!DirectChangeSetReader::readResult(unusualAnswer, &read, &head));
        // head is reset so the id 9 checked below must come from the careful read, not from the
        // direct one's leftovers.
        head = ResponseHead();
        differs = resultsDiffer(ChangeSetStream::readResult(unusualAnswer, &head), expectedResult);
        QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("careful answer: ") + differs));
        QCOMPARE(head.id, 9);
    }

    // Shapes no writer of ours makes: the direct reader declines them, and the careful reader reads them (as
    // expected) or refuses them.
    void unusualShapesGoToTheCarefulReader_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("direct");
        QTest::addColumn<Values>("values"); // the insert's values as the careful reader gives them; empty: refused

        // Columns per row: the body, whether DirectChangeSetReader accepts it, and the values the
        // careful path gives.
        QTest::newRow("usual") << insertWith([](QCborStreamWriter &w) { w.append(QStringLiteral("张")); }) << true
                               << Values{1, QStringLiteral("张")};
        // Undefined is accepted directly and read as null by both readers.
        QTest::newRow("undefined is null")
            << insertWith([](QCborStreamWriter &w) { w.append(QCborSimpleType::Undefined); }) << true
            << Values{1, QVariant()};
        // A single float is accepted directly and read as the double 1.5.
        QTest::newRow("float") << insertWith([](QCborStreamWriter &w) { w.append(1.5f); }) << true << Values{1, 1.5};
        // A half float is declined by the direct reader; the careful one gives the same 1.5 as a
        // double.
        QTest::newRow("half float") << insertWith([](QCborStreamWriter &w) { w.append(qfloat16(1.5f)); }) << false
                                    << Values{1, 1.5};
        // The largest unsigned 64-bit value does not fit qint64, so the careful reader gives it as
        // a double.
        QTest::newRow("integer past qint64")
            << insertWith([](QCborStreamWriter &w) { w.append(std::numeric_limits<quint64>::max()); }) << false
            << Values{1, double(std::numeric_limits<quint64>::max())};
        // A nested array in place of a value is read only by the careful reader, as a
        // QVariantList.
        QTest::newRow("value list") << insertWith([](QCborStreamWriter &w) {
            writeArray(w, {2});
        }) << false << Values{1, QVariantList{2}};
        QTest::newRow("text in chunks")
            << insertWith([](QCborStreamWriter &w) {
                   w.startArray(0); // replaced below by an indefinite text: Qt's writer has no chunked text
                   w.endArray();
               })
                   .replace(QByteArray("\x80\xff", 2),
                            QByteArray("\x7f\x61"
                                       "a\x62"
                                       "bc\xff\xff",
                                       8))
            << false << Values{1, QStringLiteral("abc")};
        // Qt's reader lets it through, and it is read as the U+FFFD it shows
        QTest::newRow("malformed UTF-8") << insertWith([](QCborStreamWriter &w) { w.appendTextString("A\xff", 2); })
                                         << false << Values{1, QStringLiteral("A\ufffd")};
        // A UnixTime_t tag on an integer is refused by the careful path; an empty Values column
        // marks a refusal.
        QTest::newRow("another tag") << insertWith([](QCborStreamWriter &w) {
            w.append(QCborKnownTags::UnixTime_t);
            w.append(0);
        }) << false << Values{};
        // A date-time tag on text that does not parse as a date makes the careful reader throw.
        QTest::newRow("date-time tag on text that is no date") << insertWith([](QCborStreamWriter &w) {
            w.append(QCborKnownTags::DateTimeString);
            w.append(QLatin1String("yesterday"));
        }) << false << Values{};
        // An insert carrying old values is declined directly, but the careful reader takes it and
        // keeps only the new values.
        QTest::newRow("insert that carries old values") << handWritten([](QCborStreamWriter &w) {
            w.startMap(3);
            w.append(Key::Kind);
            w.append(QLatin1String("insert"));
            w.append(Key::Old);
            writeArray(w, {9, 9});
            w.append(Key::New);
            writeArray(w, {1, 2});
            w.endMap();
        }) << false << Values{1, 2};
        QTest::newRow("flags on an insert") << handWritten([](QCborStreamWriter &w) {
            w.startMap(3);
            w.append(Key::Kind);
            w.append(QLatin1String("insert"));
            w.append(Key::New);
            writeArray(w, {1, 2});
            w.append(Key::Changed);
            writeArray(w, {true, true});
            w.endMap();
        }) << false << Values{1, 2};
        // With kind given twice, the later one, insert, decides, and the change reads as an insert
        // of (1, 2).
        QTest::newRow("kind twice") << handWritten([](QCborStreamWriter &w) {
            w.startMap(3);
            w.append(Key::Kind);
            w.append(QLatin1String("delete"));
            w.append(Key::Kind);
            w.append(QLatin1String("insert"));
            w.append(Key::New);
            writeArray(w, {1, 2});
            w.endMap();
        }) << false << Values{1, 2};
        // upsert is not a kind the reader accepts, so readRequest throws.
        QTest::newRow("change of an unknown kind") << handWritten([](QCborStreamWriter &w) {
            w.startMap(2);
            w.append(Key::Kind);
            w.append(QLatin1String("upsert"));
            w.append(Key::New);
            writeArray(w, {1, 2});
            w.endMap();
        }) << false << Values{};
        // One value for two fields is refused.
        QTest::newRow("too few values") << handWritten([](QCborStreamWriter &w) {
            w.startMap(2);
            w.append(Key::Kind);
            w.append(QLatin1String("insert"));
            w.append(Key::New);
            writeArray(w, {1});
            w.endMap();
        }) << false << Values{};
        // An indefinite map and array, with new written before kind, are still accepted by the
        // direct reader. So neither key order nor indefinite lengths alone make it decline.
        QTest::newRow("indefinite change and values") << handWritten([](QCborStreamWriter &w) {
            w.startMap();
            w.append(Key::New);
            w.startArray();
            w.append(1);
            w.appendNull();
            w.endArray();
            w.append(Key::Kind);
            w.append(QLatin1String("insert"));
            w.endMap();
        }) << true << Values{1, QVariant()};
    }
    void unusualShapesGoToTheCarefulReader()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, direct);
        QFETCH(Values, values);
        ApplyRequest read;
        // The direct reader must accept or decline exactly as the row says, and values it accepts
        // must match the careful ones.
        QCOMPARE(DirectChangeSetReader::readRequest(body, &read), direct);
        if (direct) {
            QCOMPARE(read.changes.size(), 1);
            const QString differs = valuesDiffer(read.changes.at(0).newValues, values);
            QVERIFY2(differs.isEmpty(), qPrintable(QStringLiteral("direct: ") + differs));
        }
        // An empty Values column marks a body the careful path must refuse with a RemoteError.
        if (values.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(RemoteError, ChangeSetStream::readRequest(body));
            return;
        }
        const ApplyRequest careful = ChangeSetStream::readRequest(body);
        QCOMPARE(careful.changes.size(), 1);
        // what an insert does not use is dropped
        QVERIFY(careful.changes.at(0).oldValues.isEmpty());
        QVERIFY(careful.changes.at(0).changed.isEmpty());
        const QString differs = valuesDiffer(careful.changes.at(0).newValues, values);
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    // A change set cut anywhere, or with any byte changed, is refused as a protocol error or read, never a crash
    // or an allocation the bytes do not back.
    void brokenBytesAreRefused()
    {
        // One change of each kind, holding text, bytes, double, bool, null and a date-time, so
        // cuts and flips land inside every value type.
        const ApplyRequest request =
            requestOf({insertOf({1, QStringLiteral("张三"), QDateTime(QDate(2024, 5, 31), QTime(8, 30))}),
                       updateOf({1, QByteArray("ab"), 0.5}, {2, QVariant(), true}, {true, true, true}),
                       deleteOf({3, QStringLiteral("x"), QVariant()})});
        const QByteArray body = requestBody(request, false);
        ApplyRequest read;
        // Every strict prefix, from empty to one byte short, must be declined directly and thrown
        // on by readRequest. The whole body is left out because it reads.
        for (qsizetype cut = 0; cut < body.size(); ++cut) {
            const QByteArray head = body.left(cut);
            QVERIFY2(!DirectChangeSetReader::readRequest(head, &read),
                     qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QVERIFY_THROWS_EXCEPTION(RemoteError, ChangeSetStream::readRequest(head));
        }
        // The answer is cut the same way, checked against the direct result reader only.
        const QByteArray answer =
            answerBody(ApplyResult{{{true, QString(), {1, QStringLiteral("张三"), 0.5}}}, 0, true}, false);
        for (qsizetype cut = 0; cut < answer.size(); ++cut) {
            ApplyResult result;
            ResponseHead head;
            QVERIFY2(!DirectChangeSetReader::readResult(answer.left(cut), &result, &head),
                     qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
        for (qsizetype at = 0; at < body.size(); ++at) {
            // Each byte is XORed with four masks. 0x01 and 0x1f change the low five bits that hold
            // a CBOR header's length or value; 0x80 and 0xff also reach its major type.
            for (const char flip : {'\x01', '\x1f', '\x80', '\xff'}) {
                QByteArray changed = body;
                changed[at] = char(changed.at(at) ^ flip);
                read = ApplyRequest();
                // Any flipped body the direct reader takes must read the same through the careful
                // reader, so the two never disagree on a body both accept.
                if (DirectChangeSetReader::readRequest(changed, &read)) {
                    // what the direct reader takes, the careful one takes alike
                    const QString differs = requestsDiffer(read, carefulRead(changed));
                    QVERIFY2(differs.isEmpty(),
                             qPrintable(QStringLiteral("byte %1 ^ %2: ").arg(at).arg(int(uchar(flip))) + differs));
                }
                // readRequest may accept a flipped body; if it throws, only a protocol error is
                // allowed.
                try {
                    ChangeSetStream::readRequest(changed);
                } catch (const RemoteError &error) {
                    QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
                }
            }
        }
    }

    void lengthsTheBytesDoNotBackAreDeclined_data()
    {
        QTest::addColumn<QByteArray>("body");
        // {"changes": [ … announced, nothing after
        QTest::newRow("changes announced by the billion") << QByteArray("\xa1\x67"
                                                                        "changes\x9b\x00\x00\x00\x00\x40\x00\x00\x00",
                                                                        18);
        // Each row announces a length or depth that the bytes after it cannot hold.
        QTest::newRow("values announced by the billion") << insertWithValueBytes(QByteArray("\x9a\x40\x00\x00\x00", 5));
        QTest::newRow("text longer than the body")
            << insertWithValueBytes(QByteArray("\x82\x01\x7a\x7f\xff\xff\xff", 7));
        QTest::newRow("byte string longer than the body")
            << insertWithValueBytes(QByteArray("\x82\x01\x5b\x7f\xff\xff\xff\xff\xff\xff\xff", 11));
        // Ten thousand nested one-element arrays test nesting depth rather than length.
        QTest::newRow("arrays nested deeply")
            << insertWithValueBytes(QByteArray("\x82\x01") + QByteArray(10000, '\x81') + '\x01');
        // A break where the second of two definite values belongs is out of place.
        QTest::newRow("a break where a value belongs") << insertWithValueBytes(QByteArray("\x82\x01\xff", 3));
    }
    void lengthsTheBytesDoNotBackAreDeclined()
    {
        QFETCH(QByteArray, body);
        ApplyRequest read;
        // Both paths must turn the body down: the direct reader declines, and readRequest throws a
        // RemoteError.
        QVERIFY(!DirectChangeSetReader::readRequest(body, &read));
        QVERIFY_THROWS_EXCEPTION(RemoteError, ChangeSetStream::readRequest(body));
    }

    // The byte writer's encoding is Qt's stream writer's, item for item, so that every reader reads it as before.
    void byteWriterWritesWhatQtWrites_data()
    {
        // Some rows may be refused by both writers; the test only needs them to refuse alike with
        // the same message.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("ascii") << QVariant(QStringLiteral("O'Brien"));
        QTest::newRow("two-byte and three-byte") << QVariant(QStringLiteral("é张"));
        QTest::newRow("surrogate pair") << QVariant(QStringLiteral("𠀀😀"));
        QTest::newRow("lone high surrogate") << QVariant(QString(QChar(0xd800)) + QLatin1Char('x'));
        QTest::newRow("lone low surrogate at the end") << QVariant(QStringLiteral("x") + QChar(0xdc00));
        QTest::newRow("text of 300 bytes") << QVariant(QString(300, QLatin1Char('a')));
        QTest::newRow("text of 70000 bytes") << QVariant(QString(70000, QLatin1Char('a')));
        // Integers on each side of CBOR's header-size boundaries: 23/24, 255/256 and 65535/65536.
        // The negatives -24/-25 and -256/-257 sit at the same boundaries, since CBOR stores -1 -
        // n.
        QTest::newRow("integers") << QVariant(
            QVariantList{0, 23, 24, 255, 256, 65535, 65536, -1, -24, -25, -256, -257});
        QTest::newRow("64-bit ends") << QVariant(QVariantList{std::numeric_limits<qlonglong>::min(),
                                                              std::numeric_limits<qlonglong>::max(),
                                                              qlonglong(0xffffffffLL), qlonglong(0x100000000LL)});
        QTest::newRow("unsigned and short")
            << QVariant(QVariantList{QVariant(uint(7)), QVariant(qulonglong(1) << 62), QVariant(short(-3))});
        // -0.0 and NaN are checked by their bytes, where == could not tell -0.0 from 0.0 or match
        // NaN at all.
        QTest::newRow("doubles") << QVariant(
            QVariantList{0.0, -0.0, 0.1, 1e300, std::numeric_limits<double>::quiet_NaN()});
        QTest::newRow("float") << QVariant(1.25f);
        QTest::newRow("booleans") << QVariant(QVariantList{true, false});
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff", 2));
        QTest::newRow("date") << QVariant(QDate(2024, 5, 31));
        QTest::newRow("invalid date") << QVariant(QDate());
        QTest::newRow("date-time with milliseconds") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(9, 0, 0, 125)));
        QTest::newRow("invalid date-time") << QVariant(QDateTime());
        QTest::newRow("string list") << QVariant(QStringList{QStringLiteral("Yg"), QStringLiteral("ZT=1")});
        QTest::newRow("year 10000") << QVariant(QDate(10000, 1, 1));
        QTest::newRow("point") << QVariant(QPointF(1, 2));
        QTest::newRow("integer past qint64") << QVariant(std::numeric_limits<qulonglong>::max());
    }
    void byteWriterWritesWhatQtWrites()
    {
        QFETCH(QVariant, value);
        QByteArray qt;
        QString qtRefused;
        // Qt's writer, driven through RowStream::writeValue, sets the reference: its bytes and its
        // refusal message, if any.
        try {
            QCborStreamWriter writer(&qt);
            RowStream::writeValue(writer, value);
        } catch (const RemoteError &error) {
            qtRefused = error.message();
        }
        QByteArray ours("lead"); // written behind what is there
        QString refused;
        try {
            CborByteWriter writer(ours);
            writer.value(value);
        } catch (const RemoteError &error) {
            refused = error.message();
        }
        // Both writers refuse with the same message, or neither refuses. Only then are the bytes
        // compared, skipping the four lead bytes.
        QCOMPARE(refused, qtRefused);
        if (refused.isEmpty()) {
            QVERIFY(ours.startsWith("lead"));
            QCOMPARE(ours.mid(4).toHex(' '), qt.toHex(' '));
        }
    }

    void byteWriterRepairsMalformedUtf8AsQtsDoes()
    {
        // For each byte string, including ones that are not valid UTF-8, the text
        // CborByteWriter::utf8 writes must match byte for byte what RowStream::writeText writes
        // through Qt.
        for (const QByteArrayView text :
             {QByteArrayView("A\xff"
                             "B\xe4\xb8",
                             5),
              QByteArrayView("\xe5\xbc\xa0\xe4\xb8\x89", 6), QByteArrayView("\xed\xa0\x80", 3)}) {
            QByteArray qt;
            {
                QCborStreamWriter writer(&qt);
                RowStream::writeText(writer, text);
            }
            QByteArray ours;
            {
                CborByteWriter writer(ours);
                writer.utf8(text);
            }
            QCOMPARE(ours.toHex(' '), qt.toHex(' '));
        }
    }
};
LUMO_TEST(TestChangeSetStream)
#include "tst_changesetstream.moc"
