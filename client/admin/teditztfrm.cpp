/*
 * Edits an account set's name through a line edit bound to the AccountName field. 确定 commits the
 * editor, refuses a blank name, posts any pending edit and sends the dataset to the server. 取消 or
 * closing cancels the edit and drops the pending updates.
 */
#include "teditztfrm.h"

#include "clientdataset.h"
#include "dblineedit.h"
#include "dialoglayout.h"
#include "tdata.h"
#include "uiservice.h"

#include <QFormLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

TEditZTFrm::TEditZTFrm(ClientDataset *accounts, QWidget *parent) : TFrmLumoBase(parent), m_accounts(accounts)
{
    setObjectName(u"EditZTFrm"_s);
    setWindowTitle(u"修改帐套"_s);
    setupUi();
}

void TEditZTFrm::setupUi()
{
    edtName = new DbLineEdit(m_accounts, u"AccountName"_s, this);
    edtName->setObjectName(u"edtName"_s);
    btnOK = DialogLayout::button(this, u"确定"_s, u"btnOK"_s);
    btnCancel = DialogLayout::button(this, u"取消"_s, u"btnCancel"_s);
    auto *form = new QFormLayout;
    form->addRow(u"帐套名称："_s, edtName);
    DialogLayout::arrange(this, form, {btnOK, btnCancel}, 6);
    connect(btnOK, &QPushButton::clicked, this, &TEditZTFrm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TEditZTFrm::reject);
    setFixedSize(320, 100);
}

void TEditZTFrm::btnOKClick()
{
    // When commit returns false the dialog stays open, and nothing is posted or sent.
    if (!edtName->commit())
        return;
    if (edtName->text().trimmed().isEmpty()) {
        UiService::current().warning(u"帐套名称不能为空"_s);
        edtName->setFocus();
        return;
    }
    // Posting outside Browse turns the edited row into a pending update before applyTogether sends
    // it.
    if (m_accounts->state() != ClientDataset::State::Browse)
        m_accounts->post();
    // a refused row is shown by the data module and stays pending, so that 取消 can take it back
    if (!Data().applyTogether({m_accounts}))
        return;
    QDialog::accept();
}

void TEditZTFrm::reject()
{
    if (m_accounts->state() != ClientDataset::State::Browse)
        m_accounts->cancel();
    // Also drops a row that was posted but refused by the server, so the old name comes back.
    m_accounts->cancelUpdates();
    QDialog::reject();
}
