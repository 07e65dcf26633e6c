/*
 * Checks the wire form of open and fetch answers: rows written through RowStream into framed CBOR
 * must read back with the same values and types along every reading path. These paths are
 * fromResponse on OpenResult and FetchResult, DirectPacketReader (which may decline an answer),
 * and a whole-map decode with FrameCodec::decode and fromCbor. Helpers unwrap frames, compare
 * values with attention to type and wall-clock time, and write CBOR bodies by hand for shapes the
 * encoders never produce. Further tests require field descriptions to stream the same bytes as
 * their maps and to be read alike by every reader. Malformed answers must raise a Protocol
 * RemoteError, and RowStream must repair text that is not UTF-8 before sending it.
 */
#include "directpacketreader.h"
#include "framecodec.h"
#include "framereader.h"
#include "packetreader.h"
#include "protocol.h"
#include "remoteerror.h"
#include "rowsink.h"
#include "rowstream.h"
#include "utf8text.h"
#include "testrunner.h"
#include "wallclock.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QTest>
#include <functional>
#include <limits>

namespace {
QByteArray bodyOf(const QByteArray &frame)
{
    FrameReader reader;
    // Accepts only a frame that holds exactly one complete body with nothing left over; anything
    // else gives an empty body, which the readers then refuse.
    if (!reader.feed(frame) || !reader.hasBody() || reader.pendingBytes() != 0)
        return QByteArray();
    return reader.takeBody();
}

QCborMap messageOf(const QByteArray &frame)
{
    QCborMap message;
    QString error;
    // Decode errors are ignored, so a bad frame yields an empty map rather than a failure at this
    // point.
    FrameCodec::decode(bodyOf(frame), &message, &error);
    return message;
}

// Type, nullness and, for date-times, the wall clock: QVariant's == alone would take 7 for 7.0 and compare
// date-times as instants.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // A type mismatch fails at once, so that the == below cannot convert across types.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    // Compares date and time of day only, so a date-time's time spec is ignored; this is what lets
    // the UTC row in rowsRoundTrip_data match a local value with the same clock reading.
    if (a.typeId() == QMetaType::QDateTime) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x.isValid() == y.isValid() && x.date() == y.date() && x.time() == y.time();
    }
    return a == b;
}

QString describe(const QVariant &value)
{
    // Prints date-times with milliseconds, so values that differ only there show up in a failure
    // message; other values are cut to 40 characters so long memos stay readable.
    if (value.typeId() == QMetaType::QDateTime)
        return QStringLiteral("QDateTime %1 %2").arg(value.toDateTime().date().toString(Qt::ISODate), value.toDateTime().time().toString(Qt::ISODateWithMs));
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()), value.toString().left(40));
}

// The cells a reader hands over, made into the QVariants it would have made of them.
class RecordingSink : public RowSink {
public:
    // Each beginRow opens a new inner list, and every cell callback appends to the last one, so a
    // cell before any beginRow would touch an empty list.
    RowList rows;
    bool beginRow(qsizetype cells) override
    {
        rows.append(QVariantList());
        rows.last().reserve(cells);
        // Always returns true, so the reader never has a row declined by this sink.
        return true;
    }
    void null() override { rows.last().append(QVariant()); }
    void boolean(bool value) override { rows.last().append(value); }
    void integer(qint64 value) override
    {
        // Values in int range become int and wider ones qlonglong, matching what rowsRoundTrip
        // expects: a qlonglong of -7 comes back as int, while 1 shifted left by 40 stays
        // qlonglong.
        rows.last().append(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()
                               ? QVariant(int(value))
                               : QVariant(qlonglong(value)));
    }
    void real(double value) override { rows.last().append(value); }
    void text(QByteArrayView utf8) override { rows.last().append(Utf8Text::decode(utf8)); }
    void value(const QVariant &value) override { rows.last().append(value); }
    void endRow() override {}
    // rowsRoundTrip expects this to have run when a reader gives up partway, leaving the sink
    // empty.
    void clear() override { rows.clear(); }
};

// Which rows differ, for the failure message; empty when all are the same.
QString rowsDiffer(const RowList &got, const RowList &expected)
{
    // Reports only the first difference found: a row count, then a row's length, then a single
    // cell.
    if (got.size() != expected.size())
        return QStringLiteral("%1 rows for %2").arg(got.size()).arg(expected.size());
    for (qsizetype r = 0; r < got.size(); ++r) {
        if (got.at(r).size() != expected.at(r).size())
            return QStringLiteral("row %1 has %2 values for %3").arg(r).arg(got.at(r).size()).arg(expected.at(r).size());
        for (qsizetype c = 0; c < got.at(r).size(); ++c) {
            if (!sameValue(got.at(r).at(c), expected.at(r).at(c)))
                return QStringLiteral("row %1 column %2: %3 for %4").arg(r).arg(c).arg(describe(got.at(r).at(c)), describe(expected.at(r).at(c)));
        }
    }
    return QString();
}

