/*
 * Sets up the record editor for transfer records and adds moving the employee. Choosing F_NewDept
 * through the department picker writes the picked name into the record and keeps its key in
 * m_department. stepsWithSave turns that key into an update of the employee's yg row, sent with
 * the record's save. The after-apply, insert, scroll and reject hooks clear m_department, so a
 * choice reaches only the record it was made for.
 */
#include "tfrmygddedit.h"

#include "clientdataset.h"
#include "sqltext.h"
#include "tdepartfrm.h"

using namespace Qt::StringLiterals;

// F_OLDdept fills the top row's department box, so the employee's current department shows beside
// the new one.
TfrmYgRecordEdit::Layout TfrmYgDdEdit::transferLayout()
{
    using K = Kind;
    return {.objectName = u"frmYgDdEdit"_s,
            .deptField = u"F_OLDdept"_s,
            .editors = {{u"调动日期"_s, u"RQ"_s, K::Date},
                        {u"新 部 门"_s, u"F_NewDept"_s, K::Button},
                        {u"新 职 务"_s, u"F_NewDuty"_s, K::Codes, u"ZW"_s},
                        {u"批准人员"_s, u"F_PZemp"_s, K::Codes, u"EMPLOYEE"_s},
                        {u"新档案号"_s, u"F_DAcode"_s, K::Line},
                        {u"调动原因"_s, u"F_Memo1"_s, K::Memo},
                        {u"备    注"_s, u"F_Memo2"_s, K::Memo}}};
}

QString TfrmYgDdEdit::employeeGoneText()
{
    return u"员工已不存在，调动未保存！"_s;
}

TfrmYgDdEdit::TfrmYgDdEdit(ClientDataset *dataset, QWidget *parent)
    : TfrmYgRecordEdit(transferLayout(), dataset, parent)
{
}

void TfrmYgDdEdit::buttonClicked(const Editor &editor)
{
    if (editor.field != u"F_NewDept"_s)
        return;
    QVariant id;
    QString name;
    if (TDepartFrm::PickDepartment(id, name, this))
        takeDepartment(id, name);
}

// The key is kept only when the name was accepted, so the stored key and the shown name agree.
void TfrmYgDdEdit::takeDepartment(const QVariant &id, const QString &name)
{
    if (writeField(u"F_NewDept"_s, name))
        m_department = id;
}

// Without a chosen department no extra step is added and the record is saved alone. A null F_empID
// becomes 0 in the update.
QList<TfrmComEdit::SaveStep> TfrmYgDdEdit::stepsWithSave()
{
    if (m_department.isNull() || !FDataSet)
        return {};
    // the record's employee by key: a number two employees share moves only this one
    const QVariant employee = FDataSet->value(u"F_empID"_s);
    return {{BatchStep::execute(u" update yg set bmid ="_s + SqlText::literal(m_department) + u" where ID="_s
                                    + SqlText::literal(employee.isNull() ? QVariant(0) : employee),
                                1),
             employeeGoneText()}};
}

void TfrmYgDdEdit::MyAfterApplyUpdates()
{
    m_department.clear();
}

void TfrmYgDdEdit::dsAfterInsert(ClientDataset &dataset)
{
    TfrmYgRecordEdit::dsAfterInsert(dataset);
    m_department.clear();
}

void TfrmYgDdEdit::dsAfterScroll(ClientDataset &dataset)
{
    TfrmYgRecordEdit::dsAfterScroll(dataset);
    m_department.clear();
}

void TfrmYgDdEdit::reject()
{
    m_department.clear();
    TfrmYgRecordEdit::reject();
}
