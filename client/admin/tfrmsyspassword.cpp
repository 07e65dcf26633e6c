/*
 * Lets the logged-on user change his own password. The old password is compared with the one the
 * session holds, and the new one must equal its repeat. A single update of AppUser is then sent
 * through ClientBatch. Only when the server reports success are both session copies replaced and
 * the dialog accepted.
 */
#include "tfrmsyspassword.h"

#include "clientbatch.h"
#include "dialoglayout.h"
#include "passwordecho.h"
#include "sqltext.h"
#include "tdata.h"
#include "tglobal.h"
#include "uiservice.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QString Caption = u"更改密码"_s;
// the width of AppUser.uPassword
constexpr int PasswordLength = 8;

} // namespace

TfrmSysPassword::TfrmSysPassword(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"frmSysPassword"_s);
    setWindowTitle(Caption);
    setupUi();
}

void TfrmSysPassword::setupUi()
{
    const auto box = [this](const QString &name) {
        auto *editor = new QLineEdit(this);
        editor->setObjectName(name);
        // Each box takes at most 8 characters, so no password typed here is longer than the
        // column.
        editor->setMaxLength(PasswordLength);
        PasswordEcho::apply(editor);
        return editor;
    };
    edtOldPassword = box(u"edtOldPassword"_s);
    edtNewPassword = box(u"edtNewPassword"_s);
    edtCheckPassword = box(u"edtCheckPassword"_s);
    btnOK = DialogLayout::button(this, u"确定(&O)"_s, u"btnOK"_s);
    btnCancel = DialogLayout::button(this, u"取消(&C)"_s, u"btnCancel"_s);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"原 密 码："_s, edtOldPassword);
    form->addRow(u"新 密 码："_s, edtNewPassword);
    form->addRow(u"核对密码："_s, edtCheckPassword);
    DialogLayout::arrange(this, form, {btnOK, btnCancel}, 6);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSysPassword::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(300, 150);
}

QString TfrmSysPassword::updateStatement(const QString &code, const QString &password)
{
    // Both the code and the password pass through SqlText::quoted.
    return u"update AppUser set uPassword = "_s + SqlText::quoted(password) + u" where uCode = "_s
           + SqlText::quoted(code);
}

void TfrmSysPassword::btnOKClick()
{
    TGlobal &session = Global();
    UiService &ui = UiService::current();
    // An exact, case-sensitive comparison with the session's copy; the server is not asked.
    if (edtOldPassword->text() != session.FRights.FUserPassword) {
        ui.message({u"原口令输入错误，不能成功修改！"_s, Caption, QMessageBox::Warning});
        edtOldPassword->setFocus();
        return;
    }
    // Two empty boxes are equal and pass this check.
    if (edtNewPassword->text() != edtCheckPassword->text()) {
        ui.message({u"口令核对错误，不能成功修改！"_s, Caption, QMessageBox::Warning});
        edtCheckPassword->setFocus();
        return;
    }
    const QString password = edtNewPassword->text();
    // exactly the user's row: none changed means the password was not stored
    const std::optional<StepFailure> failure =
        ClientBatch(Data().cn()).statement(updateStatement(session.FRights.FUserCode, password), 1).quiet().send();
    if (failure) {
        ui.message({failure->message, Caption, QMessageBox::Warning});
        return;
    }
    // Both session copies take the new password, so a later check in this dialog compares against
    // it.
    session.FRights.FUserPassword = password;
    session.identity.LoginUserPassword = password;
    ui.message({u"口令已成功修改，请紧记！"_s, Caption, QMessageBox::Information});
    accept();
}
