/*
 * Takes the code, name and company of a new account set in editors bound to the row the caller
 * appended. On 创建 each editor commits its text into that row, and code and name are checked for
 * blanks. The three trimmed values then go to the creator. A non-empty answer is shown as an error
 * and the dialog stays open; an empty answer accepts the dialog.
 */
#include "tnewztfrm.h"

#include "clientdataset.h"
#include "dblineedit.h"
#include "dialoglayout.h"
#include "uiservice.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

TNewZTFrm::TNewZTFrm(ClientDataset *accounts, Creator creator, QWidget *parent)
    : TFrmLumoBase(parent), m_creator(std::move(creator))
{
    setObjectName(u"NewZTFrm"_s);
    setWindowTitle(u"新建帐套"_s);
    setupUi(accounts);
}

void TNewZTFrm::setupUi(ClientDataset *accounts)
{
    const auto editor = [this, accounts](const QString &name, const QString &field) {
        // All three editors are bound to the given accounts dataset, so each writes into its
        // current row, the appended one.
        auto *box = new DbLineEdit(accounts, field, this);
        box->setObjectName(name);
        return box;
    };
    edtCode = editor(u"edtCode"_s, u"AccountNo"_s);
    edtName = editor(u"edtName"_s, u"AccountName"_s);
    edtCompany = editor(u"edtCompany"_s, u"CompanyName"_s);
    auto *hint = new QLabel(u"（字母或数字）"_s, this);
    hint->setObjectName(u"lblCodeHint"_s);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(edtCode, 1);
    codeRow->addWidget(hint);

    btnCreate = DialogLayout::button(this, u"创建"_s, u"btnCreate"_s);
    btnCancel = DialogLayout::button(this, u"取消"_s, u"btnCancel"_s);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(u"帐套代码："_s, codeRow);
    form->addRow(u"帐套名称："_s, edtName);
    form->addRow(u"单位名称："_s, edtCompany);
    DialogLayout::arrange(this, form, {btnCreate, btnCancel}, 6);
    connect(btnCreate, &QPushButton::clicked, this, &TNewZTFrm::btnCreateClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(360, 160);
}

void TNewZTFrm::btnCreateClick()
{
    for (DbLineEdit *box : {edtCode, edtName, edtCompany}) {
        // The editors are committed in order, and the first one that fails ends the click.
        if (!box->commit())
            return;
    }
    UiService &ui = UiService::current();
    // Trimming means " A01 " is sent as "A01", and a code of spaces alone counts as empty.
    const QString code = edtCode->text().trimmed();
    const QString name = edtName->text().trimmed();
    if (code.isEmpty()) {
        ui.warning(u"帐套代码不能为空"_s);
        edtCode->setFocus();
        return;
    }
    if (name.isEmpty()) {
        ui.warning(u"帐套名称不能为空"_s);
        edtName->setFocus();
        return;
    }
    // The company may be left empty; only the code and the name are required.
    const QString refusal = m_creator(code, name, edtCompany->text().trimmed());
    if (!refusal.isEmpty()) {
        ui.error(refusal);
        // Focus returns to the code editor so the clerk can change the code in place and try
        // again.
        edtCode->setFocus();
        return;
    }
    accept();
}
