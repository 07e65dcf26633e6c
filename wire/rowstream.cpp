/*
 * Reads and writes field values and rows as CBOR straight between bytes and QVariant, using
 * QCborStreamReader and QCborStreamWriter. The anonymous read function handles every value for
 * readValue and readRows. Integers are narrowed to int when they fit, tag-0 date-time text becomes
 * a QDate or a wall-clock date-time through wallClockValue, and value lists may nest up to a fixed
 * depth. check turns broken CBOR into a Protocol RemoteError, and several reading paths call it
 * before raising their own malformed message, so the reader's own reason is reported first.
 */
#include "rowstream.h"

#include "remoteerror.h"
#include "utf8text.h"
#include "wallclock.h"

#include <QCborStreamReader>
#include <QCborStreamWriter>
#include <QDateTime>
#include <limits>

namespace {
using Protocol::malformed;

// A definite string of at most Size bytes, read into buffer without an allocation; -1 when it is longer or comes
// in chunks. Those go through Qt's own reader, which checks an announced length against the bytes that are there
// before it allocates.
template <qsizetype Size>
qsizetype readSmall(QCborStreamReader &reader, char (&buffer)[Size])
{
    // Indefinite-length strings, and those announced longer than the buffer, are left to the
    // caller's slower path; e.g. with the 64-byte date buffer, a 70-byte text returns -1.
    if (!reader.isLengthKnown() || reader.length() > quint64(Size))
        return -1;
    const auto chunk = reader.readStringChunk(buffer, Size);
    // One read must take the whole string, and a zero-byte read must then report its end;
    // otherwise the string was cut short or broken, and check reports the CBOR reason before the
    // generic message.
    if (chunk.status != QCborStreamReader::Ok || reader.readStringChunk(buffer, 0).status != QCborStreamReader::EndOfString) {
        RowStream::check(reader, "a string");
        malformed(QStringLiteral("a string ends early"));
    }
    return chunk.data;
}

template <typename Result>
void requireChunk(QCborStreamReader &reader, const Result &result)
{
    if (result.status == QCborStreamReader::Error) {
        RowStream::check(reader, "a string");
        malformed(QStringLiteral("a string ends early"));
    }
}

qsizetype utf8Length(QStringView text)
{
    qsizetype bytes = 0;
    for (const QChar c : text)
        bytes += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return bytes;
}

// Qt's reader checks an announced length against the bytes that are there before it allocates, but drops a U+FEFF
// that begins a chunk: one that came is put back (the chunk's bytes tell).
QString readLongText(QCborStreamReader &reader)
{
    QString text;
    for (;;) {
        const qsizetype sent = reader.currentStringChunkSize();
        const auto chunk = reader.readString();
        if (chunk.status == QCborStreamReader::EndOfString)
            break;
        requireChunk(reader, chunk);
        // A leading U+FEFF is 3 bytes in UTF-8, so a decoded chunk exactly 3 bytes shorter than
        // what was sent has lost one; e.g. 7 bytes sent for a 4-byte text puts it back.
        if (utf8Length(chunk.data) + 3 == sent)
            text += QChar(0xfeff);
        text += chunk.data;
    }
    return text;
}

QVariant integerValue(qint64 value)
{
    // e.g. 5 gives an int, while 3000000000 gives a qlonglong.
    if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
        return QVariant(int(value));
    return QVariant(qlonglong(value));
}

// Value lists go no deeper: a field value is never a list, a filter's arguments are one level.
constexpr int MaxListDepth = 16;

QVariant read(QCborStreamReader &reader, FieldType type, int depth = 0)
{
    switch (reader.type()) {
    case QCborStreamReader::UnsignedInteger: {
        const quint64 value = reader.toUnsignedInteger();
        reader.next();
        // Above qint64's maximum the integer cannot be held exactly and falls back to a double.
        if (value > quint64(std::numeric_limits<qint64>::max()))
            return QVariant(double(value));
        return integerValue(qint64(value));
    }
    case QCborStreamReader::NegativeInteger: {
        // the reader gives -value; 0 stands for 2^64
        const quint64 magnitude = quint64(reader.toNegativeInteger());
        reader.next();
        // Magnitudes up to 2^63 fit; negating magnitude - 1 and then subtracting 1 avoids overflow
        // at 2^63, which gives qint64's minimum. E.g. magnitude 5 gives -4 - 1 = -5; 0 (standing
        // for 2^64) and anything above 2^63 become doubles.
        if (magnitude == 0 || magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            return QVariant(magnitude == 0 ? -18446744073709551616.0 : -double(magnitude));
        return integerValue(-qint64(magnitude - 1) - 1);
    }
    case QCborStreamReader::Float16: {
        const double value = float(reader.toFloat16());
        reader.next();
        return QVariant(value);
    }
    case QCborStreamReader::Float: {
        const double value = reader.toFloat();
        reader.next();
        return QVariant(value);
    }
    case QCborStreamReader::Double: {
        const double value = reader.toDouble();
        reader.next();
        return QVariant(value);
    }
    case QCborStreamReader::String:
        return QVariant(RowStream::readText(reader));
    case QCborStreamReader::ByteArray: {
        QByteArray bytes;
        for (auto chunk = reader.readByteArray(); chunk.status != QCborStreamReader::EndOfString; chunk = reader.readByteArray()) {
            requireChunk(reader, chunk);
            bytes += chunk.data;
        }
        return QVariant(bytes);
    }
    case QCborStreamReader::Tag: {
        const QCborTag tag = reader.toTag();
        reader.next();
        // Only tag 0 over a text string is a field value; any other tag, or tag 0 over anything
        // else, is refused.
        if (tag != QCborTag(QCborKnownTags::DateTimeString) || !reader.isString()) {
            RowStream::check(reader, "a tagged value");
            malformed(QStringLiteral("a value with tag %1 is not a field value").arg(quint64(tag)));
        }
        char text[64];
        // Date-time text normally fits the 64-byte buffer; a longer or chunked one is read as a
        // QString and narrowed to Latin-1 for the same parser.
        const qsizetype size = readSmall(reader, text);
        if (size < 0)
            return RowStream::wallClockValue(readLongText(reader).toLatin1(), type);
        return RowStream::wallClockValue(QByteArrayView(text, size), type);
    }
    case QCborStreamReader::SimpleType: {
        const QCborSimpleType simple = reader.toSimpleType();
        reader.next();
        switch (simple) {
        case QCborSimpleType::False: return QVariant(false);
        case QCborSimpleType::True: return QVariant(true);
        // Null and undefined both give an invalid QVariant, which writeValue sends back as null.
        case QCborSimpleType::Null:
        case QCborSimpleType::Undefined: return QVariant();
        default: malformed(QStringLiteral("simple type %1 is not a field value").arg(int(simple)));
        }
    }
    case QCborStreamReader::Array: {
        // Refuses nesting past 16 levels, so deeply nested input cannot make this recursion go
        // without bound.
        if (depth >= MaxListDepth)
            malformed(QStringLiteral("value lists nested deeper than %1 levels").arg(MaxListDepth));
        QVariantList values;
        reader.enterContainer();
        while (reader.hasNext()) {
            // List items have no field of their own, so they are read as DateTime, and a date
            // inside a list comes back as a date-time.
            values.append(read(reader, FieldType::DateTime, depth + 1));
            // Qt's reader can stay on a broken item without moving on
            RowStream::check(reader, "a value list");
        }
        RowStream::check(reader, "a value list");
        reader.leaveContainer();
        return QVariant(values);
    }
    default:
        // Checks first, so broken CBOR is reported with the reader's reason rather than as an
        // unexpected type.
        RowStream::check(reader, "a value");
        malformed(QStringLiteral("a value of CBOR type %1 is not a field value").arg(int(reader.type())));
    }
}
}

void RowStream::check(QCborStreamReader &reader, const char *what)
{
    if (reader.lastError() != QCborError::NoError)
        malformed(QStringLiteral("%1 is not valid CBOR: %2").arg(QLatin1String(what), reader.lastError().toString()));
}

void RowStream::writeText(QCborStreamWriter &writer, QByteArrayView utf8)
{
    // Valid UTF-8 is written byte for byte; anything else is decoded with Utf8Text::decode and
    // written as the resulting QString, so the peer receives well-formed text.
    if (Utf8Text::isValid(utf8))
        writer.appendTextString(utf8.data(), utf8.size());
    else
        writer.append(QStringView(Utf8Text::decode(utf8)));
}

void RowStream::writeDateTime(QCborStreamWriter &writer, QDate date, QTime time)
{
    char text[WallClock::MaxTextSize];
    const qsizetype size = WallClock::format(date, time, 'T', text);
    // WallClock::format gives 0 for a date it cannot write; that is thrown as a Protocol
    // RemoteError before anything is appended, so the writer never holds a tag without its text.
    if (size == 0)
        throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("The date %1 cannot cross the wire").arg(date.toString()));
    writer.append(QCborKnownTags::DateTimeString);
    writer.appendTextString(text, size);
}

