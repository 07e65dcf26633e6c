#pragma once
// One change the server refused while changes were applied, and what the clerk decides about it.
#include <QString>
#include <QStringList>
#include <QVariantList>

struct UpdateError {
    enum class Kind { Modified, Inserted, Deleted };
    // Skip: leave this change unsent and go on with the others; Abort: stop applying.
    enum class Action { Skip, Abort };

    Kind kind = Kind::Modified;
    QString message; // the server's
    QStringList fieldNames;
    QVariantList oldValues;
    QVariantList newValues;

    static QString kindText(Kind kind);
};
