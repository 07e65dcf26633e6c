/*
 * Connects the dataset's reconcile callback to the update-error dialog. Each refused change's
 * kind, message, field names and old and new values are passed on, and the clerk's answer becomes
 * the dataset's action.
 */
#include "reconcilebyuser.h"

#include "reconcileerror.h"
#include "updateerrordialog.h"

namespace {

UpdateError::Kind dialogKind(ReconcileError::Kind kind)
{
    switch (kind) {
    case ReconcileError::Kind::Insert:
        return UpdateError::Kind::Inserted;
    case ReconcileError::Kind::Delete:
        return UpdateError::Kind::Deleted;
    case ReconcileError::Kind::Update:
        break;
    }
    return UpdateError::Kind::Modified;
}

} // namespace

ReconcileAction ReconcileByUser::ask(const ReconcileError &error)
{
    const UpdateError::Action action = UpdateErrorDialog::ask(dialogKind(error.kind), error.message, error.fieldNames,
                                                              error.oldValues, error.newValues);
    // Any answer other than Skip aborts.
    return action == UpdateError::Action::Skip ? ReconcileAction::Skip : ReconcileAction::Abort;
}

ClientDataset::ReconcileHandler ReconcileByUser::handler()
{
    return [](ClientDataset &, const ReconcileError &error) { return ask(error); };
}