void RowStream::writeValue(QCborStreamWriter &writer, const QVariant &value)
{
    // Invalid or null variants are written as null before the type is looked at.
    if (!value.isValid() || value.isNull())
        return writer.appendNull();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return writer.append(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        // Each of these types widens to qint64 without loss.
        return writer.append(qint64(value.toLongLong()));
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        // Unsigned values above qint64's maximum are refused rather than wrapped; e.g. 2^63
        // throws, while 2^63 - 1 is written.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            throw RemoteError(RemoteError::Kind::Protocol, QStringLiteral("Integer %1 is too large for the wire").arg(number));
        return writer.append(qint64(number));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return writer.append(value.toDouble());
    case QMetaType::QString:
        return writer.append(QStringView(*static_cast<const QString *>(value.constData())));
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        return writer.appendByteString(bytes->constData(), bytes->size());
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        // An invalid date goes out as null; a valid one goes out as its wall clock at midnight.
        if (!date.isValid())
            return writer.appendNull();
        return writeDateTime(writer, date, QTime(0, 0));
    }
    case QMetaType::QDateTime: {
        const auto *dateTime = static_cast<const QDateTime *>(value.constData());
        if (!dateTime->isValid())
            return writer.appendNull();
        return writeDateTime(writer, dateTime->date(), dateTime->time());
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList values = value.toList();
        writer.startArray(quint64(values.size()));
        for (const QVariant &item : values)
            writeValue(writer, item);
        writer.endArray();
        return;
    }
    default:
        throw RemoteError(RemoteError::Kind::Protocol,
                          QStringLiteral("A value of type %1 cannot cross the wire").arg(QLatin1String(value.typeName())));
    }
}

