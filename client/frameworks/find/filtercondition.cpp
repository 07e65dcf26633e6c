/*
 * Turns a filter condition into its stored line and back, and supplies the captions and per-type
 * operator lists that the filter dialog shows.
 */
#include "filtercondition.h"

using namespace Qt::StringLiterals;

QString FilterCondition::toLine() const
{
    // The value goes last so that fromLine can rejoin any ';' it contains.
    return u"%1;%2;%3;%4"_s.arg(link).arg(field).arg(op).arg(value);
}

std::optional<FilterCondition> FilterCondition::fromLine(const QString &line)
{
    const QStringList parts = line.split(u';');
    if (parts.size() < 4)
        return std::nullopt;
    bool linkOk = false;
    bool opOk = false;
    FilterCondition c;
    c.link = parts.at(0).toInt(&linkOk);
    c.field = parts.at(1);
    c.op = parts.at(2).toInt(&opOk);
    // Everything after the third ';' is the value, so "0;QTY;2;a;b" gives the value "a;b".
    c.value = parts.mid(3).join(u';');
    // An empty field name is refused too, as well as a link or an operator that does not parse or
    // is out of range.
    if (!linkOk || !opOk || (c.link != And && c.link != Or) || c.op < 0 || c.op >= OperatorCount || c.field.isEmpty())
        return std::nullopt;
    return c;
}

QString FilterCondition::linkCaption(int link)
{
    // Any link other than 1 is shown as 并且.
    return link == Or ? u"或者"_s : u"并且"_s;
}

QString FilterCondition::operatorCaption(int op)
{
    static const char16_t *const captions[] = {u"等于", u"不等于",     u"大于", u"大于或等于", u"小于", u"小于或等于",
                                               u"始于", u"并非起始于", u"止于", u"并非结束于", u"包含", u"不包含"};
    // The table follows the Operator order; an index outside 0…11 gives an empty caption instead
    // of reading past the table.
    return op >= 0 && op < OperatorCount ? QString::fromUtf16(captions[op]) : QString();
}

QList<int> FilterCondition::operatorsFor(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::FixedText:
        return {Equal,      NotEqual,      Greater,  GreaterOrEqual, Less,     LessOrEqual,
                BeginsWith, NotBeginsWith, EndsWith, NotEndsWith,    Contains, NotContains};
    case FieldType::Boolean:
        return {Equal, NotEqual};
    case FieldType::Memo:
    case FieldType::Blob:
        return {};
    // Every type not named above gets only the six comparisons, numbers, dates and times among
    // them.
    default:
        return {Equal, NotEqual, Greater, GreaterOrEqual, Less, LessOrEqual};
    }
}
