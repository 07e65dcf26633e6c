#pragma once
// One change the server refused while a dataset applied its changes, as the reconcile handler (the update-error
// dialog) shows it, and what the handler decides.
#include <QString>
#include <QStringList>
#include <QVariantList>

enum class ReconcileAction {
    Skip,   // keep the change for a later apply
    Cancel, // give the change up: the record goes back to its values from the server
    Abort   // stop reconciling; this and every later refused change stay
};

struct ReconcileError {
    // What the change was (the wire's change kinds).
    enum class Kind { Insert, Update, Delete };

    Kind kind = Kind::Update;
    QString message;        // the server's text
    QStringList fieldNames; // order of the value lists
    QVariantList oldValues; // update, delete
    QVariantList newValues; // insert, update
};