void RowStream::writeRow(QCborStreamWriter &writer, const QVariantList &row)
{
    writer.startArray(quint64(row.size()));
    for (const QVariant &value : row)
        writeValue(writer, value);
    writer.endArray();
}

QVariant RowStream::readValue(QCborStreamReader &reader)
{
    return read(reader, FieldType::DateTime);
}

QVariant RowStream::readValue(QCborStreamReader &reader, FieldType type)
{
    return read(reader, type);
}

QString RowStream::readText(QCborStreamReader &reader)
{
    char text[1024];
    const qsizetype size = readSmall(reader, text);
    if (size < 0)
        return readLongText(reader);
    return Utf8Text::decode(QByteArrayView(text, size));
}

QVariant RowStream::wallClockValue(QByteArrayView text, FieldType type)
{
    QDate date;
    QTime time;
    // The fast parser takes the usual form. Anything it refuses goes through Qt's ISO parser,
    // whose result is used only for its date and time.
    if (!WallClock::parse(text, 'T', &date, &time)) {
        // other precisions, or a zone the sender added: its reading is the value, not the instant
        const QString written = QString::fromLatin1(text);
        QDateTime parsed = QDateTime::fromString(written, Qt::ISODateWithMs);
        if (!parsed.isValid()) // a reading without zone that the local zone skips
            parsed = QDateTime::fromString(written + QLatin1Char('Z'), Qt::ISODateWithMs);
        if (!parsed.isValid())
            malformed(QStringLiteral("\"%1\" is not a date-time").arg(written));
        date = parsed.date();
        time = parsed.time();
    }
    // A date field drops the time; any other type gets a date-time built by WallClock::dateTime.
    if (type == FieldType::Date)
        return QVariant(date);
    return QVariant(WallClock::dateTime(date, time));
}

RowList RowStream::readRows(QCborStreamReader &reader, const QVector<FieldDescription> &fields)
{
    if (!reader.isArray()) {
        check(reader, "the rows");
        malformed(QStringLiteral("the rows must be an array"));
    }
    RowList rows;
    // a peer's announced length is only a hint: it must not make us allocate more than a packet
    if (reader.isLengthKnown())
        rows.reserve(qsizetype(qMin<quint64>(reader.length(), Protocol::MaxPacketSize)));
    reader.enterContainer();
    while (reader.hasNext()) {
        if (!reader.isArray()) {
            check(reader, "a row");
            malformed(QStringLiteral("a row must be an array"));
        }
        QVariantList row;
        reader.enterContainer();
        // Without fields, any number of cells is accepted, and each is read as DateTime, so no
        // cell comes back as a QDate.
        if (fields.isEmpty()) {
            while (reader.hasNext()) {
                row.append(read(reader, FieldType::DateTime));
                check(reader, "a row");
            }
        } else {
            // values assigned in place: appending one at a time costs more than reading them
            row.resize(fields.size());
            QVariant *cell = row.data();
            qsizetype count = 0;
            for (; reader.hasNext(); ++count) {
                // Cells past the last field are still counted, so the row's true count reaches the
                // check below; e.g. 4 cells for 3 fields throws "a row has 4 values for 3 fields".
                if (count >= fields.size()) {
                    // refused below; passed over until the end of the row, unless Qt's reader cannot move on
                    reader.next();
                    check(reader, "a row");
                    continue;
                }
                if (reader.isNull()) {
                    // most cells of a wide table are empty, and the row's cells start empty
                    reader.next();
                    continue;
                }
                // The field at the cell's position decides how a date-time is read: a Date field
                // gives a QDate.
                cell[count] = read(reader, fields.at(count).type);
            }
            check(reader, "a row");
            // Fewer cells also fail: 2 cells for 3 fields would otherwise leave the third as an
            // empty value.
            if (count != fields.size())
                malformed(QStringLiteral("a row has %1 values for %2 fields").arg(count).arg(fields.size()));
        }
        check(reader, "a row");
        reader.leaveContainer();
        rows.append(std::move(row));
    }
    check(reader, "the rows");
    reader.leaveContainer();
    return rows;
}
