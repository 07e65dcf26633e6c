/*
 * Checks Protocol and the request and result types built on it by encoding each value or message,
 * sending it through real CBOR bytes or a whole FrameCodec frame, and parsing it back. Field
 * values travel through encodeValue and decodeValue, where an optional FieldType narrows the
 * result, for example a midnight date-time back to a QDate. Message types convert with toCbor and
 * fromCbor, and Protocol::request, okResponse and errorResponse wrap a body with a message id.
 * Values and messages that cannot be represented or parsed are refused with a RemoteError whose
 * kind separates protocol errors from server refusals. Results are compared with sameValue and
 * sameRows, which also demand matching types.
 */
#include "framecodec.h"
#include "protocol.h"
#include "remoteerror.h"
#include "testrunner.h"

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QTest>
#include <QTime>
#include <functional>
#include <limits>

namespace {
// Through the bytes a peer would see, not just the in-memory CBOR.
QCborValue overTheWire(const QCborValue &value)
{
    // Serialising and parsing again drops anything that only exists in the in-memory QCborValue.
    return QCborValue::fromCbor(value.toCbor());
}

// The map overload goes through a whole frame, as a peer's message would.
QCborMap overTheWire(const QCborMap &map)
{
    FrameCodec codec;
    // If the codec refuses the frame or yields no map, an empty map comes back, so the test fails
    // on a missing field or a parse error instead of reading stale data.
    if (!codec.feed(FrameCodec::encode(map)) || !codec.hasMessage())
        return QCborMap();
    return codec.takeMessage();
}

// QVariant's == compares numbers across types; the wire must also keep the type.
bool sameValue(const QVariant &a, const QVariant &b)
{
    // Both the type and null state must match: QVariant(3) and QVariant(3.0) are equal under ==
    // but differ here by typeId.
    if (a.typeId() != b.typeId() || a.isNull() != b.isNull())
        return false;
    // Lists are compared cell by cell through sameValue, since == on QVariantList would compare
    // each cell loosely again.
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (qsizetype i = 0; i < la.size(); ++i) {
            if (!sameValue(la.at(i), lb.at(i)))
                return false;
        }
        return true;
    }
    // Both sides have the same type here, so == no longer compares across types.
    return a == b;
}

// Rows must match in count and order, and each row is compared through sameValue, so cell types
// count as well as values.
bool sameRows(const RowList &a, const RowList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype r = 0; r < a.size(); ++r) {
        if (!sameValue(QVariant(a.at(r)), QVariant(b.at(r))))
            return false;
    }
    return true;
}

// Five columns of different types, in the order of the cells of employeeRows, so a FetchResult
// given these fields can type each cell by its position; only ID carries Key and Where.
QVector<FieldDescription> employeeFields()
{
    return {
        {QStringLiteral("ID"), FieldType::Integer, 0, false, FieldDescription::Key | FieldDescription::Where | FieldDescription::Update},
        {QStringLiteral("XM"), FieldType::Text, 20, false, FieldDescription::Update},
        {QStringLiteral("RQ"), FieldType::Date, 0, false, FieldDescription::Update},
        {QStringLiteral("DLSJ"), FieldType::DateTime, 0, false, FieldDescription::Update},
        {QStringLiteral("aBMMC"), FieldType::Text, 50, true, 0},
    };
}

// The second row puts null variants in the date and date-time columns and an empty text in the
// last, so nulls are checked alongside ordinary values.
RowList employeeRows()
{
    return {
        {1, QStringLiteral("张三"), QDate(2024, 5, 31), QDateTime(QDate(2024, 5, 31), QTime(8, 30, 15)), QStringLiteral("人事部")},
        {2, QStringLiteral("O'Brien"), QVariant(), QVariant(), QString()},
    };
}

using Parser = std::function<void(const QCborMap &)>;
}
// Registers the std::function type so a parser can be a QTest data column in
// refusesMalformedMessages_data.
Q_DECLARE_METATYPE(Parser)

