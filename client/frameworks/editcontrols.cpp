/*
 * Hooks each DbComboBox of a form so its list is refilled from one shared list dataset every time
 * its popup opens. The combo named EMPLOYEE instead uses employeeNamesSql.
 */
#include "editcontrols.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "dbcombobox.h"
#include "tglobal.h"

#include <QPointer>

using namespace Qt::StringLiterals;

QString EditControls::employeeNamesSql()
{
    // Without a TGlobal instance the IN list is NULL, so the query matches no department and
    // returns no names.
    const QString departments = TGlobal::instance() ? Global().FRights.UserDepartmentNames() : u"NULL"_s;
    return u" select Y.XM   from YG Y, BM C  where   Y.BMID = C.ID  and C.MC in ("_s + departments + u")"_s
           + u" order by Y.XM "_s;
}

void EditControls::PrepareEditControls(QWidget &form, ClientDataset &listDataset)
{
    if (form.objectName() == u"frmItemEdit"_s)
        return;
    QPointer<ClientDataset> list = &listDataset;
    for (DbComboBox *combo : form.findChildren<DbComboBox *>()) {
        // The property marks a combo already hooked, so running this again on the same form adds
        // no second connection.
        if (combo->property("lumoListHooked").toBool())
            continue;
        combo->setProperty("lumoListHooked", true);
        QObject::connect(combo, &DbComboBox::popupAboutToShow, combo, [combo, list] {
            // The list dataset may be destroyed before a popup opens; the QPointer is then null
            // and the combo keeps its old list.
            if (!list)
                return;
            try {
                if (combo->objectName().compare(u"EMPLOYEE"_s, Qt::CaseInsensitive) == 0) {
                    QStringList names;
                    CommonRoutines::FillStrings(names, employeeNamesSql(), *list);
                    list->close();
                    // The typed text is saved and put back after clear(), so refilling the list
                    // does not wipe what the clerk entered.
                    const QString typed = combo->currentText();
                    combo->clear();
                    combo->addItems(names);
                    if (combo->isEditable())
                        combo->setEditText(typed);
                } else {
                    CommonRoutines::FillCodeList(*combo, *list);
                }
            } catch (...) {
                DatasetFailure::report();
            }
        });
    }
}
