/*
 * Builds and parses the protocol's messages. Envelope helpers frame requests and responses, and
 * typed field readers turn a missing or mistyped key into a Protocol RemoteError that names the
 * key. Each body struct converts to and from a QCborMap. Open and fetch answers and apply change
 * sets are not parsed here: they go to PacketReader, PacketWriter and ChangeSetStream, so their
 * map forms are re-encoded to CBOR bytes and pass through the same stream code that frames use.
 * Value encoding is handed to ValueCodec, and field type names to FieldTypes.
 */
#include "protocol.h"

#include "cborbytewriter.h"
#include "changesetstream.h"
#include "messageframe.h"
#include "packetreader.h"
#include "packetwriter.h"
#include "remoteerror.h"
#include "rowstream.h"
#include "valuecodec.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>

#include <limits>

namespace Key = Protocol::Key;

namespace {
using Protocol::malformed;

// Rejects an integer that does not fit in int instead of letting it wrap; for example a "size" of
// 3000000000 exceeds 2147483647 and throws naming "size".
int narrowed(qint64 value, QLatin1String key)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        malformed(QStringLiteral("\"%1\" is out of range").arg(key));
    return int(value);
}

// An absent key reads as undefined, which is not a bool, so absent and mistyped both throw.
bool requiredBool(const QCborMap &message, QLatin1String key)
{
    const QCborValue value = message.value(key);
    if (!value.isBool())
        malformed(QStringLiteral("\"%1\" must be a boolean").arg(key));
    return value.toBool();
}

// Only absence gives false; unlike optionalInteger and optionalText, an explicit null is mistyped
// and throws.
bool optionalBool(const QCborMap &message, QLatin1String key)
{
    const QCborValue value = message.value(key);
    if (value.isUndefined())
        return false;
    if (!value.isBool())
        malformed(QStringLiteral("\"%1\" must be a boolean").arg(key));
    return value.toBool();
}

// Absence gives an empty array, so a message without the key decodes to an empty list.
QCborArray optionalArray(const QCborMap &message, QLatin1String key)
{
    const QCborValue value = message.value(key);
    if (value.isUndefined())
        return QCborArray();
    if (!value.isArray())
        malformed(QStringLiteral("\"%1\" must be an array").arg(key));
    return value.toArray();
}

QCborMap asMap(const QCborValue &value, const char *what)
{
    if (!value.isMap())
        malformed(QStringLiteral("%1 must be a map").arg(QLatin1String(what)));
    return value.toMap();
}

// Each row becomes its own nested array, so the rows form an array of arrays.
QCborArray encodeRows(const RowList &rows)
{
    QCborArray array;
    for (const QVariantList &row : rows)
        array.append(Protocol::encodeValues(row));
    return array;
}

}

// ---- envelopes ----

void Protocol::malformed(const QString &what)
{
    // Every reader below relies on this throwing; fieldTypeFromName has no return after its call.
    throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("Malformed message: %1").arg(what));
}

QCborMap Protocol::request(qint64 id, QLatin1String op, QCborMap body)
{
    // id and op first: a server can tell the kind of a request from its first bytes, before a large body has come
    QCborMap map;
    map.insert(Key::Id, id);
    map.insert(Key::Op, op);
    // Keys id and op from body are skipped so the body cannot replace the id and op just inserted.
    for (auto it = body.cbegin(); it != body.cend(); ++it) {
        if (it.key() != Key::Id && it.key() != Key::Op)
            map.insert(it.key(), it.value());
    }
    return map;
}

QCborMap Protocol::okResponse(qint64 id, QCborMap body)
{
    // Inserting into the caller's copy replaces any id or ok the body already held, so the
    // envelope's values win.
    body.insert(Key::Id, id);
    body.insert(Key::Ok, true);
    return body;
}

QCborMap Protocol::errorResponse(qint64 id, const QString &message)
{
    QCborMap response;
    response.insert(Key::Id, id);
    response.insert(Key::Ok, false);
    response.insert(Key::Error, message);
    return response;
}

qint64 Protocol::messageId(const QCborMap &message)
{
    return requiredInteger(message, Key::Id);
}

QString Protocol::requestOp(const QCborMap &message)
{
    return requiredText(message, Key::Op);
}

