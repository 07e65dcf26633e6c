/*
 * Edits one AppUser record: its code, its name, its group names and a password field that only the
 * SYS session user can see. The group box is read-only and is filled by the shared button handler,
 * which points at this form's dataset for the length of one click. After show, after a scroll and
 * after a change to gName, the box is refilled from gName and gID, and the tab is disabled while a
 * stored administrator row is current. A new record clears the box and enables the tab again.
 * SetDuplicateValue builds a uCode check that ignores case and leaves out the record's own ID.
 */
#include "tfrmsysuseredit.h"

#include "buttonedit.h"
#include "clientdataset.h"
#include "dblineedit.h"
#include "passwordecho.h"
#include "sqltext.h"
#include "tfrmsysuser.h"
#include "tglobal.h"
#include "tprocallbuttonobj.h"

#include <QFormLayout>
#include <QTabWidget>

using namespace Qt::StringLiterals;

TfrmSysUserEdit::TfrmSysUserEdit(ClientDataset *dataset, QWidget *parent) : TfrmComEdit(parent)
{
    setObjectName(u"frmSysUserEdit"_s);
    FCaption = u"用户资料"_s;
    FTableName = u"AppUser"_s;
    // gName is required even though its box is read-only, so a user cannot be saved until the
    // picker has filled it.
    FRequiredFields = u"uCode;uName;gName"_s;
    setupUi(dataset);
}

void TfrmSysUserEdit::setupUi(ClientDataset *dataset)
{
    setCodeEditor(dataset, u"uCode"_s, u"用户代码："_s);
    m_name = addLineEditor(u"用户名称："_s, dataset, u"uName"_s, u"RzDBEdit_Name"_s);
    m_groups = new ButtonEdit(TabSheet_JBXX);
    m_groups->setObjectName(u"RzDBButtonEdit_Group"_s);
    // the names come only from the picker, which also writes the IDs behind them
    m_groups->setReadOnly(true);
    m_groups->setPlaceholderText(u"请选择用户组"_s);
    m_groups->setMinimumWidth(180);
    connect(m_groups, &ButtonEdit::buttonClicked, this, &TfrmSysUserEdit::pickGroups);
    addEditor(u"用户组："_s, m_groups);
    m_password = addLineEditor(u"用户密码："_s, dataset, u"uPassword"_s, u"RzDBEdit_Password"_s);
    PasswordEcho::apply(m_password);
    // only the administrator sees or sets passwords
    TGlobal *session = TGlobal::instance();
    // With no session the result counts as not the administrator, so the password field and its
    // label stay hidden.
    const bool administrator = session && session->FRights.FUserCode == u"SYS"_s;
    m_password->setVisible(administrator);
    // The caption is hidden on its own, because hiding the field alone would leave its label in
    // the form layout.
    if (QWidget *label = FormLayout_JBXX->labelForField(m_password))
        label->setVisible(administrator);
    resize(380, 240);
}

void TfrmSysUserEdit::FormShow()
{
    TfrmComEdit::FormShow();
    showGroups();
    guardAdministratorRow();
}

void TfrmSysUserEdit::pickGroups()
{
    if (!FDataSet || !FDataSet->isActive())
        return;
    TProcAllButtonObj &buttons = TProcAllButtonObj::instance();
    // The shared object writes into whatever FTargetDataSet points at. It is set for this one
    // click and reset to null afterwards, so it does not keep pointing at this form's dataset.
    buttons.FTargetDataSet = FDataSet;
    buttons.ButtonClick(*m_groups);
    buttons.FTargetDataSet = nullptr;
}

void TfrmSysUserEdit::showGroups()
{
    // With no row to show, both the text and the hidden ID list are emptied, so the picker has
    // nothing to pre-check.
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        m_groups->clear();
        m_groups->setHint({});
        return;
    }
    m_groups->setHint(FDataSet->fieldByName(u"gID"_s).asString());
    m_groups->setText(FDataSet->fieldByName(u"gName"_s).asString());
    // a user in several groups: the first names show, the whole list on hover
    m_groups->setCursorPosition(0);
    m_groups->setToolTip(m_groups->text());
}

void TfrmSysUserEdit::guardAdministratorRow()
{
    // A row being inserted is never treated as the administrator's, even when the clerk types SYS
    // as its code, so a new record stays editable.
    const bool inserting = FDataSet && FDataSet->state() == ClientDataset::State::Insert;
    const bool administratorRow = FDataSet && FDataSet->isActive() && !FDataSet->isEmpty() && !inserting
                                  && TfrmSysUser::isAdministratorCode(FDataSet->fieldByName(u"uCode"_s).asString());
    // Disabling the tab locks all its editors at once; the next row that is not the
    // administrator's enables it again.
    TabSheet_JBXX->setEnabled(!administratorRow);
}

void TfrmSysUserEdit::dsOnNewRecord(ClientDataset &dataset)
{
    TfrmComEdit::dsOnNewRecord(dataset);
    m_groups->clear();
    m_groups->setHint({});
    // The row shown before may have been the administrator's, which left the tab disabled.
    TabSheet_JBXX->setEnabled(true);
    RzDBEdit_ID->setFocus();
}

void TfrmSysUserEdit::dsAfterScroll(ClientDataset &dataset)
{
    TfrmComEdit::dsAfterScroll(dataset);
    showGroups();
    guardAdministratorRow();
}

void TfrmSysUserEdit::sDataChange(ClientDataset &dataset, Field *field)
{
    TfrmComEdit::sDataChange(dataset, field);
    // A null field stands for a change to the whole record. The box is refreshed then and also
    // when gName itself changes, with the name compared without regard to case.
    if (!field || field->name().compare(u"gName"_s, Qt::CaseInsensitive) == 0)
        showGroups();
}

void TfrmSysUserEdit::SetDuplicateValue()
{
    // Example: the code " abc " is trimmed to "abc" and queried as ucase(uCode) = 'ABC', so an
    // existing user "Abc" is found as a duplicate.
    const QString code = FDataSet->fieldByName(u"uCode"_s).asString().trimmed();
    QString query = u"select top 1 1 from AppUser where ucase(uCode) = "_s + SqlText::quoted(code.toUpper());
    const QVariant id = FDataSet->value(u"ID"_s);
    // A new row has no ID yet and is checked against every user. A stored row leaves itself out,
    // so saving it unchanged is not reported as a duplicate.
    if (!id.isNull())
        query += u" and ID <> "_s + SqlText::literal(id);
    // The check is passed as a caption and a query joined by a bar.
    FDuplicateCheck = u"用户代码|"_s + query;
}