class TestProtocol : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first column is encoded, the second is what decodeValue must return without a field
    // type, by value and by type.
    void valuesKeepTheirType_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("null") << QVariant() << QVariant();
        QTest::newRow("empty text is not null") << QVariant(QStringLiteral("")) << QVariant(QStringLiteral(""));
        QTest::newRow("chinese text") << QVariant(QStringLiteral("张三 人事部 工资表")) << QVariant(QStringLiteral("张三 人事部 工资表"));
        QTest::newRow("apostrophe") << QVariant(QStringLiteral("O'Brien")) << QVariant(QStringLiteral("O'Brien"));
        QTest::newRow("true") << QVariant(true) << QVariant(true);
        QTest::newRow("false is not 0") << QVariant(false) << QVariant(false);
        QTest::newRow("zero") << QVariant(0) << QVariant(0);
        QTest::newRow("negative") << QVariant(-42) << QVariant(-42);
        QTest::newRow("int max") << QVariant(std::numeric_limits<int>::max()) << QVariant(std::numeric_limits<int>::max());
        QTest::newRow("int min") << QVariant(std::numeric_limits<int>::min()) << QVariant(std::numeric_limits<int>::min());
        QTest::newRow("beyond int") << QVariant(qlonglong(1) << 40) << QVariant(qlonglong(1) << 40);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so the value must
        // cross as an integer.
        QTest::newRow("beyond double precision") << QVariant(qlonglong(9007199254740993)) << QVariant(qlonglong(9007199254740993));
        QTest::newRow("int64 min") << QVariant(std::numeric_limits<qlonglong>::min()) << QVariant(std::numeric_limits<qlonglong>::min());
        // An integer that fits an int comes back as int, so sameValue would reject a qlonglong 7
        // here.
        QTest::newRow("small qlonglong becomes int") << QVariant(qlonglong(7)) << QVariant(7);
        QTest::newRow("0.1") << QVariant(0.1) << QVariant(0.1);
        QTest::newRow("whole double stays double") << QVariant(3.0) << QVariant(3.0);
        QTest::newRow("negative money") << QVariant(-1234567.89) << QVariant(-1234567.89);
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\xff\x01", 3)) << QVariant(QByteArray("\x00\xff\x01", 3));
        QTest::newRow("empty bytes") << QVariant(QByteArray("")) << QVariant(QByteArray(""));
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)))
                                   << QVariant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
        QTest::newRow("date-time with milliseconds") << QVariant(QDateTime(QDate(1999, 12, 31), QTime(9, 0, 0, 125)))
                                                     << QVariant(QDateTime(QDate(1999, 12, 31), QTime(9, 0, 0, 125)));
        // Without a field type a QDate comes back as a QDateTime at midnight of that day.
        QTest::newRow("date without a type is midnight") << QVariant(QDate(2024, 5, 31)) << QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
        // An invalid QDate is sent as null and comes back as a null QVariant.
        QTest::newRow("invalid date is null") << QVariant(QDate()) << QVariant();
        QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("a"), QVariant(), 0.5})
                              << QVariant(QVariantList{1, QStringLiteral("a"), QVariant(), 0.5});
    }
    void valuesKeepTheirType()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        // The encoded value goes through real CBOR bytes before being decoded.
        const QVariant decoded = Protocol::decodeValue(overTheWire(Protocol::encodeValue(value)));
        // On failure the message shows the decoded type name and its text.
        QVERIFY2(sameValue(decoded, expected), qPrintable(QStringLiteral("%1 %2").arg(QLatin1String(decoded.typeName()), decoded.toString())));
    }

    void dateFieldsComeBackAsDates()
    {
        const QCborValue wire = overTheWire(Protocol::encodeValue(QDate(2024, 5, 31)));
        // With FieldType::Date the same midnight value is narrowed back to the QDate, and with
        // FieldType::DateTime it stays a QDateTime.
        QVERIFY(sameValue(Protocol::decodeValue(wire, FieldType::Date), QVariant(QDate(2024, 5, 31))));
        QVERIFY(sameValue(Protocol::decodeValue(wire, FieldType::DateTime), QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0)))));
        // A CBOR null under a Date type stays a null QVariant, not an invalid QDate.
        QVERIFY(sameValue(Protocol::decodeValue(QCborValue(QCborValue::Null), FieldType::Date), QVariant()));
    }

    void datesAreTaggedWallClock()
    {
        const QByteArray bytes = Protocol::encodeValue(QDate(2024, 5, 31)).toCbor();
        QCOMPARE(quint8(bytes.at(0)), quint8(0xc0)); // tag 0: date-time text
        // The date travels as text for midnight of the same day.
        QVERIFY(bytes.contains("2024-05-31T00:00:00"));
        // a zone given by the sender does not move the clock the clerk typed
        const QCborValue zoned(QCborKnownTags::DateTimeString, QStringLiteral("2024-05-31T08:30:00+08:00"));
        // The +08:00 offset is dropped, so 08:30 in the text decodes to 08:30 instead of being
        // converted to another zone.
        QVERIFY(sameValue(Protocol::decodeValue(overTheWire(zoned)), QVariant(QDateTime(QDate(2024, 5, 31), QTime(8, 30)))));
    }

    void refusesValuesThatCannotCross_data()
    {
        QTest::addColumn<QVariant>("value");
        // A time of day and a point have no field encoding, and the largest quint64 does not fit a
        // signed 64-bit integer.
        QTest::newRow("time of day") << QVariant(QTime(8, 0));
        QTest::newRow("point") << QVariant(QPoint(1, 2));
        QTest::newRow("unsigned beyond int64") << QVariant(std::numeric_limits<qulonglong>::max());
    }
    void refusesValuesThatCannotCross()
    {
        QFETCH(QVariant, value);
        // encodeValue throws RemoteError for these instead of returning a CBOR value.
        QVERIFY_THROWS_EXCEPTION(RemoteError, Protocol::encodeValue(value));
    }

    void refusesCborThatIsNoFieldValue_data()
    {
        QTest::addColumn<QCborValue>("value");
        QCborMap map;
        map.insert(QLatin1String("a"), 1);
        QTest::newRow("map") << QCborValue(map);
        // The date-time tag with unparsable text is refused instead of being decoded into an
        // invalid date-time.
        QTest::newRow("date-time tag on garbage") << QCborValue(QCborKnownTags::DateTimeString, QStringLiteral("yesterday"));
        // Simple type 99 has no field value meaning, so decodeValue refuses it.
        QTest::newRow("simple type") << QCborValue(QCborSimpleType(99));
    }
    void refusesCborThatIsNoFieldValue()
    {
        QFETCH(QCborValue, value);
        QVERIFY_THROWS_EXCEPTION(RemoteError, Protocol::decodeValue(overTheWire(value)));
    }

    void everyFieldTypeHasItsName()
    {
        // Twelve field types, each checked for a name that matches FieldTypes::name and parses
        // back to the same type.
        const FieldType all[] = {FieldType::Text,    FieldType::FixedText, FieldType::Memo,  FieldType::SmallInt,
                                 FieldType::Integer, FieldType::AutoNumber, FieldType::Float, FieldType::Decimal,
                                 FieldType::Boolean, FieldType::Date,       FieldType::DateTime, FieldType::Blob};
        for (FieldType type : all) {
            const QString name = Protocol::fieldTypeName(type);
            QCOMPARE(name, FieldTypes::name(type));
            QCOMPARE(Protocol::fieldTypeFromName(name), type);
        }
        // The date-time type's name carries a hyphen.
        QCOMPARE(Protocol::fieldTypeName(FieldType::DateTime), QStringLiteral("date-time"));
        // Name lookup is exact: "datetime" without the hyphen is refused instead of matched
        // loosely.
        QVERIFY_THROWS_EXCEPTION(RemoteError, Protocol::fieldTypeFromName(QStringLiteral("datetime")));
    }

    // A packet size that is absent, zero or negative defaults to 2000, and anything above 2000 is
    // capped there. Example: 5000 gives 2000, and 2^40 also gives 2000 instead of a truncated int.
    void packetSizeIsCappedAndDefaulted_data()
    {
        QTest::addColumn<qint64>("requested");
        QTest::addColumn<int>("packet");
        QTest::newRow("absent") << qint64(0) << 2000;
        QTest::newRow("negative") << qint64(-1) << 2000;
        QTest::newRow("designed as 50") << qint64(50) << 50;
        QTest::newRow("exactly the most") << qint64(2000) << 2000;
        QTest::newRow("more than allowed") << qint64(5000) << 2000;
        QTest::newRow("beyond int") << (qint64(1) << 40) << 2000;
    }
    void packetSizeIsCappedAndDefaulted()
    {
        QFETCH(qint64, requested);
        QFETCH(int, packet);
        QCborMap body;
        body.insert(Protocol::Key::Provider, QStringLiteral("pYg"));
        // The "absent" row sends no packet key at all, so it checks a missing key and not a zero
        // value.
        if (requested != 0)
            body.insert(Protocol::Key::Packet, requested);
        QCOMPARE(OpenRequest::fromCbor(overTheWire(body)).packetSize, packet);
    }

    void openRoundTrips()
    {
        // SQL with a doubled apostrophe must cross unchanged.
        const OpenRequest request{QStringLiteral("pRs_Contract"), QStringLiteral("select * from RS_Contract where XM='O''Brien'"), 50};
        QCOMPARE(OpenRequest::fromCbor(overTheWire(Protocol::request(3, Protocol::Op::Open, request.toCbor()))), request);
        QVERIFY(!request.toCbor().contains(Protocol::Key::FetchOn)); // as every open was sent before
        // This request carries the fourth member set and an empty SQL text, and both come back as
        // sent.
        const OpenRequest fetchingOn{QStringLiteral("pYg"), QString(), 250, true};
        QCOMPARE(OpenRequest::fromCbor(overTheWire(Protocol::request(4, Protocol::Op::Open, fetchingOn.toCbor()))), fetchingOn);

        OpenResult result;
        result.cursor = 12;
        result.fields = employeeFields();
        result.rows = employeeRows();
        result.eof = true;
        // fromCbor reads the result out of the whole okResponse map, which also carries the id 3.
        const OpenResult back = OpenResult::fromCbor(overTheWire(Protocol::okResponse(3, result.toCbor())));
        QCOMPARE(back.cursor, result.cursor);
        QCOMPARE(back.fields, result.fields);
        // Rows are compared with sameRows because cell types matter as well as values.
        QVERIFY(sameRows(back.rows, result.rows));
        QCOMPARE(back.eof, true);
    }

    void fetchRoundTrips()
    {
        const FetchRequest request{12, 100};
        QCOMPARE(FetchRequest::fromCbor(overTheWire(Protocol::request(4, Protocol::Op::Fetch, request.toCbor()))), request);

        const FetchResult result{employeeRows(), false};
        const QCborMap wire = overTheWire(Protocol::okResponse(4, result.toCbor()));
        // Given the fields, the date column comes back as QDate like the cell in employeeRows, and
        // the date-time column as QDateTime.
        const FetchResult typed = FetchResult::fromCbor(wire, employeeFields());
        QVERIFY(sameRows(typed.rows, result.rows));
        QCOMPARE(typed.eof, false);
        // without the cursor's fields the date arrives as the midnight it carries
        QVERIFY(sameValue(FetchResult::fromCbor(wire).rows.at(0).at(2), QVariant(QDateTime(QDate(2024, 5, 31), QTime(0, 0)))));
    }

    void executeRoundTrips()
    {
        const ExecuteRequest request{QStringLiteral("pTmp"), QStringLiteral("delete from Yg where ID=3")};
        QCOMPARE(ExecuteRequest::fromCbor(overTheWire(Protocol::request(5, Protocol::Op::Execute, request.toCbor()))), request);
    }

    void applyRoundTrips()
    {
        ApplyRequest request;
        request.provider = QStringLiteral("pYg");
        request.sql = QStringLiteral("select Yg.*, Bm.MC as aBMMC from Yg left join Bm on Yg.BMID=Bm.ID");
        // A negative maxErrors must survive the trip.
        request.maxErrors = -1;
        request.fields = {QStringLiteral("ID"), QStringLiteral("XM"), QStringLiteral("RQ")};
        // An insert carries only new values, a delete only old values, and an update both plus one
        // changed flag per field.
        request.changes = {
            {Change::Kind::Insert, {}, {7, QStringLiteral("李四"), QDateTime(QDate(2024, 1, 2), QTime(0, 0))}, {}},
            {Change::Kind::Update, {1, QStringLiteral("张三"), QVariant()}, {1, QStringLiteral("张三丰"), QVariant()}, {false, true, false}},
            {Change::Kind::Delete, {2, QStringLiteral(""), QVariant()}, {}, {}},
        };
        const ApplyRequest back = ApplyRequest::fromCbor(overTheWire(Protocol::request(6, Protocol::Op::Apply, request.toCbor())));
        QCOMPARE(back, request);
        // An empty old text stays an empty string and does not turn into null.
        QVERIFY(sameValue(back.changes.at(2).oldValues.at(1), QVariant(QStringLiteral(""))));
        // A null old value stays null.
        QVERIFY(sameValue(back.changes.at(1).oldValues.at(2), QVariant()));

        ApplyResult result;
        // One result per change, in order; the failed change carries its error text and no values.
        result.results = {{true, QString(), {7, QStringLiteral("李四"), QDateTime(QDate(2024, 1, 2), QTime(0, 0))}},
                          {false, QStringLiteral("Record not found or changed by another user"), {}},
                          {true, QString(), {}}};
        // errorCount and applied travel next to the results and are compared with them.
        result.errorCount = 1;
        result.applied = true;
        QCOMPARE(ApplyResult::fromCbor(overTheWire(Protocol::okResponse(6, result.toCbor()))), result);
    }

    void callRoundTrips()
    {
        // The arguments mix an integer with texts; "001" has to stay text so its leading zeros
        // survive.
        const CallRequest request{QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("001"), QString(), QString()}};
        QCOMPARE(CallRequest::fromCbor(overTheWire(Protocol::request(7, Protocol::Op::Call, request.toCbor()))), request);
        const CallRequest filter{QStringLiteral("SetFilter"), {QVariant(QStringList{QStringLiteral("Yg"), QStringLiteral("ZT=1")})}};
        const CallRequest filterBack = CallRequest::fromCbor(overTheWire(Protocol::request(8, Protocol::Op::Call, filter.toCbor())));
        // A QStringList argument comes back as a QVariantList of the same texts.
        QVERIFY(sameValue(filterBack.args.at(0), QVariant(QVariantList{QStringLiteral("Yg"), QStringLiteral("ZT=1")})));

        const CallResult result{QStringLiteral("2024-05-31"), {0, QStringLiteral("x")}};
        QCOMPARE(CallResult::fromCbor(overTheWire(Protocol::okResponse(7, result.toCbor()))), result);
        // A default CallResult decodes with a null result, even without the wire trip.
        QVERIFY(CallResult::fromCbor(Protocol::okResponse(9, CallResult{}.toCbor())).result.isNull());
    }

    void responsesCarryTheServerMessage()
    {
        // checkResponse throws for an error response; if it does not, QFAIL ends the test.
        try {
            Protocol::checkResponse(overTheWire(Protocol::errorResponse(4, QStringLiteral("Provider not exported: pNix"))));
            QFAIL("an error response was taken for an answer");
        } catch (const RemoteError &error) {
            // A refusal from the other side has kind Server and carries its message word for word.
            QCOMPARE(error.kind(), RemoteError::Kind::Server);
            QCOMPARE(error.message(), QStringLiteral("Provider not exported: pNix"));
        }
        QCborMap body;
        body.insert(Protocol::Key::Changed, 3);
        // For an ok response checkResponse returns a map that still holds the body keys and the
        // message id.
        const QCborMap ok = Protocol::checkResponse(overTheWire(Protocol::okResponse(4, body)));
        QCOMPARE(ok.value(Protocol::Key::Changed).toInteger(), 3);
        QCOMPARE(Protocol::messageId(ok), 4);
    }

    // Each row pairs a parser with a map it must reject with a RemoteError of kind Protocol.
    void refusesMalformedMessages_data()
    {
        QTest::addColumn<Parser>("parse");
        QTest::addColumn<QCborMap>("message");

        const Parser open = [](const QCborMap &m) { OpenRequest::fromCbor(m); };
        const Parser openResult = [](const QCborMap &m) { OpenResult::fromCbor(m); };
        const Parser fetch = [](const QCborMap &m) { FetchRequest::fromCbor(m); };
        const Parser apply = [](const QCborMap &m) { ApplyRequest::fromCbor(m); };
        const Parser applyResult = [](const QCborMap &m) { ApplyResult::fromCbor(m); };
        const Parser response = [](const QCborMap &m) { Protocol::checkResponse(m); };

        // Builds a QCborMap from key and value pairs in the order given.
        auto map = [](std::initializer_list<std::pair<QLatin1String, QCborValue>> pairs) {
            QCborMap m;
            for (const auto &[key, value] : pairs)
                m.insert(key, value);
            return m;
        };
        namespace K = Protocol::Key;
        const QCborArray fields{QStringLiteral("ID"), QStringLiteral("XM")};
        // Wraps one change in an otherwise valid apply request with two fields, so the row fails
        // only because of that change.
        auto applyWith = [&](const QCborMap &change) {
            return map({{K::Provider, QStringLiteral("pYg")}, {K::MaxErrors, 0}, {K::Fields, fields}, {K::Changes, QCborArray{change}}});
        };

        QTest::newRow("open without provider") << open << map({{K::Sql, QStringLiteral("select 1")}});
        QTest::newRow("open with numeric provider") << open << map({{K::Provider, 5}});
        // A packet given as text is refused, not converted from "50".
        QTest::newRow("open with packet as text") << open << map({{K::Provider, QStringLiteral("pYg")}, {K::Packet, QStringLiteral("50")}});
        // fetchOn must be a boolean; the number 1 is refused.
        QTest::newRow("open with fetchOn as a number") << open << map({{K::Provider, QStringLiteral("pYg")}, {K::FetchOn, 1}});
        QTest::newRow("fetch with cursor as text") << fetch << map({{K::Cursor, QStringLiteral("1")}});
        QTest::newRow("result with unknown field type")
            << openResult
            << map({{K::Cursor, 1},
                    {K::Fields, QCborArray{map({{K::Name, QStringLiteral("ID")}, {K::Type, QStringLiteral("money")}})}},
                    {K::Rows, QCborArray()},
                    {K::Eof, true}});
        // Two cells against one field is a length mismatch.
        QTest::newRow("row longer than the fields")
            << openResult
            << map({{K::Cursor, 1},
                    {K::Fields, QCborArray{map({{K::Name, QStringLiteral("ID")}, {K::Type, QStringLiteral("integer")}})}},
                    {K::Rows, QCborArray{QCborArray{1, 2}}},
                    {K::Eof, true}});
        QTest::newRow("row that is no array")
            << openResult
            << map({{K::Cursor, 1},
                    {K::Fields, QCborArray{map({{K::Name, QStringLiteral("ID")}, {K::Type, QStringLiteral("integer")}})}},
                    {K::Rows, QCborArray{1}},
                    {K::Eof, true}});
        QTest::newRow("apply without maxErrors") << apply << map({{K::Provider, QStringLiteral("pYg")}, {K::Fields, fields}, {K::Changes, QCborArray()}});
        // maxErrors of 2^40 does not fit an int and is refused instead of truncated.
        QTest::newRow("apply with maxErrors beyond int")
            << apply << map({{K::Provider, QStringLiteral("pYg")}, {K::MaxErrors, qint64(1) << 40}, {K::Fields, fields}, {K::Changes, QCborArray()}});
        QTest::newRow("field name that is no text")
            << apply << map({{K::Provider, QStringLiteral("pYg")}, {K::MaxErrors, 0}, {K::Fields, QCborArray{1}}, {K::Changes, QCborArray()}});
        QTest::newRow("unknown change kind") << apply << applyWith(map({{K::Kind, QStringLiteral("upsert")}, {K::New, QCborArray{1, 2}}}));
        QTest::newRow("insert without new values") << apply << applyWith(map({{K::Kind, QStringLiteral("insert")}}));
        // One new value for two fields is refused.
        QTest::newRow("insert with too few values") << apply << applyWith(map({{K::Kind, QStringLiteral("insert")}, {K::New, QCborArray{1}}}));
        QTest::newRow("delete without old values") << apply << applyWith(map({{K::Kind, QStringLiteral("delete")}, {K::New, QCborArray{1, 2}}}));
        // Changed flags, when present, need one flag per field; a single flag for two fields is
        // refused.
        QTest::newRow("update with one flag for two fields")
            << apply
            << applyWith(map({{K::Kind, QStringLiteral("update")}, {K::Old, QCborArray{1, 2}}, {K::New, QCborArray{1, 3}}, {K::Changed, QCborArray{true}}}));
        QTest::newRow("update with numeric flags")
            << apply
            << applyWith(map({{K::Kind, QStringLiteral("update")}, {K::Old, QCborArray{1, 2}}, {K::New, QCborArray{1, 3}}, {K::Changed, QCborArray{0, 1}}}));
        // A failed change result must carry its error text.
        QTest::newRow("failed change without its error")
            << applyResult << map({{K::Results, QCborArray{map({{K::Ok, false}})}}, {K::ErrorCount, 1}, {K::Applied, false}});
        QTest::newRow("response without ok") << response << map({{K::Id, 1}});
        // A refusal without error text is malformed, not a server error.
        QTest::newRow("refusal without error text") << response << map({{K::Id, 1}, {K::Ok, false}});
    }
    // An update without changed flags omits the key on the wire and decodes back to the same
    // Change; the 2 passed to fromCbor is the field count the values are checked against.
    void updateWithoutChangedFlagsLeavesTheComparisonToTheServer()
    {
        Change c;
        c.kind = Change::Kind::Update;
        c.oldValues = {1, QStringLiteral("a")};
        c.newValues = {1, QStringLiteral("b")};
        const QCborMap wire = c.toCbor();
        QVERIFY(!wire.contains(Protocol::Key::Changed));
        QCOMPARE(Change::fromCbor(wire, 2), c);
        // flags, when sent, still need one per field
        c.changed = {false, true};
        // With flags sent, two flags for two fields are accepted and keep their order.
        QCOMPARE(Change::fromCbor(c.toCbor(), 2).changed, (QVector<bool>{false, true}));
    }

    // Messages read as streams take their keys in any order: changes may come before the fields they are
    // counted against, and are still counted.
    void keysComeInAnyOrder()
    {
        namespace K = Protocol::Key;
        // The change's keys are inserted new before kind, and the request's changes come before
        // fields, opposite to the order they are needed in.
        QCborMap change;
        change.insert(K::New, QCborArray{1, QStringLiteral("张")});
        change.insert(K::Kind, QStringLiteral("insert"));
        QCborMap apply;
        apply.insert(K::Changes, QCborArray{change});
        apply.insert(K::MaxErrors, -1);
        apply.insert(K::Fields, QCborArray{QStringLiteral("ID"), QStringLiteral("XM")});
        apply.insert(K::Provider, QStringLiteral("pYg"));
        const ApplyRequest read = ApplyRequest::fromCbor(overTheWire(apply));
        QCOMPARE(read.provider, QStringLiteral("pYg"));
        QCOMPARE(read.maxErrors, -1);
        QCOMPARE(read.fields, (QStringList{QStringLiteral("ID"), QStringLiteral("XM")}));
        QCOMPARE(read.changes.size(), 1);
        QCOMPARE(read.changes.at(0).newValues, (QVariantList{1, QStringLiteral("张")}));

        // A change with one value for two fields must still be refused even though the fields come
        // after it in the map.
        change.insert(K::New, QCborArray{1});
        apply.insert(K::Changes, QCborArray{change});
        QVERIFY_THROWS_EXCEPTION(RemoteError, ApplyRequest::fromCbor(overTheWire(apply)));
    }

    void refusesMalformedMessages()
    {
        QFETCH(Parser, parse);
        QFETCH(QCborMap, message);
        try {
            // Any exception other than RemoteError, or none at all, fails the row.
            parse(overTheWire(message));
            QFAIL("a malformed message was accepted");
        } catch (const RemoteError &error) {
            // Malformed messages have kind Protocol, apart from the Server kind that error
            // responses produce.
            QCOMPARE(error.kind(), RemoteError::Kind::Protocol);
        }
    }
};
LUMO_TEST(TestProtocol)
#include "tst_protocol.moc"
