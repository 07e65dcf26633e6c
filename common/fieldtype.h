#pragma once
// Abstract column types of the stored format; each engine maps them to its own types.
#include <QAnyStringView>
#include <QString>

enum class FieldType {
    Text,       // text(n): Unicode text of at most n characters
    FixedText,  // fixed text(n)
    Memo,       // unbounded text
    SmallInt,   // 16-bit integer
    Integer,    // 32-bit integer
    AutoNumber, // integer assigned by the database on insert
    Float,      // 8-byte floating point
    Decimal,    // fixed point (precision/scale on the column)
    Boolean,    // yes/no, read and written as True/False
    Date,       // date; stored without time of day
    DateTime,   // date with time of day
    Blob        // unbounded binary
};

namespace FieldTypes {
inline constexpr FieldType all[] = {
    FieldType::Text,  FieldType::FixedText, FieldType::Memo,    FieldType::SmallInt, FieldType::Integer,  FieldType::AutoNumber,
    FieldType::Float, FieldType::Decimal,   FieldType::Boolean, FieldType::Date,     FieldType::DateTime, FieldType::Blob,
};
QString name(FieldType type);
// The type of that name (as name gives it, case and all); false for none.
bool fromName(QAnyStringView name, FieldType *type);
bool isText(FieldType type);    // Text, FixedText, Memo
bool isNumeric(FieldType type); // integers, float, decimal
bool isDate(FieldType type);    // Date, DateTime
}
