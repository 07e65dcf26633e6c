#pragma once
// Conversions between field values and the types module code asks for, as the dataset's typed access does them:
// null reads as empty text, 0, false or an invalid date; a value that cannot be read as asked is a DatasetError.
#include "fieldtype.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace FieldValue {
// The value in the form a field of that type keeps: QString, int (qlonglong when wider), double, bool, QDate,
// QDateTime, QByteArray, or null. Empty text is null for every type but text.
QVariant coerce(const QVariant &value, FieldType type);

// Dates as yyyy-MM-dd, date-times with HH:mm:ss unless at midnight, booleans True/False, numbers in their
// shortest exact form.
QString toText(const QVariant &value, FieldType type);
qint64 toInteger(const QVariant &value);
double toFloat(const QVariant &value);
QDateTime toDateTime(const QVariant &value);
bool toBoolean(const QVariant &value);
QByteArray toBytes(const QVariant &value);

// Null only equals null; numbers compare by value whatever their type; other values need the same type.
bool same(const QVariant &a, const QVariant &b);
// Order for sorting and searching: null first, then numbers, dates, booleans by value; text by code point.
int compare(const QVariant &a, const QVariant &b);
}
