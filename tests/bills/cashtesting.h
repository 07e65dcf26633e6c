#pragma once
// What the cash bill tests share: the bill fixture over the demo's cash books, and ways to act on the cash bill
// windows as a clerk would.
#include "billtesting.h"
#include "cashbillkind.h"
#include "dblookupcombobox.h"
#include "modalwatcher.h"
#include "tfrmcashbill.h"
#include "tfrmsrzclb.h"

#include <QAction>
#include <QLineEdit>

// Chooses the entry of a drop-down as the clerk does, by its shown name.
inline bool chooseByName(DbLookupComboBox &box, const QString &name)
{
    const int index = box.findText(name);
    if (index < 0)
        return false;
    box.setCurrentIndex(index);
    Q_EMIT box.activated(index);
    return true;
}

// In a list window in selection mode: moves to the row whose field holds value and chooses it.
inline bool chooseRow(TfrmComJbzl &list, const QString &field, const QVariant &value)
{
    ClientDataset *rows = list.FDataSet;
    if (!rows || !rows->isActive())
        return false;
    const int column = rows->fieldIndex(field);
    for (int row = 0; row < rows->recordCount(); ++row) {
        if (rows->valueAt(row, column).toString() == value.toString()) {
            rows->moveTo(row);
            child<QAction>(list, QStringLiteral("aSelectExit"))->trigger();
            return true;
        }
    }
    return false;
}

// The kinds as the data tables name them.
inline const CashBillKind &cashKind(bool income)
{
    return income ? CashBillKind::income() : CashBillKind::expense();
}
