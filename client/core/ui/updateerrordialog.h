#pragma once
// "Update Error": one change the server refused, with the kind of change, the server's message and the
// record's values, old beside new; the clerk skips the change or stops applying.
#include "updateerror.h"

#include <QDialog>

class UpdateErrorDialog : public QDialog {
    Q_OBJECT
public:
    explicit UpdateErrorDialog(const UpdateError &error, QWidget *parent = nullptr);

    // Asks through the current UI service, so that a scripted responder can answer without a window.
    static UpdateError::Action ask(UpdateError::Kind kind, const QString &message, const QStringList &fieldNames,
                                   const QVariantList &oldValues, const QVariantList &newValues);
    // How a value reads in the table: dates as yyyy-MM-dd, numbers in full, "(空)" for null.
    static QString valueText(const QVariant &value);

    // Abort unless 跳过 was pressed: closing the window stops applying.
    UpdateError::Action action() const { return m_action; }

private:
    UpdateError::Action m_action = UpdateError::Action::Abort;
};
