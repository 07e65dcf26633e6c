#pragma once
// A record's values packed into one byte array: a count, one tag byte per value, then the payloads (Latin-1 text
// in one byte per character). A hundred thousand employees then take a few hundred bytes each instead of a
// QVariant per field, and copies (original values, bookmarks) share the array.
#include <QByteArray>
#include <QVariant>
#include <QVariantList>

namespace PackedRow {
// Throws DatasetError for a value that is no field value (QTime, lists, …).
QByteArray pack(const QVariantList &values);
int count(const QByteArray &row);
QVariant value(const QByteArray &row, int index);
QVariantList unpack(const QByteArray &row);
// The value as a number without building a QVariant (sums); 0 for null or anything not numeric.
double number(const QByteArray &row, int index);
}
