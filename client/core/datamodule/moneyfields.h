#pragma once
// Money columns of a dataset edit as "0.00" and show as "￥,0.00": floating-point and decimal fields whose name
// holds "DJ" or "PRICE" (unit prices) or "JE" (amounts), in any letter case.
#include "fieldtype.h"

#include <QString>

class ClientDataset;

class MoneyFields {
public:
    static bool isMoneyField(const QString &name, FieldType type);
    // Gives every money field of the dataset its formats; other fields keep theirs.
    static void MoneyFormats(ClientDataset &dataset);
};
