/*
 * Keeps filter condition lines in one process-wide hash keyed by dataset, until clear() or the end
 * of the run.
 */
#include "filterconditionstore.h"

#include "clientdataset.h"

#include <QHash>

namespace {
QHash<QString, QStringList> &store()
{
    static QHash<QString, QStringList> kept;
    return kept;
}
}

QString FilterConditionStore::keyOf(const ClientDataset &dataset)
{
    const QObject *owner = dataset.parent();
    // A dataset without a parent gets a key that starts with '.', so parentless datasets of the
    // same name share one entry.
    return (owner ? owner->objectName() : QString()) + u'.' + dataset.objectName();
}

QStringList FilterConditionStore::conditions(const QString &key)
{
    return store().value(key);
}

void FilterConditionStore::setConditions(const QString &key, const QStringList &lines)
{
    store().insert(key, lines);
}

void FilterConditionStore::clear()
{
    store().clear();
}
