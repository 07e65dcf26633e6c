/*
 * Edits one AppUserGroup record: its name in the code editor and its department, chosen from the
 * shared Bm dataset by ID with MC shown. Bm is opened before the base show runs, so the lookup
 * already has rows when the record appears.
 */
#include "tfrmusergroupedit.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "tdata.h"

#include <QFormLayout>

using namespace Qt::StringLiterals;

TfrmUserGroupEdit::TfrmUserGroupEdit(ClientDataset *dataset, QWidget *parent) : TfrmComEdit(parent)
{
    setObjectName(u"frmUserGroupEdit"_s);
    FCaption = u"用户组别"_s;
    FTableName = u"AppUserGroup"_s;
    FRequiredFields = u"gName;bmid"_s;
    setCodeEditor(dataset, u"gName"_s, u"用户组别："_s);
    m_department = new DbLookupComboBox(TabSheet_JBXX);
    m_department->setObjectName(u"RzDBLookupComboBox_bmid"_s);
    m_department->bind(dataset, u"bmid"_s);
    m_department->setLookup(Data().dataset(u"Bm"_s), u"ID"_s, u"MC"_s);
    addEditor(u"所属部门："_s, m_department);
    resize(360, 180);
}

void TfrmUserGroupEdit::FormShow()
{
    ClientDataset *departments = Data().dataset(u"Bm"_s);
    try {
        if (!departments->isActive())
            departments->open();
    } catch (...) {
        // A failure to open is reported and the form still shows, with the department list as it
        // stands.
        DatasetFailure::report();
    }
    TfrmComEdit::FormShow();
}
