/*
 * Serves the button edits and drop-down combos of query forms from one shared object.
 * PrepareEditControls takes the list dataset from TData and hooks each DbComboBox so that its
 * items are refilled just before its popup opens. ButtonClick dispatches on the control's
 * upper-cased object name to a department tree picker, to the employee picker set by
 * setEmployeePicker, or to the multi-select dialog. A department choice also leaves an SQL
 * fragment in FFilterSQL, and a group choice is written into FTargetDataSet when one is set. A
 * std::exception thrown while handling is shown as an error message.
 */
#include "tprocallbuttonobj.h"

#include "buttonedit.h"
#include "clientdataset.h"
#include "commonroutines.h"
#include "commontexts.h"
#include "dbcombobox.h"
#include "tdata.h"
#include "tglobal.h"
#include "tmultiselectfrm.h"
#include "tsearchmodalfrm.h"
#include "uiservice.h"

#include <QComboBox>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
// Empty until setEmployeePicker is called. Until then pickEmployee only tells the clerk that the
// feature is not available.
TProcAllButtonObj::EmployeePicker &employeePicker()
{
    static TProcAllButtonObj::EmployeePicker picker;
    return picker;
}

// The exception text is read as UTF-8.
void showFailure(const std::exception &e)
{
    UiService::current().error(QString::fromUtf8(e.what()));
}
}

TProcAllButtonObj &TProcAllButtonObj::instance()
{
    static TProcAllButtonObj object;
    return object;
}

void TProcAllButtonObj::setEmployeePicker(const EmployeePicker &picker)
{
    employeePicker() = picker;
}

bool TProcAllButtonObj::pickEmployee(QWidget *parent, QVariant &id, QString &name)
{
    if (!employeePicker()) {
        UiService::current().information(CommonTexts::notAvailable());
        return false;
    }
    return employeePicker()(parent, id, name);
}

