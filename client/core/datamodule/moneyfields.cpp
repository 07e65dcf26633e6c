/*
 * Picks out the money fields of a dataset by type and by substrings of the name, and gives each of
 * them fixed edit and display formats.
 */
#include "moneyfields.h"

#include "clientdataset.h"
#include "field.h"

bool MoneyFields::isMoneyField(const QString &name, FieldType type)
{
    if (type != FieldType::Float && type != FieldType::Decimal)
        return false;
    // Upper-casing makes the match independent of case, so floating-point fields such as
    // F_beginPrice, QCJE and F_DJ all qualify.
    const QString upper = name.toUpper();
    return upper.contains(QLatin1String("DJ")) || upper.contains(QLatin1String("PRICE"))
        || upper.contains(QLatin1String("JE"));
}

void MoneyFields::MoneyFormats(ClientDataset &dataset)
{
    for (Field *field : dataset.fields()) {
        if (!isMoneyField(field->name(), field->type()))
            continue;
        field->setEditFormat(QStringLiteral("0.00"));
        field->setDisplayFormat(QStringLiteral("￥,0.00"));
    }
}
