#pragma once
// The demo company's cash books: a cash box and two bank accounts, payment methods with their default accounts,
// income and expense categories, expense and income bills of last month (audited) and this month (drafts),
// transfers between the accounts, a few suppliers and customers, and the bill counters that go on from the
// demo numbers.
#include "rowwriter.h"

#include <QDate>

class DemoCash {
public:
    static void write(RowWriter &writer, const QDate &today);
};
