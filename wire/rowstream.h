#pragma once
// Values and rows straight between CBOR bytes and QVariant, with no QCborValue per value: the form of open and
// fetch answers, which carry thousands of rows. The meaning is that of Protocol::encodeValue/decodeValue.
#include "protocol.h"

#include <QByteArrayView>
#include <QDate>
#include <QTime>

class QCborStreamReader;
class QCborStreamWriter;

namespace RowStream {
// Throws RemoteError (Protocol) for a value that cannot cross, as Protocol::encodeValue.
void writeValue(QCborStreamWriter &writer, const QVariant &value);
// Text already in UTF-8; malformed UTF-8 is repaired rather than sent, since the peer would refuse the packet.
void writeText(QCborStreamWriter &writer, QByteArrayView utf8);
// The wall clock, tag 0 without a zone.
void writeDateTime(QCborStreamWriter &writer, QDate date, QTime time);
void writeRow(QCborStreamWriter &writer, const QVariantList &row);

// The value under the reader, which moves past it. Throws RemoteError (Protocol) for anything that is no field
// value or for broken CBOR. Integers come back as int when they fit, else qlonglong.
QVariant readValue(QCborStreamReader &reader);
// As above, but a date field's value comes back as a QDate.
QVariant readValue(QCborStreamReader &reader, FieldType type);
QString readText(QCborStreamReader &reader);
// The value of a date-time text (tag 0): a QDate for a date field, else the wall clock it shows, whatever zone the
// sender added. Throws RemoteError (Protocol) for text that is no date-time.
QVariant wallClockValue(QByteArrayView text, FieldType type);
// An array of rows; with fields, every row must have one value per field, and date fields give QDate.
RowList readRows(QCborStreamReader &reader, const QVector<FieldDescription> &fields = {});
// Throws RemoteError (Protocol) naming what was being read when the reader has met broken CBOR.
void check(QCborStreamReader &reader, const char *what);
}