QVector<FieldDescription> fieldsWith(FieldType type)
{
    // The tested type sits between a leading integer key and a trailing text field, so a reader
    // that misplaces the tested cell shifts the one after it and is caught.
    return {{QStringLiteral("ID"), FieldType::Integer, 0, false, FieldDescription::Key},
            {QStringLiteral("V"), type, 50, false, FieldDescription::Update},
            {QStringLiteral("After"), FieldType::Text, 10, true, 0}};
}

// A body written value by value, for shapes no encoder of ours would produce.
QByteArray bodyWith(const std::function<void(QCborStreamWriter &)> &write)
{
    // The writer appends straight into body, so body holds every byte written once write returns.
    QByteArray body;
    QCborStreamWriter writer(&body);
    write(writer);
    return body;
}

void key(QCborStreamWriter &w, QLatin1String name)
{
    w.append(name);
}

// {"id": 1, "ok": true, "rows": rows, "eof": true} with the rows written by writeRows.
QByteArray fetchAnswerWith(const std::function<void(QCborStreamWriter &)> &writeRows)
{
    return bodyWith([&](QCborStreamWriter &w) {
        // The map is declared with 4 pairs, so writeRows must write exactly one CBOR item.
        w.startMap(4);
        key(w, Protocol::Key::Id);
        w.append(1);
        key(w, Protocol::Key::Ok);
        w.append(true);
        key(w, Protocol::Key::Rows);
        writeRows(w);
        key(w, Protocol::Key::Eof);
        w.append(true);
        w.endMap();
    });
}

// An open answer of no rows whose fields array is written by writeFields.
QByteArray openAnswerWithFields(const std::function<void(QCborStreamWriter &)> &writeFields)
{
    return bodyWith([&](QCborStreamWriter &w) {
        // Six pairs, with id 3, cursor 0, no rows and eof true, so only the fields array written
        // by writeFields varies between cases.
        w.startMap(6);
        key(w, Protocol::Key::Id);
        w.append(3);
        key(w, Protocol::Key::Ok);
        w.append(true);
        key(w, Protocol::Key::Fields);
        writeFields(w);
        key(w, Protocol::Key::Rows);
        w.startArray(0);
        w.endArray();
        key(w, Protocol::Key::Eof);
        w.append(true);
        key(w, Protocol::Key::Cursor);
        w.append(0);
        w.endMap();
    });
}

using Reader = std::function<void(const QByteArray &body)>;
using FieldWriter = std::function<void(QCborStreamWriter &)>;
}
// Needed for std::function values to serve as QTest data columns.
Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(FieldWriter)

