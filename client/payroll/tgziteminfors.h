#pragma once
// The salary items in use (Gz_Item rows with a name), in catalogue order, and the recalculation that applies their
// formulas to a whole salary table on the server. One instance lives for the run; every screen reloads it first.
#include "formulacatalogue.h"
#include "tgziteminfor.h"

#include <QString>
#include <QVector>

class ClientDataset;

class TGzItemInfors {
public:
    static TGzItemInfors &instance();

    // Reads the catalogue through the dataset (closed afterwards); false when the read failed (the clerk was told).
    bool Load(ClientDataset &dataset);
    // The first item of that exact name; null when none.
    const TGzItemInfor *FindByName(const QString &name) const;
    const TGzItemInfor &ItemAt(int index) const { return m_items.at(index); }
    int Count() const { return int(m_items.size()); }
    void Clear() { m_items.clear(); }

    // Applies every formula to all rows of the table, one UPDATE per dependency level, in one transaction. True
    // when an item has a formula. On failure nothing is changed, the clerk is told and FailureText() says why.
    bool Recalculate(const QString &tableId);
    const QString &FailureText() const { return m_failure; }

    FormulaCatalogue catalogue() const;
    static QString failureText(const QString &itemName, const QString &reason);

private:
    QString diagnose(const FormulaCatalogue &catalogue, int failedLevel, const QString &tableId,
                     const QString &message) const;

    QVector<TGzItemInfor> m_items;
    QString m_failure;
};