const QCborMap &Protocol::checkResponse(const QCborMap &response)
{
    // A missing or non-boolean ok throws a Protocol error. Ok false throws a Server error carrying
    // the server's text, but an ok false without text under error is itself malformed, so callers
    // can tell a refusal from a broken answer by the error's kind.
    if (!requiredBool(response, Key::Ok))
        throw RemoteError(RemoteError::Kind::Server, requiredText(response, Key::Error));
    return response;
}

qint64 Protocol::requiredInteger(const QCborMap &message, QLatin1String key)
{
    const QCborValue value = message.value(key);
    if (!value.isInteger())
        malformed(QStringLiteral("\"%1\" must be an integer").arg(key));
    return value.toInteger();
}

QString Protocol::requiredText(const QCborMap &message, QLatin1String key)
{
    const QCborValue value = message.value(key);
    if (!value.isString())
        malformed(QStringLiteral("\"%1\" must be text").arg(key));
    return value.toString();
}

qint64 Protocol::optionalInteger(const QCborMap &message, QLatin1String key, qint64 fallback)
{
    const QCborValue value = message.value(key);
    // Null counts as absent, so an explicit null also yields fallback.
    if (value.isUndefined() || value.isNull())
        return fallback;
    if (!value.isInteger())
        malformed(QStringLiteral("\"%1\" must be an integer").arg(key));
    return value.toInteger();
}

QString Protocol::optionalText(const QCborMap &message, QLatin1String key)
{
    const QCborValue value = message.value(key);
    // Null and absence both give a null QString, which isEmpty reports as empty.
    if (value.isUndefined() || value.isNull())
        return QString();
    if (!value.isString())
        malformed(QStringLiteral("\"%1\" must be text").arg(key));
    return value.toString();
}

int Protocol::effectivePacketSize(qint64 requested)
{
    // Examples: 0, -5 and 5000 all give 2000 (MaxPacketSize), and 150 gives 150. The int cast
    // follows the range check, so it cannot lose digits.
    if (requested <= 0 || requested > MaxPacketSize)
        return MaxPacketSize;
    return int(requested);
}

// ---- values ----

QCborValue Protocol::encodeValue(const QVariant &value)
{
    return ValueCodec::encode(value);
}

QVariant Protocol::decodeValue(const QCborValue &value)
{
    // Without a field type, FieldType::DateTime is passed, so date values decode as date-times
    // rather than QDate.
    return ValueCodec::decode(value, FieldType::DateTime);
}

QVariant Protocol::decodeValue(const QCborValue &value, FieldType type)
{
    return ValueCodec::decode(value, type);
}

QCborArray Protocol::encodeValues(const QVariantList &values)
{
    return ValueCodec::encodeList(values);
}

QVariantList Protocol::decodeValues(const QCborValue &array)
{
    return ValueCodec::decodeList(array);
}


QString Protocol::fieldTypeName(FieldType type)
{
    return FieldTypes::name(type);
}

FieldType Protocol::fieldTypeFromName(const QString &name)
{
    // type is set only when the name is known; on the other path the noreturn malformed ends the
    // function.
    FieldType type;
    if (FieldTypes::fromName(name, &type))
        return type;
    malformed(QStringLiteral("unknown field type \"%1\"").arg(name));
}

// ---- field descriptions ----

QCborMap FieldDescription::toCbor() const
{
    QCborMap map;
    map.insert(Key::Name, name);
    map.insert(Key::Type, Protocol::fieldTypeName(type));
    map.insert(Key::Size, size);
    map.insert(Key::ReadOnly, readOnly);
    map.insert(Key::Flags, flags);
    return map;
}

void FieldDescription::write(QCborStreamWriter &out) const
{
    // Writes the same five keys in the order toCbor inserts them; size and flags are widened to
    // qint64 for the stream writer's integer append.
    out.startMap(5);
    out.append(Key::Name);
    out.append(name);
    out.append(Key::Type);
    out.append(Protocol::fieldTypeName(type));
    out.append(Key::Size);
    out.append(qint64(size));
    out.append(Key::ReadOnly);
    out.append(readOnly);
    out.append(Key::Flags);
    out.append(qint64(flags));
    out.endMap();
}

