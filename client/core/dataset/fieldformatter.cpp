/*
 * Turns a field's stored value into the text a grid shows (displayText true) or an editor starts
 * from (false). Booleans, numbers and dates each take their own branch; anything else, or a value
 * a branch cannot read, falls to FieldValue::toText. install hands text to Field as the default
 * handler.
 */
#include "fieldformatter.h"

#include "fieldvalue.h"
#include "numberformat.h"

#include <QDateTime>
#include <QStringList>

QString FieldFormatter::text(const Field &field, const QVariant &value, bool displayText)
{
    // Null reads as empty text in both modes, before any format is looked at.
    if (value.isNull())
        return QString();
    if (displayText && field.type() == FieldType::Boolean) {
        // "yes;no" of the field's own, else what a clerk reads, never True/False
        const QStringList pair = field.displayFormat().split(QLatin1Char(';'));
        const bool yes = FieldValue::toBoolean(value);
        // A format that does not split into exactly two parts, such as "Y;N;?" with three, falls
        // back to the built-in pair.
        if (pair.size() == 2)
            return yes ? pair.at(0) : pair.at(1);
        return yes ? QStringLiteral("是") : QStringLiteral("否");
    }
    if (field.isNumeric()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // A numeric field holding something that is no number, such as the text "abc", shows that
        // value as it stands rather than as 0.
        if (!ok)
            return FieldValue::toText(value, field.type());
        // an edit format of its own wins; else the display format without grouping, so typed text parses back
        const QString pattern = displayText ? field.displayFormat()
            : !field.editFormat().isEmpty() ? field.editFormat()
                                            : NumberFormat::editFormat(field.displayFormat());
        // Integer fields without a pattern keep toText's plain digits, while float and decimal
        // fields go through NumberFormat even when the pattern is empty.
        if (pattern.isEmpty() && field.type() != FieldType::Float && field.type() != FieldType::Decimal)
            return FieldValue::toText(value, field.type());
        return NumberFormat::format(number, pattern);
    }
    if (displayText && !field.displayFormat().isEmpty() && FieldTypes::isDate(field.type())) {
        const QDateTime dateTime =
            value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
        if (dateTime.isValid())
            return dateTime.toString(field.displayFormat());
    }
    return FieldValue::toText(value, field.type());
}

Field::TextHandler FieldFormatter::install()
{
    return Field::setDefaultFormatter(&FieldFormatter::text);
}
