/*
 * Interprets a semicolon-separated script of dataset operations, and prints the kinds of pending
 * changes as letters. run splits the script on ';', drops empty steps and dispatches each step in
 * order to the matching ClientDataset call, so a step that throws ends the rest of the script.
 */
#include "datasetscript.h"

#include "clientdataset.h"
#include "protocol.h"

#include <QStringList>

#include <stdexcept>

void DatasetScript::run(ClientDataset &ds, const QString &script)
{
    for (const QString &step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int equals = step.indexOf(QLatin1Char('='));
        // A '=' after at least one character makes an assignment of the text to its right to the
        // field named on its left; a leading '=' falls through, so "=x" ends as an unknown step.
        if (equals > 0) {
            ds.setValue(step.left(equals), step.mid(equals + 1));
        } else if (step == QLatin1String("edit")) {
            ds.edit();
        } else if (step == QLatin1String("insert")) {
            ds.insert();
        } else if (step == QLatin1String("append")) {
            ds.append();
        } else if (step == QLatin1String("post")) {
            ds.post();
        } else if (step == QLatin1String("cancel")) {
            ds.cancel();
        } else if (step == QLatin1String("delete")) {
            ds.deleteRecord();
        } else if (step == QLatin1String("first")) {
            ds.first();
        } else if (step == QLatin1String("last")) {
            ds.last();
        } else if (step == QLatin1String("next")) {
            ds.next();
        } else if (step == QLatin1String("prior")) {
            ds.prior();
        } else if (step == QLatin1String("revert")) {
            ds.revertRecord();
        } else if (step == QLatin1String("cancelUpdates")) {
            ds.cancelUpdates();
        } else if (step.startsWith(QLatin1String("by:"))) {
            // toInt gives 0 for text that is not a number, so "by:x" moves by zero.
            ds.moveBy(step.mid(3).toInt());
        } else if (step.startsWith(QLatin1String("rec:"))) {
            ds.setRecNo(step.mid(4).toInt());
        } else {
            throw std::invalid_argument("unknown script step: " + step.toStdString());
        }
    }
}

QString DatasetScript::changeKinds(const ClientDataset &ds)
{
    QStringList kinds;
    for (const Change &c : ds.pendingChanges())
        kinds << (c.kind == Change::Kind::Insert ? QStringLiteral("I") : c.kind == Change::Kind::Update ? QStringLiteral("U") : QStringLiteral("D"));
    // No pending change gives an empty string.
    return kinds.join(QLatin1Char(','));
}