FieldDescription FieldDescription::fromCbor(const QCborValue &value)
{
    const QCborMap map = asMap(value, "a field description");
    FieldDescription field;
    field.name = Protocol::requiredText(map, Key::Name);
    field.type = Protocol::fieldTypeFromName(Protocol::requiredText(map, Key::Type));
    // Size and flags are optional, 0 when absent, and narrowed to int. readOnly is false when
    // absent. Name and a known type name are required.
    field.size = narrowed(Protocol::optionalInteger(map, Key::Size), Key::Size);
    field.readOnly = optionalBool(map, Key::ReadOnly);
    field.flags = narrowed(Protocol::optionalInteger(map, Key::Flags), Key::Flags);
    return field;
}

// ---- open, fetch ----

QCborMap OpenRequest::toCbor() const
{
    QCborMap map;
    map.insert(Key::Provider, provider);
    // Default values are left out: an empty sql, a packetSize of 0 and a false fetchOn are simply
    // absent, and fromCbor reads absence back as a default.
    if (!sql.isEmpty())
        map.insert(Key::Sql, sql);
    if (packetSize != 0)
        map.insert(Key::Packet, packetSize);
    if (fetchOn)
        map.insert(Key::FetchOn, true);
    return map;
}

OpenRequest OpenRequest::fromCbor(const QCborMap &message)
{
    OpenRequest request;
    request.provider = Protocol::requiredText(message, Key::Provider);
    request.sql = Protocol::optionalText(message, Key::Sql);
    // The requested size is clamped here, so a decoded OpenRequest never carries 0; an absent or 0
    // packet becomes 2000.
    request.packetSize = Protocol::effectivePacketSize(Protocol::optionalInteger(message, Key::Packet));
    request.fetchOn = optionalBool(message, Key::FetchOn);
    return request;
}

QCborMap OpenResult::toCbor() const
{
    QCborMap map;
    // The map carries only the body, with no id or ok; okResponse can wrap it in the envelope.
    map.insert(Key::Cursor, cursor);
    QCborArray fieldArray;
    for (const FieldDescription &field : fields)
        fieldArray.append(field.toCbor());
    map.insert(Key::Fields, fieldArray);
    map.insert(Key::Rows, encodeRows(rows));
    map.insert(Key::Eof, eof);
    return map;
}

OpenResult OpenResult::fromCbor(const QCborMap &message)
{
    // The map is re-encoded to CBOR bytes and read by the same PacketReader that reads frames, so
    // both forms share one parser and one set of checks.
    return PacketReader(PacketReader::Answer::Open).readBody(QCborValue(message).toCbor());
}

QByteArray OpenResult::toFrame(qint64 id) const
{
    // Rows go to the stream one at a time and never into a QCborArray; the cursor reaches the
    // frame only because this is an open answer.
    PacketWriter packet(PacketWriter::Answer::Open, id, fields);
    for (const QVariantList &row : rows)
        RowStream::writeRow(packet.rows(), row);
    return packet.finish(eof, cursor);
}

OpenResult OpenResult::fromResponse(QByteArrayView body, ResponseHead *head)
{
    return PacketReader(PacketReader::Answer::Open).readAnswer(body, head);
}

QCborMap FetchRequest::toCbor() const
{
    QCborMap map;
    map.insert(Key::Cursor, cursor);
    if (count != 0)
        map.insert(Key::Count, count);
    return map;
}

FetchRequest FetchRequest::fromCbor(const QCborMap &message)
{
    FetchRequest request;
    request.cursor = Protocol::requiredInteger(message, Key::Cursor);
    const qint64 count = Protocol::optionalInteger(message, Key::Count);
    // A count of 0 or less becomes 0, meaning the cursor's own packet size; a positive count is
    // clamped, so 5000 becomes 2000 and 150 stays 150.
    request.count = count <= 0 ? 0 : Protocol::effectivePacketSize(count);
    return request;
}

QCborMap FetchResult::toCbor() const
{
    QCborMap map;
    map.insert(Key::Rows, encodeRows(rows));
    map.insert(Key::Eof, eof);
    return map;
}

FetchResult FetchResult::fromCbor(const QCborMap &message, const QVector<FieldDescription> &fields)
{
    // Read as a Fetch answer using the cursor's fields. The reader returns an OpenResult; its rows
    // are moved out and its other members are dropped.
    OpenResult packet = PacketReader(PacketReader::Answer::Fetch, fields).readBody(QCborValue(message).toCbor());
    return FetchResult{std::move(packet.rows), packet.eof};
}

