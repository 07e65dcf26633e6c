/*
 * Turns a list of filter conditions into a record predicate for a ClientDataset. Evaluator parses
 * each condition's value text once, by the field's kind, into a Compiled entry. operator() walks
 * the conditions left to right, and each entry's link decides whether the walk stops early. Text
 * operators such as begins, ends and contains work on the value's text; every other operator goes
 * through compare(). apply() installs or clears the predicate, and readable() lets a caller check
 * a value text before building a condition.
 */
#include "datasetfilter.h"

#include "datasetrecord.h"
#include "fieldvalue.h"
#include "numberformat.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

enum class Kind { Integer, Number, Boolean, Date, DateTime, Text };

// Field types not listed here, text among them, compare as collated display text.
Kind kindOf(FieldType type)
{
    switch (type) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoNumber:
        return Kind::Integer;
    case FieldType::Float:
    case FieldType::Decimal:
        return Kind::Number;
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::Date:
        return Kind::Date;
    case FieldType::DateTime:
        return Kind::DateTime;
    default:
        return Kind::Text;
    }
}

std::optional<QDateTime> readDateTime(const QString &text)
{
    const QString t = text.trimmed();
    // Formats are tried in order, each first as a date-time and then as a date. A date-only text
    // gives midnight of that day.
    static const char *const formats[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-M-d H:m:s", "yyyy-MM-dd HH:mm",
                                          "yyyy-M-d H:m",        "yyyy-MM-dd",     "yyyy-M-d",
                                          "yyyy/M/d H:m:s",      "yyyy/M/d",       "yyyy.M.d"};
    for (const char *format : formats) {
        const QDateTime dateTime = QDateTime::fromString(t, QLatin1String(format));
        if (dateTime.isValid())
            return dateTime;
        const QDate date = QDate::fromString(t, QLatin1String(format));
        if (date.isValid())
            return date.startOfDay();
    }
    return std::nullopt;
}

std::optional<qint64> readInteger(const QString &text)
{
    bool ok = false;
    // Thousands separators are dropped, so "1,200" reads as 1200; any other text that is not an
    // integer gives nothing.
    const qint64 value = QString(text).remove(u',').trimmed().toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Unreadable text counts as true, as the old filter read it.
bool readBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"false"_s || t == u"0"_s || t == u"否"_s || t == u"no"_s)
        return false;
    return true;
}