void TProcAllButtonObj::ComboDropDown(QComboBox &combo)
{
    // With no list dataset set, the combo is left as it is.
    if (!FListDataSet)
        return;
    try {
        if (combo.objectName() == u"EMPLOYEE"_s) {
            QStringList names;
            // Lists the names of employees in the departments that the user's rights name, sorted
            // by name.
            CommonRoutines::FillStrings(names,
                                        u" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in ("_s
                                            + Global().FRights.UserDepartmentNames() + u")"_s + u" order by Y.XM "_s,
                                        *FListDataSet);
            FListDataSet->close();
            // The typed text is saved before clear() and restored afterwards, so refilling an
            // editable combo keeps what the clerk entered.
            const QString typed = combo.currentText();
            combo.clear();
            combo.addItems(names);
            if (combo.isEditable())
                combo.setEditText(typed);
        } else {
            CommonRoutines::FillCodeList(combo, *FListDataSet);
        }
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void TProcAllButtonObj::PrepareEditControls(QWidget *form)
{
    if (TData *data = TData::instance())
        FListDataSet = &data->tmpf();
    // The combos of frmItemEdit are not hooked, although the list dataset is still set for that
    // form.
    if (form->objectName() == u"frmItemEdit"_s)
        return;
    for (DbComboBox *combo : form->findChildren<DbComboBox *>()) {
        // once per combo, however often a form prepares its controls
        if (combo->property("lumoDropDown").toBool())
            continue;
        // The property marks the combo as hooked, so a second call adds no second connection.
        combo->setProperty("lumoDropDown", true);
        // With the combo as context object, the connection ends when the combo is destroyed.
        QObject::connect(combo, &DbComboBox::popupAboutToShow, combo, [this, combo] { ComboDropDown(*combo); });
    }
}

void TProcAllButtonObj::ButtonClick(QWidget &field)
{
    // Names are compared upper-cased, so "Employee" matches as well.
    const QString name = field.objectName().toUpper();
    if (name == u"EMPLOYEE"_s) {
        // For EMPLOYEE a click refills the combo as opening it would. A widget with that name that
        // is not a combo does nothing.
        if (auto *combo = qobject_cast<QComboBox *>(&field))
            ComboDropDown(*combo);
        return;
    }
    auto *edit = qobject_cast<ButtonEdit *>(&field);
    // All the remaining handlers need a ButtonEdit, and any other widget is ignored.
    if (!edit)
        return;
    try {
        if (name == u"RZBUTTONEDIT_DEPT"_s) {
            pickDepartment(*edit);
        } else if (name == u"RZBUTTONEDIT_EMP"_s) {
            QVariant id;
            QString employee;
            if (pickEmployee(edit->window(), id, employee)) {
                // The hint holds the ID and the text holds the name, the same split pickMany uses.
                edit->setHint(id.toString());
                edit->setText(employee);
            }
        } else if (name == u"RZDBBUTTONEDIT_GROUP"_s) {
            pickMany(*edit, u"GROUP"_s, true);
        } else if (name == u"RZBUTTONEDIT_STOCK"_s) {
            pickMany(*edit, u"STOCK"_s, false);
        } else if (name == u"RZBUTTONEDIT_KH"_s) {
            pickMany(*edit, u"CUST"_s, false);
        } else if (name == u"RZBUTTONEDIT_GYS"_s) {
            pickMany(*edit, u"GYS"_s, false);
        } else if (name == u"RZBUTTONEDIT_ITEMINFOR"_s || name == u"RZBUTTONEDIT_VIP"_s
                   || name == u"RZBUTTONEDIT_ITEM"_s) {
            // the goods and member pickers belong to the trade modules
            UiService::current().information(CommonTexts::notAvailable());
        }
    } catch (const std::exception &e) {
        showFailure(e);
    }
}

void TProcAllButtonObj::pickDepartment(ButtonEdit &edit)
{
    // Cleared first, so a cancelled pick or a choice of 全部 leaves no department condition.
    FFilterSQL.clear();
    TData &data = Data();
    TSystemFunctionRight &rights = Global().FRights;
    // a dataset of its own: the picker closes it, and the user sees only the departments he may see
    ClientDataset departments(&data.cn(), u"pBm"_s);
    departments.setCommandText(rights.FDeptSQL);
    QVariant key;
    QString caption;
    // Cancelling leaves the edit as it was.
    if (!TSearchModalFrm::PickTreeNode(u"depart"_s, QVariant(), departments, key, caption, edit.window()))
        return;
    edit.setHint(key.toString());
    edit.setText(caption);
    // For a real department, FFilterSQL becomes " and C.ID in (…)" over the subtree
    // DepartmentSubtree gives for the chosen ID. 全部 or an empty caption adds no condition.
    if (!caption.isEmpty() && caption != u"全部"_s)
        FFilterSQL = u" and C.ID in ("_s
            + rights.DepartmentSubtree(edit.hint(), u"id"_s, TSystemFunctionRight::DepartmentRowsSQL) + u")"_s;
}

void TProcAllButtonObj::pickMany(ButtonEdit &edit, const QString &kind, bool writeTarget)
{
    QString ids;
    QString names;
    // The edit's hint carries the current IDs, such as "(1,3)", so the dialog opens with those
    // lines checked.
    if (!TMultiSelectFrm::MultiSelect(kind, edit.hint(), Data().tmp(), ids, names, edit.window()))
        return;
    edit.setText(names);
    edit.setHint(ids);
    // Only the group picker writes back, and only when a target dataset is set.
    if (writeTarget && FTargetDataSet) {
        // The target is put into edit state unless it is already editing or inserting, and then it
        // gets the ID list in gID and the names in gName.
        if (FTargetDataSet->state() != ClientDataset::State::Edit
            && FTargetDataSet->state() != ClientDataset::State::Insert)
            FTargetDataSet->edit();
        FTargetDataSet->setValue(u"gID"_s, ids);
        FTargetDataSet->setValue(u"gName"_s, names);
    }
}
