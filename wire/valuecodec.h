#pragma once
// Field values between QVariant and QCborValue, for messages read and built as whole maps (changes, calls, peers
// that answer with maps); RowStream is the same codec on a stream and agrees with it. Protocol::encodeValue and
// its siblings are the names the rest of the program uses.
#include "fieldtype.h"

#include <QCborArray>
#include <QCborValue>
#include <QVariant>

class ValueCodec {
public:
    // Throws RemoteError (Protocol) for a type that cannot cross (QTime, …) or a year outside 0…9999.
    static QCborValue encode(const QVariant &value);
    // A date field's value comes back as a QDate, any other date-time as the wall clock it shows.
    // Throws RemoteError (Protocol) for anything that is no field value.
    static QVariant decode(const QCborValue &value, FieldType type);
    static QCborArray encodeList(const QVariantList &values);
    static QVariantList decodeList(const QCborValue &array);
};
