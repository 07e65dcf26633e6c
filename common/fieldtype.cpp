/*
 * Maps each FieldType to a fixed English name and back, and sorts the types into text, numeric or
 * date groups.
 */
#include "fieldtype.h"

QString FieldTypes::name(FieldType type)
{
    switch (type) {
    case FieldType::Text: return QStringLiteral("text");
    case FieldType::FixedText: return QStringLiteral("fixed text");
    case FieldType::Memo: return QStringLiteral("memo");
    case FieldType::SmallInt: return QStringLiteral("small integer");
    case FieldType::Integer: return QStringLiteral("integer");
    case FieldType::AutoNumber: return QStringLiteral("auto-number");
    case FieldType::Float: return QStringLiteral("float");
    case FieldType::Decimal: return QStringLiteral("decimal");
    case FieldType::Boolean: return QStringLiteral("boolean");
    case FieldType::Date: return QStringLiteral("date");
    case FieldType::DateTime: return QStringLiteral("date-time");
    case FieldType::Blob: return QStringLiteral("blob");
    }
    // This is reached only for a value outside the enum, and gives an empty name.
    return QString();
}

bool FieldTypes::fromName(QAnyStringView name, FieldType *type)
{
    // Each name is compared exactly, so "Text" or "text " finds nothing; *type is written only
    // when a match is found.
    for (FieldType candidate : all) {
        if (QAnyStringView::equal(FieldTypes::name(candidate), name)) {
            *type = candidate;
            return true;
        }
    }
    return false;
}

bool FieldTypes::isText(FieldType type)
{
    return type == FieldType::Text || type == FieldType::FixedText || type == FieldType::Memo;
}

bool FieldTypes::isNumeric(FieldType type)
{
    // AutoNumber counts as numeric; Boolean, the text types, the date types and Blob do not.
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoNumber:
    case FieldType::Float:
    case FieldType::Decimal:
        return true;
    default:
        return false;
    }
}

bool FieldTypes::isDate(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime;
}
