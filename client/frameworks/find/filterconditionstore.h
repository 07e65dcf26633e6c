#pragma once
// The filter conditions of every dataset, kept for the rest of the run so that the filter dialog shows them again.
// A dataset is known by its owner's name, ".", and its own name.
#include <QString>
#include <QStringList>

class ClientDataset;

class FilterConditionStore {
public:
    static QString keyOf(const ClientDataset &dataset);
    static QStringList conditions(const QString &key);
    static void setConditions(const QString &key, const QStringList &lines);
    static void clear();
};