class TestRowStream : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsRoundTrip_data()
    {
        // Each row gives a field type, the value sent, and the value expected back. They differ
        // only where the reader normalises: a date-time in a Date field becomes its date, an
        // invalid date becomes null, a date in a DateTime field becomes midnight, a UTC date-time
        // keeps its clock reading, and a small qlonglong becomes int.
        QTest::addColumn<FieldType>("type");
        QTest::addColumn<QVariant>("sent");
        QTest::addColumn<QVariant>("expected");
        const QString longChinese = QString(QStringLiteral("北京市海淀区中关村大街")).repeated(100); // beyond any small buffer
        QTest::newRow("null text") << FieldType::Text << QVariant() << QVariant();
        QTest::newRow("empty text is not null") << FieldType::Text << QVariant(QString(QLatin1String(""))) << QVariant(QString(QLatin1String("")));
        QTest::newRow("chinese") << FieldType::Text << QVariant(QStringLiteral("张三 人事部")) << QVariant(QStringLiteral("张三 人事部"));
        QTest::newRow("apostrophe") << FieldType::Text << QVariant(QStringLiteral("O'Brien")) << QVariant(QStringLiteral("O'Brien"));
        QTest::newRow("character outside the BMP") << FieldType::Memo << QVariant(QStringLiteral("𠀀 and 😀")) << QVariant(QStringLiteral("𠀀 and 😀"));
        QTest::newRow("long memo") << FieldType::Memo << QVariant(longChinese) << QVariant(longChinese);
        // Qt's decoders drop a leading U+FEFF; a clerk's text keeps it
        QTest::newRow("leading U+FEFF") << FieldType::Text << QVariant(QStringLiteral("\ufeffx")) << QVariant(QStringLiteral("\ufeffx"));
        QTest::newRow("long memo, leading U+FEFF") << FieldType::Memo << QVariant(QChar(0xfeff) + longChinese)
                                                   << QVariant(QChar(0xfeff) + longChinese);
        QTest::newRow("line breaks and a NUL") << FieldType::Memo << QVariant(QString::fromUtf16(u"a\r\nb\0c", 6)) << QVariant(QString::fromUtf16(u"a\r\nb\0c", 6));
        QTest::newRow("null integer") << FieldType::Integer << QVariant() << QVariant();
        QTest::newRow("zero") << FieldType::Integer << QVariant(0) << QVariant(0);
        QTest::newRow("int min") << FieldType::Integer << QVariant(std::numeric_limits<int>::min()) << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("beyond int") << FieldType::Integer << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
        // The row's name says this value cannot be held exactly in a double, so any pass through a
        // double would change it.
        QTest::newRow("beyond double precision") << FieldType::Integer << QVariant(qlonglong(9007199254740993)) << QVariant(qlonglong(9007199254740993));
        QTest::newRow("int64 min") << FieldType::Integer << QVariant(std::numeric_limits<qlonglong>::min()) << QVariant(std::numeric_limits<qlonglong>::min());
        QTest::newRow("int64 max") << FieldType::Integer << QVariant(std::numeric_limits<qlonglong>::max()) << QVariant(std::numeric_limits<qlonglong>::max());
        QTest::newRow("small qlonglong becomes int") << FieldType::Integer << QVariant(qlonglong(-7)) << QVariant(-7);
        QTest::newRow("0.1") << FieldType::Float << QVariant(0.1) << QVariant(0.1);
        QTest::newRow("whole double stays double") << FieldType::Float << QVariant(3.0) << QVariant(3.0);
        QTest::newRow("negative money") << FieldType::Decimal << QVariant(-1234567.89) << QVariant(-1234567.89);
        QTest::newRow("true") << FieldType::Boolean << QVariant(true) << QVariant(true);
        QTest::newRow("false is not 0") << FieldType::Boolean << QVariant(false) << QVariant(false);
        QTest::newRow("bytes with zeros") << FieldType::Blob << QVariant(QByteArray("\x00\xff\x00\x01", 4)) << QVariant(QByteArray("\x00\xff\x00\x01", 4));
        QTest::newRow("empty bytes") << FieldType::Blob << QVariant(QByteArray("")) << QVariant(QByteArray(""));
        // 70000 bytes is more than a 16-bit length can hold, so the byte string needs CBOR's wider
        // length header.
        QTest::newRow("photo-sized bytes") << FieldType::Blob << QVariant(QByteArray(70000, '\x89')) << QVariant(QByteArray(70000, '\x89'));
        QTest::newRow("date") << FieldType::Date << QVariant(QDate(2024, 5, 31)) << QVariant(QDate(2024, 5, 31));
        QTest::newRow("date of year 1") << FieldType::Date << QVariant(QDate(1, 1, 1)) << QVariant(QDate(1, 1, 1));
        QTest::newRow("date sent with a time") << FieldType::Date << QVariant(QDateTime(QDate(2024, 5, 31), QTime(8, 30))) << QVariant(QDate(2024, 5, 31));
        QTest::newRow("midnight Sao Paulo skipped") << FieldType::Date << QVariant(QDate(2018, 11, 4)) << QVariant(QDate(2018, 11, 4));
        QTest::newRow("invalid date is null") << FieldType::Date << QVariant(QDate()) << QVariant();
        QTest::newRow("date-time") << FieldType::DateTime << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)))
                                   << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
        QTest::newRow("date-time with milliseconds") << FieldType::DateTime << QVariant(QDateTime(QDate(1999, 12, 31), QTime(9, 0, 0, 125)))
                                                     << QVariant(QDateTime(QDate(1999, 12, 31), QTime(9, 0, 0, 125)));
        QTest::newRow("date in a date-time field is midnight") << FieldType::DateTime << QVariant(QDate(2024, 5, 31))
                                                               << QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        QTest::newRow("hour New York skips") << FieldType::DateTime << QVariant(WallClock::dateTime(QDate(2024, 3, 10), QTime(2, 30)))
                                             << QVariant(WallClock::dateTime(QDate(2024, 3, 10), QTime(2, 30)));
        QTest::newRow("hour Shanghai skipped in 1988") << FieldType::DateTime << QVariant(WallClock::dateTime(QDate(1988, 4, 17), QTime(2, 15)))
                                                       << QVariant(WallClock::dateTime(QDate(1988, 4, 17), QTime(2, 15)));
        QTest::newRow("date-time given in UTC keeps its clock") << FieldType::DateTime << QVariant(QDateTime(QDate(2024, 5, 31), QTime(23, 0), Qt::UTC))
                                                                << QVariant(QDateTime(QDate(2024, 5, 31), QTime(23, 0)));
    }
    void rowsRoundTrip()
    {
        QFETCH(FieldType, type);
        QFETCH(QVariant, sent);
        QFETCH(QVariant, expected);
        OpenResult result;
        // A non-zero cursor, so a reader that left it at its default would be caught.
        result.cursor = 7;
        result.fields = fieldsWith(type);
        // a null beside the value and a value after it catch a reader that loses its place in the row
        result.rows = {{1, sent, QStringLiteral("末")}, {2, QVariant(), QString()}, {3, sent, QVariant()}};
        const RowList expectedRows = {{1, expected, QStringLiteral("末")}, {2, QVariant(), QString()}, {3, expected, QVariant()}};

        ResponseHead head;
        // Message id 42 must come back in the response head.
        const QByteArray frame = result.toFrame(42);
        const OpenResult back = OpenResult::fromResponse(bodyOf(frame), &head);
        QCOMPARE(head.id, 42);
        QVERIFY(head.ok);
        QCOMPARE(back.cursor, 7);
        QCOMPARE(back.fields, result.fields);
        // eof was never set on result, so it must read back false.
        QVERIFY(!back.eof);
        QString differ = rowsDiffer(back.rows, expectedRows);
        QVERIFY2(differ.isEmpty(), qPrintable(differ));

        // a peer that parses whole maps reads the streamed answer alike
        differ = rowsDiffer(OpenResult::fromCbor(messageOf(frame)).rows, expectedRows);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("map reader: ") + differ));

        // and the stream reader takes answers built as maps
        const QByteArray mapFrame = FrameCodec::encode(Protocol::okResponse(42, result.toCbor()));
        differ = rowsDiffer(OpenResult::fromResponse(bodyOf(mapFrame), &head).rows, expectedRows);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("from a map: ") + differ));

        // an unknown key leaves the answer to the careful reader, which must give the same values
        const QByteArray careful = bodyWith([&](QCborStreamWriter &w) {
            // A map of undefined length with an unknown key first; DirectPacketReader must decline
            // it, so fromResponse reads it by another path that must give the same rows.
            w.startMap();
            key(w, QLatin1String("unknown"));
            w.append(true);
            key(w, Protocol::Key::Id);
            w.append(42);
            key(w, Protocol::Key::Ok);
            w.append(true);
            key(w, Protocol::Key::Cursor);
            w.append(7);
            key(w, Protocol::Key::Fields);
            w.startArray(quint64(result.fields.size()));
            for (const FieldDescription &field : result.fields)
                field.toCbor().toCborValue().toCbor(w);
            w.endArray();
            key(w, Protocol::Key::Rows);
            w.startArray(quint64(result.rows.size()));
            for (const QVariantList &row : result.rows)
                RowStream::writeRow(w, row);
            w.endArray();
            key(w, Protocol::Key::Eof);
            w.append(false);
            w.endMap();
        });
        OpenResult declined;
        QVERIFY(!DirectPacketReader::read(careful, true, {}, &declined, &head));
        differ = rowsDiffer(OpenResult::fromResponse(careful, &head).rows, expectedRows);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("careful reader: ") + differ));

        // fetched packets are typed by the cursor's fields
        const FetchResult fetched{result.rows, true};
        // A fetch answer carries no fields, so the cursor's fields are passed in to give cells
        // their types, turning dates back into QDate.
        const FetchResult fetchedBack = FetchResult::fromResponse(bodyOf(fetched.toFrame(43)), &head, result.fields);
        QCOMPARE(head.id, 43);
        QVERIFY(fetchedBack.eof);
        differ = rowsDiffer(fetchedBack.rows, expectedRows);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("fetch: ") + differ));

        // a sink gets the same values; an answer the quick reader gives up on comes whole as rows, the sink emptied
        RecordingSink sink;
        const FetchResult sunk = FetchResult::fromResponse(bodyOf(fetched.toFrame(44)), &head, result.fields, &sink);
        QCOMPARE(head.id, 44);
        QVERIFY(sunk.eof);
        // With a sink, the rows must arrive in exactly one place, either the answer or the sink,
        // never both and never neither.
        QVERIFY2(sunk.rows.isEmpty() != sink.rows.isEmpty(), "rows in the answer and in the sink");
        differ = rowsDiffer(sunk.rows.isEmpty() ? sink.rows : sunk.rows, expectedRows);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("sink: ") + differ));
        // Adds a fourth row with a 2000-character text. The test expects the reader to give up on
        // the sink for this answer, clear it, and return all four rows in the result.
        const FetchResult givenUp{expectedRows + RowList{{4, QVariant(), QString(2000, QLatin1Char('x'))}}, true};
        RecordingSink halfway;
        const FetchResult takenCarefully = FetchResult::fromResponse(bodyOf(givenUp.toFrame(45)), &head, result.fields, &halfway);
        QVERIFY(halfway.rows.isEmpty());
        differ = rowsDiffer(takenCarefully.rows, givenUp.rows);
        QVERIFY2(differ.isEmpty(), qPrintable(QStringLiteral("given up: ") + differ));
    }

    void fieldDescriptionsWriteTheirMapsBytes()
    {
        // Edge values: several flags combined, a size of INT_MAX, a negative size, an empty name
        // and flags of -1. The loop then adds one field for every FieldType under its own name.
        QVector<FieldDescription> fields = {
            {QStringLiteral("ID"), FieldType::AutoNumber, 0, true, FieldDescription::Key | FieldDescription::Where},
            {QStringLiteral("姓名"), FieldType::Text, 20, false, FieldDescription::Update},
            {QStringLiteral("O'Brien"), FieldType::Memo, std::numeric_limits<int>::max(), false, -1},
            {QString(), FieldType::Blob, -5, false, 0},
        };
        for (FieldType type : FieldTypes::all)
            fields.append({FieldTypes::name(type), type, 8, false, 0});
        for (const FieldDescription &field : fields) {
            QByteArray written;
            QCborStreamWriter writer(&written);
            field.write(writer);
            // The streaming write must produce the very bytes of the field's QCborMap encoded
            // whole.
            QCOMPARE(written.toHex(), field.toCbor().toCborValue().toCbor().toHex());
        }
    }

    // Each fields array as the careful reader of whole maps takes it: the same fields from the answer's reader,
    // or a refusal from both; the usual shapes read without the careful reader.
    void fieldDescriptionsReadAlike_data()
    {
        QTest::addColumn<FieldWriter>("writeFields");
        // direct says whether DirectPacketReader is expected to accept the answer; fromResponse is
        // judged against the whole-map reader in every row.
        QTest::addColumn<bool>("direct");
        const auto fieldsOf = [](const QVector<QCborMap> &maps) -> FieldWriter {
            return [maps](QCborStreamWriter &w) {
                w.startArray(quint64(maps.size()));
                for (const QCborMap &map : maps)
                    map.toCborValue().toCbor(w);
                w.endArray();
            };
        };
        namespace K = Protocol::Key;
        const QCborValue text(QStringLiteral("text"));
        // A complete, valid description. Placing it before a bad one makes the readers refuse an
        // array after accepting its first element.
        const QCborMap usual{{K::Name, QStringLiteral("XM")}, {K::Type, text}, {K::Size, 20}, {K::ReadOnly, false}, {K::Flags, 4}};
        QTest::newRow("as the server writes them") << FieldWriter([](QCborStreamWriter &w) {
            const QVector<FieldDescription> fields = fieldsWith(FieldType::DateTime);
            w.startArray(quint64(fields.size()));
            for (const FieldDescription &field : fields)
                field.write(w);
            w.endArray();
        }) << true;
        QTest::newRow("keys in another order")
            << fieldsOf({{{K::Flags, 1}, {K::Type, QStringLiteral("date")}, {K::Name, QStringLiteral("出生日期")}}}) << true;
        QTest::newRow("name and type only") << fieldsOf({{{K::Name, QStringLiteral("BZ")}, {K::Type, QStringLiteral("memo")}}}) << true;
        QTest::newRow("no fields") << fieldsOf({}) << false; // rows without fields are the careful reader's
        QTest::newRow("negative flags") << fieldsOf({usual, {{K::Name, QStringLiteral("A")}, {K::Type, text}, {K::Flags, -2}}}) << true;
        QTest::newRow("an unknown key") << fieldsOf({usual, {{K::Name, QStringLiteral("B")}, {K::Type, text}, {QStringLiteral("x"), 1}}})
                                        << false;
        QTest::newRow("unknown type") << fieldsOf({{{K::Name, QStringLiteral("A")}, {K::Type, QStringLiteral("money")}}}) << false;
        QTest::newRow("type in capitals") << fieldsOf({{{K::Name, QStringLiteral("A")}, {K::Type, QStringLiteral("TEXT")}}}) << false;
        QTest::newRow("no name") << fieldsOf({{{K::Type, text}, {K::Size, 20}}}) << false;
        QTest::newRow("no type") << fieldsOf({usual, {{K::Name, QStringLiteral("A")}}}) << false;
        QTest::newRow("name as a number") << fieldsOf({{{K::Name, 7}, {K::Type, text}}}) << false;
        // 1 shifted left by 40 does not fit in an int size.
        QTest::newRow("size past an int") << fieldsOf({{{K::Name, QStringLiteral("A")}, {K::Type, text}, {K::Size, qint64(1) << 40}}}) << false;
        QTest::newRow("size as text") << fieldsOf({{{K::Name, QStringLiteral("A")}, {K::Type, text}, {K::Size, QStringLiteral("20")}}}) << false;
        QTest::newRow("read-only as a number") << fieldsOf({{{K::Name, QStringLiteral("A")}, {K::Type, text}, {K::ReadOnly, 1}}}) << false;
        QTest::newRow("a field that is no map") << FieldWriter([](QCborStreamWriter &w) {
            w.startArray(1);
            w.append(QStringLiteral("XM"));
            w.endArray();
        }) << false;
        QTest::newRow("fields that are no array") << FieldWriter([](QCborStreamWriter &w) { w.append(QStringLiteral("XM")); }) << false;
        QTest::newRow("more fields announced than sent") << FieldWriter([usual](QCborStreamWriter &w) {
            // The array announces 3 fields but holds 1, so the next map keys are read as fields
            // and the structure no longer lines up.
            w.startArray(3);
            usual.toCborValue().toCbor(w);
            w.endArray();
        }) << false;
    }
    void fieldDescriptionsReadAlike()
    {
        QFETCH(FieldWriter, writeFields);
        QFETCH(bool, direct);
        const QByteArray body = openAnswerWithFields(writeFields);
        ResponseHead head;
        OpenResult directly;
        QCOMPARE(DirectPacketReader::read(body, true, {}, &directly, &head), direct);

        // The reference result comes from the whole-map reader, which refuses either by returning
        // false from decode or by throwing from fromCbor.
        QVector<FieldDescription> careful;
        bool carefulRefused = false;
        try {
            QCborMap message;
            QString error;
            carefulRefused = !FrameCodec::decode(body, &message, &error);
            if (!carefulRefused)
                careful = OpenResult::fromCbor(message).fields;
        } catch (const RemoteError &) {
            carefulRefused = true;
        }
        try {
            // fromResponse must accept exactly the answers the reference accepts, with equal
            // fields, and otherwise throw a Protocol error.
            const OpenResult read = OpenResult::fromResponse(body, &head);
            QVERIFY2(!carefulRefused, "fields the careful reader refuses were taken");
            QCOMPARE(read.fields, careful);
            if (direct)
                QCOMPARE(directly.fields, careful);
        } catch (const RemoteError &error) {
            QVERIFY2(carefulRefused, qPrintable(error.message()));
            QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
        }
    }

    void emptyPacketsRoundTrip()
    {
        ResponseHead head;
        // An open answer with cursor 0, three Date-typed fields, no rows and eof true.
        const OpenResult opened = OpenResult::fromResponse(bodyOf(OpenResult{0, fieldsWith(FieldType::Date), {}, true}.toFrame(5)), &head);
        QVERIFY(head.ok);
        QVERIFY(opened.rows.isEmpty());
        QVERIFY(opened.eof);
        QCOMPARE(opened.fields.size(), 3);
        // With no rows to type, fromResponse is called without fields.
        const FetchResult fetched = FetchResult::fromResponse(bodyOf(FetchResult{{}, true}.toFrame(6)), &head);
        QVERIFY(fetched.rows.isEmpty());
        QVERIFY(fetched.eof);
    }

    void fieldsMayFollowTheRows()
    {
        // key order means nothing in a map; the dates must still come back as dates
        const QVector<FieldDescription> fields = fieldsWith(FieldType::Date);
        const QByteArray body = bodyWith([&](QCborStreamWriter &w) {
            // The rows come before the fields, and an unknown key sits among the others, so the
            // reader must keep the rows until it knows the field types.
            w.startMap();
            key(w, Protocol::Key::Rows);
            w.startArray(1);
            RowStream::writeRow(w, {1, QDate(2024, 5, 31), QStringLiteral("x")});
            w.endArray();
            key(w, Protocol::Key::Eof);
            w.append(true);
            key(w, Protocol::Key::Fields);
            w.startArray(quint64(fields.size()));
            for (const FieldDescription &field : fields)
                field.toCbor().toCborValue().toCbor(w);
            w.endArray();
            key(w, Protocol::Key::Cursor);
            w.append(0);
            key(w, Protocol::Key::Ok);
            w.append(true);
            key(w, QLatin1String("unknown"));
            w.append(QStringLiteral("skipped"));
            key(w, Protocol::Key::Id);
            w.append(9);
            w.endMap();
        });
        ResponseHead head;
        const OpenResult result = OpenResult::fromResponse(body, &head);
        QCOMPARE(head.id, 9);
        const QString differ = rowsDiffer(result.rows, {{1, QDate(2024, 5, 31), QStringLiteral("x")}});
        QVERIFY2(differ.isEmpty(), qPrintable(differ));
    }

    void refusalCarriesTheServerText()
    {
        // The same error body is read both as an open answer and as a fetch answer.
        const QByteArray body = bodyOf(FrameCodec::encode(Protocol::errorResponse(12, QStringLiteral("Provider not exported: pNix"))));
        ResponseHead head;
        // A refusal does not throw: fromResponse returns and reports it through head.ok and
        // head.error.
        OpenResult::fromResponse(body, &head);
        QCOMPARE(head.id, 12);
        QVERIFY(!head.ok);
        QCOMPARE(head.error, QStringLiteral("Provider not exported: pNix"));
        ResponseHead fetchHead;
        FetchResult::fromResponse(body, &fetchHead);
        QCOMPARE(fetchHead.error, head.error);
    }

    void refusesMalformedAnswers_data()
    {
        QTest::addColumn<Reader>("read");
        QTest::addColumn<QByteArray>("body");
        namespace K = Protocol::Key;
        // Readers for open and fetch; the fetch reader uses three fields with an integer middle
        // column, matching the three-cell rows built below.
        const Reader open = [](const QByteArray &body) {
            ResponseHead head;
            OpenResult::fromResponse(body, &head);
        };
        const Reader fetch = [](const QByteArray &body) {
            ResponseHead head;
            FetchResult::fromResponse(body, &head, fieldsWith(FieldType::Integer));
        };
        // Builds a fetch answer holding one three-cell row whose middle cell is written by
        // writeValue.
        auto oneRow = [](const std::function<void(QCborStreamWriter &)> &writeValue) {
            return fetchAnswerWith([&](QCborStreamWriter &w) {
                w.startArray(1);
                w.startArray(3);
                w.append(1);
                writeValue(w);
                w.append(QStringLiteral("x"));
                w.endArray();
                w.endArray();
            });
        };
        // A valid fetch answer with the frame header cut off, which serves as the base for the
        // truncated and trailing-byte cases.
        const QByteArray good = FetchResult{{{1, 2, QStringLiteral("x")}}, true}.toFrame(1).mid(FrameCodec::HeaderSize);

        QTest::newRow("no map") << open << QCborValue(QCborArray{1, 2}).toCbor();
        QTest::newRow("nothing at all") << open << QByteArray();
        // Every row below must be refused; an accepted answer fails the test.
        QTest::newRow("ok without id") << fetch << QCborValue(QCborMap{{K::Ok, true}, {K::Rows, QCborArray()}, {K::Eof, true}}).toCbor();
        QTest::newRow("refusal without its text") << open << QCborValue(QCborMap{{K::Id, 1}, {K::Ok, false}}).toCbor();
        QTest::newRow("open without fields") << open
                                             << QCborValue(QCborMap{{K::Id, 1}, {K::Ok, true}, {K::Cursor, 0}, {K::Rows, QCborArray()}, {K::Eof, true}}).toCbor();
        QTest::newRow("fetch without rows") << fetch << QCborValue(QCborMap{{K::Id, 1}, {K::Ok, true}, {K::Eof, true}}).toCbor();
        QTest::newRow("eof as a number") << fetch << QCborValue(QCborMap{{K::Id, 1}, {K::Ok, true}, {K::Rows, QCborArray()}, {K::Eof, 1}}).toCbor();
        QTest::newRow("row longer than the fields") << fetch << fetchAnswerWith([](QCborStreamWriter &w) {
            w.startArray(1);
            RowStream::writeRow(w, {1, 2, 3, 4});
            w.endArray();
        });
        QTest::newRow("row shorter than the fields") << fetch << fetchAnswerWith([](QCborStreamWriter &w) {
            w.startArray(1);
            RowStream::writeRow(w, {1});
            w.endArray();
        });
        QTest::newRow("row that is no array") << fetch << fetchAnswerWith([](QCborStreamWriter &w) {
            w.startArray(1);
            w.append(1);
            w.endArray();
        });
        QTest::newRow("map as a value") << fetch << oneRow([](QCborStreamWriter &w) {
            w.startMap(0);
            w.endMap();
        });
        QTest::newRow("epoch seconds tag") << fetch << oneRow([](QCborStreamWriter &w) {
            // The test expects a tag the row format does not accept to be refused, even when the
            // value it wraps is well-formed.
            w.append(QCborKnownTags::UnixTime_t);
            w.append(1700000000);
        });
        QTest::newRow("date-time tag on garbage") << fetch << oneRow([](QCborStreamWriter &w) {
            w.append(QCborKnownTags::DateTimeString);
            w.append(QStringLiteral("yesterday"));
        });
        QTest::newRow("unknown simple type") << fetch << oneRow([](QCborStreamWriter &w) { w.append(QCborSimpleType(99)); });
        // the length claims a gigabyte of text the body does not have: refused, not allocated
        QTest::newRow("text longer than the body") << fetch << oneRow([](QCborStreamWriter &w) { w.append(QCborSimpleType::Null); })
                                                                  .replace(QByteArray::fromHex("f6"), QByteArray::fromHex("7a40000000"));
        QTest::newRow("bytes longer than the body") << fetch << oneRow([](QCborStreamWriter &w) { w.append(QCborSimpleType::Null); })
                                                                   .replace(QByteArray::fromHex("f6"), QByteArray::fromHex("5a40000000"));
        // Half of a valid body, so the input ends partway through the rows.
        QTest::newRow("cut in the middle of the rows") << fetch << good.left(good.size() / 2);
        // A complete valid map followed by one extra byte must be refused, not read with the extra
        // byte ignored.
        QTest::newRow("byte after the map") << fetch << good + '\x01';
        // found by fuzz_framecodec: a byte string broken off by a "break" inside a value list; Qt's reader stayed on
        // it, and the list grew until memory ran out
        QTest::newRow("value list on a broken item") << fetch << QByteArray::fromBase64(
            "pmJpZAJib2v1Zhx1cml6ZQBocmVhZE9QbHn0ZWZsYWdzBGRyb3dzgoMBae+7v5GRkZGRkZGRkZGanIqNloWa/2hyZWFkT25sefRlZmxhZ3MEZHJvdwqC"
            "gwFp77u/kZGRAAAAAAAALTAxVNjPxc/Pxf///////////////////////////////////////wB4/w==");
        // The row's name says the lists nest 100000 deep; the reader must refuse this with a
        // RemoteError and not run out of stack.
        QTest::newRow("value lists nested 100000 deep") << fetch << oneRow([](QCborStreamWriter &w) { w.append(QCborSimpleType::Null); })
                                                                        .replace(QByteArray::fromHex("f6"), QByteArray(QByteArray(100000, '\x81') + '\x01'));
    }
    void refusesMalformedAnswers()
    {
        QFETCH(Reader, read);
        QFETCH(QByteArray, body);
        try {
            // Any exception other than RemoteError escapes and fails the test as well.
            read(body);
            QFAIL("a malformed answer was accepted");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
        }
    }

    // Found by fuzz_framecodec: a field description that breaks off inside its map (at a text that is not UTF-8).
    // Qt's own reader left the map half-built, and looking a key up in it crashed.
    void fieldsThatBreakOffAreRefused()
    {
        const QByteArray body = QByteArray::fromBase64("pmJpZAJib2v1ZmR1cnNvciFmZmllbGRzg6VkYWRPbmx59GVmbAAAAAD6MQD///8A9mNlb2b1");
        try {
            ResponseHead head;
            // Reads with PacketReader directly; the message must name the fields as the broken
            // part.
            PacketReader(PacketReader::Answer::Open).readAnswer(body, &head);
            QFAIL("a broken answer was accepted");
        } catch (const RemoteError &error) {
            QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
            QVERIFY2(error.message().contains(QStringLiteral("fields are not valid CBOR")), qPrintable(error.message()));
        }
    }

    void malformedTextIsRepairedBeforeItIsSent()
    {
        QByteArray body;
        {
            QCborStreamWriter writer(&body);
            writer.startArray(2);
            // The first text is not valid UTF-8 and ends in a cut-off sequence; the second is
            // valid.
            RowStream::writeText(writer, QByteArrayView("A\xff" "B\xe4\xb8", 5));
            RowStream::writeText(writer, QByteArrayView("\xe5\xbc\xa0\xe4\xb8\x89", 6));
            writer.endArray();
        }
        // The repaired text is expected to be what QString::fromUtf8 makes of the same bytes.
        const QString repaired = QString::fromUtf8("A\xff" "B\xe4\xb8", 5);
        QCborStreamReader reader(body);
        reader.enterContainer();
        QCOMPARE(RowStream::readText(reader), repaired);
        QCOMPARE(RowStream::readText(reader), QStringLiteral("张三"));
        // a peer parsing whole maps checks UTF-8, and must find it valid
        QCborStreamReader strict(body);
        // Decoding the whole value runs the UTF-8 check, so NoError shows that the bytes written
        // are valid UTF-8.
        const QCborValue parsed = QCborValue::fromCbor(strict);
        QCOMPARE(strict.lastError(), QCborError::NoError);
        QCOMPARE(parsed.toArray().at(0).toString(), repaired);
    }
};
LUMO_TEST(TestRowStream)
#include "tst_rowstream.moc"
