/*
 * Lists AppUser through the common base-data form and adds guards. The SYS user can be neither
 * modified nor deleted, and the logged-on user cannot be deleted. The password column appears only
 * to a session logged on as exactly SYS. New and edit open TfrmSysUserEdit on the same dataset.
 */
#include "tfrmsysuser.h"

#include "tdata.h"
#include "tfrmsysuseredit.h"
#include "tglobal.h"
#include "uiservice.h"

#include <QAction>
#include <QMessageBox>
#include <QTabBar>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"用户管理"_s;

// exactly "SYS": a user "sys" of old data is no administrator at login either
bool loggedOnAsAdministrator()
{
    TGlobal *session = TGlobal::instance();
    return session && session->FRights.FUserCode == u"SYS"_s;
}

void refuse(const QString &text)
{
    UiService::current().message({text, Caption, QMessageBox::Warning});
}

} // namespace

TfrmSysUser::TfrmSysUser(QWidget *parent) : TfrmComJbzl(parent)
{
    setObjectName(u"frmSysUser"_s);
    setWindowTitle(Caption);
    FTableName = u"AppUser"_s;
    setDataset(Data().dataset(u"AppUser"_s));
    // left out rather than hidden, so that the column settings cannot bring the passwords back
    QList<ListColumn> columns{{u"uCode"_s}, {u"uName"_s}};
    if (loggedOnAsAdministrator())
        columns << ListColumn{u"uPassword"_s, u"用户密码"_s};
    columns << ListColumn{u"gName"_s, {}, false, 240};
    setColumns(columns);
}

bool TfrmSysUser::isAdministratorCode(const QString &code)
{
    // Trimmed and upper-cased, so " sys " is protected here, though loggedOnAsAdministrator would
    // not accept it.
    return code.trimmed().toUpper() == u"SYS"_s;
}

QString TfrmSysUser::currentCode() const
{
    // No row gives an empty code, which isAdministratorCode rejects.
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return {};
    return FDataSet->fieldByName(u"uCode"_s).asString();
}

void TfrmSysUser::FormShow()
{
    TfrmComJbzl::FormShow();
    TabStatus->setVisible(false);
    Panel1->setVisible(false);
    pmnText->setVisible(true);
    aDel->setVisible(true);
}

void TfrmSysUser::LoadEditForm(const QString &mode)
{
    FEditForm = new TfrmSysUserEdit(FDataSet, this);
    TfrmComJbzl::LoadEditForm(mode);
}

// a double click comes here too
void TfrmSysUser::aModifyExecute()
{
    // The refusal applies only while the action is enabled; otherwise the base handler decides.
    if (aModify->isEnabled() && isAdministratorCode(currentCode())) {
        refuse(u"不能修改 'SYS - 管理员' 的资料!"_s);
        return;
    }
    TfrmComJbzl::aModifyExecute();
}

void TfrmSysUser::aDelExecute()
{
    const QString code = currentCode();
    if (isAdministratorCode(code)) {
        refuse(u"不能删除 'SYS - 管理员' 的资料!"_s);
        return;
    }
    TGlobal *session = TGlobal::instance();
    // Compared without case, so a user logged on as "abc" cannot delete "ABC".
    if (session && !code.isEmpty() && code.compare(session->FRights.FUserCode, Qt::CaseInsensitive) == 0) {
        refuse(u"不能删除当前登录用户的资料！"_s);
        return;
    }
    TfrmComJbzl::aDelExecute();
}