QByteArray FetchResult::toFrame(qint64 id) const
{
    // No fields and no cursor, because a fetch answer carries neither.
    PacketWriter packet(PacketWriter::Answer::Fetch, id);
    for (const QVariantList &row : rows)
        RowStream::writeRow(packet.rows(), row);
    return packet.finish(eof);
}

FetchResult FetchResult::fromResponse(QByteArrayView body, ResponseHead *head, const QVector<FieldDescription> &fields,
                                      RowSink *sink)
{
    OpenResult packet = PacketReader(PacketReader::Answer::Fetch, fields).readAnswer(body, head, sink);
    return FetchResult{std::move(packet.rows), packet.eof};
}

// ---- execute ----

QCborMap ExecuteRequest::toCbor() const
{
    QCborMap map;
    map.insert(Key::Provider, provider);
    map.insert(Key::Sql, sql);
    return map;
}

ExecuteRequest ExecuteRequest::fromCbor(const QCborMap &message)
{
    ExecuteRequest request;
    request.provider = Protocol::requiredText(message, Key::Provider);
    request.sql = Protocol::requiredText(message, Key::Sql);
    return request;
}

// ---- apply (read and written as streams: ChangeSetStream) ----

QCborMap Change::toCbor() const
{
    QByteArray bytes;
    {
        // ChangeSetStream alone defines the bytes of a change, and the map is parsed back from
        // those bytes so the tree and stream forms agree. The inner block ends the writer before
        // bytes is parsed.
        CborByteWriter out(bytes);
        ChangeSetStream::write(out, *this);
    }
    return QCborValue::fromCbor(bytes).toMap();
}

Change Change::fromCbor(const QCborValue &value, qsizetype fieldCount)
{
    // The value is turned back into bytes for the stream reader, and the value counts are checked
    // against fieldCount only after the whole change has been read.
    const QByteArray bytes = value.toCbor();
    QCborStreamReader reader(bytes);
    const Change change = ChangeSetStream::readChange(reader);
    ChangeSetStream::checkCounts(change, fieldCount);
    return change;
}

QCborMap ApplyRequest::toCbor() const
{
    // MessageFrame::map receives a writer callback that ChangeSetStream::writeEntries fills;
    // fromCbor passes the map's bytes back to ChangeSetStream::readRequest.
    return MessageFrame::map([this](QCborStreamWriter &out) { ChangeSetStream::writeEntries(out, *this); });
}

ApplyRequest ApplyRequest::fromCbor(const QCborMap &message)
{
    return ChangeSetStream::readRequest(MessageFrame::bytes(message));
}

QCborMap ChangeResult::toCbor() const
{
    QByteArray bytes;
    {
        CborByteWriter out(bytes);
        ChangeSetStream::write(out, *this);
    }
    return QCborValue::fromCbor(bytes).toMap();
}

ChangeResult ChangeResult::fromCbor(const QCborValue &value)
{
    const QByteArray bytes = value.toCbor();
    QCborStreamReader reader(bytes);
    return ChangeSetStream::readChangeResult(reader);
}

QCborMap ApplyResult::toCbor() const
{
    return MessageFrame::map([this](QCborStreamWriter &out) { ChangeSetStream::writeEntries(out, *this); });
}

ApplyResult ApplyResult::fromCbor(const QCborMap &message)
{
    return ChangeSetStream::readResult(MessageFrame::bytes(message), nullptr);
}

// ---- call ----

QCborMap CallRequest::toCbor() const
{
    QCborMap map;
    map.insert(Key::Method, method);
    // args is written even when empty, as an empty array; fromCbor also accepts its absence.
    map.insert(Key::Args, Protocol::encodeValues(args));
    return map;
}

CallRequest CallRequest::fromCbor(const QCborMap &message)
{
    CallRequest request;
    request.method = Protocol::requiredText(message, Key::Method);
    request.args = Protocol::decodeValues(optionalArray(message, Key::Args));
    return request;
}

QCborMap CallResult::toCbor() const
{
    QCborMap map;
    map.insert(Key::Result, Protocol::encodeValue(result));
    map.insert(Key::Args, Protocol::encodeValues(args));
    return map;
}

CallResult CallResult::fromCbor(const QCborMap &message)
{
    CallResult result;
    // result is read with the no-type decodeValue, so its date values come back as date-times;
    // args may be absent.
    result.result = Protocol::decodeValue(message.value(Key::Result));
    result.args = Protocol::decodeValues(optionalArray(message, Key::Args));
    return result;
}
