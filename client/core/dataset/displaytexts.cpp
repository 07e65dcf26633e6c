#include "displaytexts.h"

#include "fieldvalue.h"

#include <QStringList>

namespace {

// The text without a handler of the field's own: the installed formatter, else the plain value.
QString plain(const Field &field, const QVariant &value, bool displayText)
{
    if (const Field::TextHandler formatter = Field::defaultFormatter())
        return formatter(field, value, displayText);
    return FieldValue::toText(value, field.type());
}

// The text of a numbered code, first the number of the first text; nothing for a value that is no whole number in
// range.
QString numbered(const QVariant &value, int first, const QStringList &texts, bool *known)
{
    bool ok = false;
    const double number = value.toDouble(&ok);
    const qint64 index = qint64(number) - first;
    *known = ok && double(qint64(number)) == number && index >= 0 && index < texts.size();
    return *known ? texts.at(index) : QString();
}

QString flag(const QVariant &value, const char *yes, const char *no)
{
    return FieldValue::toBoolean(value) ? QString::fromUtf8(yes) : QString::fromUtf8(no);
}

} // namespace

QString DisplayTexts::text(Kind kind, const Field &field, const QVariant &value, bool displayText)
{
    if (value.isNull() || kind == Kind::None)
        return kind == Kind::None ? plain(field, value, displayText) : QString();
    bool known = false;
    switch (kind) {
    case Kind::None:
        break;
    case Kind::BillState: {
        // further audit levels keep their number
        const QString state = numbered(value, 0, {QStringLiteral("草稿"), QStringLiteral("审核")}, &known);
        return known ? state : plain(field, value, displayText);
    }
    case Kind::AccountKind:
        return flag(value, "银行存款类", "现金类");
    case Kind::IncomeKind:
        return flag(value, "收入类", "支出类");
    case Kind::WageMethod:
        return numbered(value, 1, {QStringLiteral("月薪"), QStringLiteral("计件")}, &known);
    case Kind::StockChangeKind:
        return flag(value, "入库类", "出库类");
    case Kind::ReturnNeeded:
        return flag(value, "需要", "不需要");
    case Kind::TaxRate:
        // typed text must parse back as a number
        return displayText ? plain(field, value, true) + QLatin1Char('%') : plain(field, value, false);
    case Kind::GoodsAttribute: {
        const QString attribute =
            numbered(value, 1,
                     {QStringLiteral("库存商品"), QStringLiteral("服务/劳务"), QStringLiteral("其它收入"),
                      QStringLiteral("其它支出"), QStringLiteral("折扣")},
                     &known);
        return known ? attribute : plain(field, value, displayText);
    }
    }
    return plain(field, value, displayText);
}

Field::TextHandler DisplayTexts::handler(Kind kind)
{
    if (kind == Kind::None)
        return {};
    return [kind](const Field &field, const QVariant &value, bool displayText) {
        return text(kind, field, value, displayText);
    };
}
