/*
 * Holds one field's description and display settings and forwards value reads and writes to its
 * dataset by the field's index. Text comes from the field's own handler, else the process-wide
 * default formatter, else FieldValue::toText.
 */
#include "field.h"

#include "clientdataset.h"
#include "fieldvalue.h"

namespace {
Field::TextHandler &formatter()
{
    // A function-local static: one default formatter shared by every field, empty until installed.
    static Field::TextHandler handler;
    return handler;
}
}

Field::Field(ClientDataset *dataset, const QString &name, FieldType type, Kind kind)
    : m_dataset(dataset)
    , m_name(name)
    , m_type(type)
    , m_kind(kind)
{
}

Qt::Alignment Field::alignment() const
{
    // With no alignment flags chosen, numbers align right and everything else left, both
    // vertically centred.
    if (m_alignment)
        return m_alignment;
    return (isNumeric() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

Field::TextHandler Field::setTextHandler(TextHandler handler)
{
    // The swap leaves the previous handler in the argument, which is then returned.
    std::swap(m_textHandler, handler);
    return handler;
}

Field::TextHandler Field::defaultFormatter()
{
    return formatter();
}

Field::TextHandler Field::setDefaultFormatter(TextHandler handler)
{
    std::swap(formatter(), handler);
    return handler;
}

QVariant Field::value() const
{
    return m_dataset->fieldValue(m_index);
}

void Field::setValue(const QVariant &value)
{
    m_dataset->setFieldValue(m_index, value);
}

QVariant Field::oldValue() const
{
    return m_dataset->oldFieldValue(m_index);
}

QString Field::asString() const
{
    return FieldValue::toText(value(), m_type);
}

int Field::asInteger() const
{
    // Narrows the 64-bit value to int; asLargeInt keeps it whole.
    return int(FieldValue::toInteger(value()));
}

qint64 Field::asLargeInt() const
{
    return FieldValue::toInteger(value());
}

double Field::asFloat() const
{
    return FieldValue::toFloat(value());
}

QDateTime Field::asDateTime() const
{
    return FieldValue::toDateTime(value());
}

bool Field::asBoolean() const
{
    return FieldValue::toBoolean(value());
}

QByteArray Field::asBytes() const
{
    return FieldValue::toBytes(value());
}

QString Field::text(const QVariant &value, bool displayText) const
{
    if (m_textHandler)
        return m_textHandler(*this, value, displayText);
    // Reached only when the field has no handler of its own.
    if (const TextHandler &fallback = formatter())
        return fallback(*this, value, displayText);
    return FieldValue::toText(value, m_type);
}