int sign(double d)
{
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

struct Compiled {
    FilterCondition condition;
    int field = -1;
    Kind kind = Kind::Text;
    std::optional<qint64> integer;
    std::optional<double> number;
    std::optional<QDateTime> dateTime;
    bool boolean = false;
};

class Evaluator {
public:
    Evaluator(const ClientDataset &dataset, const QList<FilterCondition> &conditions)
        : m_dataset(&dataset)
        , m_collator(QLocale(QLocale::Chinese, QLocale::China))
    {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
        for (const FilterCondition &c : conditions) {
            const Field &field = dataset.fieldByName(c.field);
            // Compiled keeps the field's index so that every record is read by position rather
            // than by name.
            Compiled compiled{c, field.index(), kindOf(field.type()), {}, {}, {}, false};
            switch (compiled.kind) {
            case Kind::Integer:
                compiled.integer = readInteger(c.value);
                break;
            case Kind::Number:
                // The value is parsed with the field's display format, the same format compare()
                // uses on the record's side.
                compiled.number = NumberFormat::parse(c.value, field.displayFormat());
                break;
            case Kind::Date:
            case Kind::DateTime:
                compiled.dateTime = readDateTime(c.value);
                break;
            // The text is matched first against the field's own display texts for false and then
            // for true. Only other texts fall through to readBoolean.
            case Kind::Boolean:
                // the texts the value list offers read as they show, a field's own pair too
                compiled.boolean = c.value.trimmed() == field.text(QVariant(false), true) ? false
                    : c.value.trimmed() == field.text(QVariant(true), true)               ? true
                                                                                          : readBoolean(c.value);
                break;
            case Kind::Text:
                break;
            }
            m_conditions.append(compiled);
        }
    }

    bool operator()(const DatasetRecord &record) const
    {
        // Conditions combine strictly left to right, with no precedence, and the first condition's
        // link is ignored. For A And B Or C with A false, the walk stops at B and returns false
        // without looking at C. For A Or B with A true, it returns true at once.
        bool passes = true;
        for (qsizetype i = 0; i < m_conditions.size(); ++i) {
            const Compiled &c = m_conditions.at(i);
            if (i > 0) {
                if (c.condition.link == FilterCondition::Or && passes)
                    break;
                if (c.condition.link == FilterCondition::And && !passes)
                    break;
            }
            passes = evaluate(c, record.value(c.field));
        }
        return passes;
    }

private:
    const Field &field(const Compiled &c) const { return m_dataset->field(c.field); }

    // Negative, zero or positive as the field's value stands to the condition's; nothing when the two cannot be
    // compared (a value text that is no number or no date), which fails the condition.
    std::optional<int> compare(const Compiled &c, const QVariant &value) const
    {
        switch (c.kind) {
        case Kind::Integer: {
            if (!c.integer)
                return std::nullopt;
            // A null integer counts as 0.
            const qint64 v = value.isNull() ? 0 : FieldValue::toInteger(value);
            return v < *c.integer ? -1 : v > *c.integer ? 1 : 0;
        }
        case Kind::Number: {
            if (!c.number)
                return std::nullopt;
            // as the clerk sees it: 9.999 shown as "10.00" equals 10
            const Field &f = field(c);
            const double raw = value.isNull() ? 0.0 : FieldValue::toFloat(value);
            // If parsing the formatted text fails, the raw value is used instead.
            const double shown =
                NumberFormat::parse(NumberFormat::format(raw, f.displayFormat()), f.displayFormat()).value_or(raw);
            return sign(shown - *c.number);
        }
        case Kind::Boolean:
            // Gives only 0 or 1. So on a mismatch Greater passes, GreaterOrEqual always passes and
            // Less never does.
            return (value.isNull() ? false : FieldValue::toBoolean(value)) == c.boolean ? 0 : 1;
        case Kind::Date:
        case Kind::DateTime: {
            if (!c.dateTime)
                return std::nullopt;
            const QDateTime v = value.isNull() ? QDateTime() : FieldValue::toDateTime(value);
            // A null or unreadable record date sorts below any condition date, so it passes Less,
            // LessOrEqual and NotEqual.
            if (!v.isValid())
                return -1;
            // Date fields compare by day only, so a stored time of day never changes the result.
            if (c.kind == Kind::Date)
                return v.date() < c.dateTime->date() ? -1 : v.date() > c.dateTime->date() ? 1 : 0;
            return v < *c.dateTime ? -1 : v > *c.dateTime ? 1 : 0;
        }
        case Kind::Text:
            break;
        }
        // The trimmed display text is compared against the condition value, which is not trimmed,
        // using a case-insensitive Chinese collator.
        const int order = m_collator.compare(field(c).text(value, true).trimmed(), c.condition.value);
        return order < 0 ? -1 : order > 0 ? 1 : 0;
    }

    bool evaluate(const Compiled &c, const QVariant &value) const
    {
        const QString &wanted = c.condition.value;
        // These operators are case-sensitive and use the value's plain text, not the display text
        // that Equal and ordering use on text fields.
        switch (c.condition.op) {
        case FilterCondition::BeginsWith:
            return FieldValue::toText(value, field(c).type()).startsWith(wanted);
        case FilterCondition::NotBeginsWith:
            return !FieldValue::toText(value, field(c).type()).startsWith(wanted);
        case FilterCondition::EndsWith:
            return FieldValue::toText(value, field(c).type()).endsWith(wanted);
        case FilterCondition::NotEndsWith:
            return !FieldValue::toText(value, field(c).type()).endsWith(wanted);
        case FilterCondition::Contains:
            return FieldValue::toText(value, field(c).type()).contains(wanted);
        case FilterCondition::NotContains:
            return !FieldValue::toText(value, field(c).type()).contains(wanted);
        default:
            break;
        }
        const std::optional<int> order = compare(c, value);
        // An unreadable condition value fails every comparison operator, NotEqual included.
        if (!order)
            return false;
        switch (c.condition.op) {
        case FilterCondition::Equal:
            return *order == 0;
        case FilterCondition::NotEqual:
            return *order != 0;
        case FilterCondition::Greater:
            return *order > 0;
        case FilterCondition::GreaterOrEqual:
            return *order >= 0;
        case FilterCondition::Less:
            return *order < 0;
        case FilterCondition::LessOrEqual:
            return *order <= 0;
        default:
            return false;
        }
    }

    const ClientDataset *m_dataset;
    QCollator m_collator;
    QList<Compiled> m_conditions;
};

} // namespace

ClientDataset::FilterPredicate DatasetFilter::predicate(const ClientDataset &dataset,
                                                        const QList<FilterCondition> &conditions)
{
    // The shared_ptr keeps the evaluator, with its collator and parsed values, alive in every copy
    // of the returned function.
    auto evaluator = std::make_shared<Evaluator>(dataset, conditions);
    return [evaluator](const DatasetRecord &record) { return (*evaluator)(record); };
}

void DatasetFilter::apply(ClientDataset &dataset, const QList<FilterCondition> &conditions)
{
    if (conditions.isEmpty()) {
        dataset.setFiltered(false);
        dataset.setFilter({});
        return;
    }
    // The new predicate is in place before filtering is turned on.
    dataset.setFilter(predicate(dataset, conditions));
    dataset.setFiltered(true);
}

bool DatasetFilter::readable(const Field &field, const QString &value)
{
    // Boolean and text values accept any text. Integer, number and date values must parse exactly
    // as the evaluator would parse them.
    switch (kindOf(field.type())) {
    case Kind::Integer:
        return readInteger(value).has_value();
    case Kind::Number:
        return NumberFormat::parse(value, field.displayFormat()).has_value();
    case Kind::Date:
    case Kind::DateTime:
        return readDateTime(value).has_value();
    default:
        return true;
    }
}
