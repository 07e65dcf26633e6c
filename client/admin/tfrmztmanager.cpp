/*
 * Lists the account sets of adsAccounts, number and name, in a read-only grid. One menu offers
 * new, delete and rename, and it opens both from the button and from a right click on the grid.
 * Creation and deletion are server calls. After each of them, and after a rename, reload closes
 * the list, reopens it, fetches every row and finds the account set again by its number. Creation
 * and rename borrow the list's current row: creation appends a row for the new-set dialog to type
 * into, and rename puts the current row in edit. Either row is then dropped by cancel or by
 * reload.
 */
#include "tfrmztmanager.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "remoteerror.h"
#include "tdata.h"
#include "teditztfrm.h"
#include "tnetcardinfo.h"
#include "tnewztfrm.h"
#include "uiservice.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString ErrorTitle = u"错误"_s;

// Every refusal, whether checked here or sent by the server, goes through this one critical
// message box.
void showRefusal(const QString &text)
{
    UiService::current().message({text, ErrorTitle, QMessageBox::Critical});
}
}

TfrmZTManager::TfrmZTManager(QWidget *parent)
    : TFrmLumoBase(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"frmZTManager"_s);
    setWindowTitle(u"帐套管理"_s);
    // The dataset belongs to the shared data module; the form only keeps its address.
    m_accounts = &Data().datasetByName(u"adsAccounts"_s);
    setupUi();
}

void TfrmZTManager::setupUi()
{
    pmManage = new QMenu(this);
    pmManage->setObjectName(u"pmManage"_s);
    // Adds one menu entry, gives it an object name and connects it to a member function of this
    // form.
    const auto command = [this](const QString &name, const QString &caption, void (TfrmZTManager::*run)()) {
        auto *action = pmManage->addAction(caption);
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, run);
        return action;
    };
    mnuNew = command(u"mnuNew"_s, u"新建帐套..."_s, &TfrmZTManager::newAccount);
    mnuDelete = command(u"mnuDelete"_s, u"删除帐套...."_s, &TfrmZTManager::deleteAccount);
    mnuRename = command(u"mnuRename"_s, u"修改帐套名称...."_s, &TfrmZTManager::renameAccount);

    btnManage = new QToolButton(this);
    btnManage->setObjectName(u"btnManage"_s);
    btnManage->setText(u"帐套管理"_s);
    btnManage->setMenu(pmManage);
    btnManage->setPopupMode(QToolButton::InstantPopup);
    btnManage->setToolButtonStyle(Qt::ToolButtonTextOnly);

    auto *banner = new QLabel(u"帐套管理"_s, this);
    banner->setObjectName(u"imgBanner"_s);
    banner->setFixedHeight(52);
    banner->setContentsMargins(16, 0, 16, 0);
    banner->setStyleSheet(u"QLabel { color: white; font-size: 15pt; font-weight: bold; background: "
                          "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1c4e8c, stop:1 #60a0dc); }"_s);

    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataset(m_accounts);
    DBGrid1->datasetModel()->setColumnFields({u"AccountNo"_s, u"AccountName"_s});
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The click position arrives in viewport coordinates and is mapped to the screen before the
    // same menu pops up.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmManage->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    btnClose = new QPushButton(u"关闭(&O)"_s, this);
    btnClose->setObjectName(u"btnClose"_s);
    btnClose->setAutoDefault(false);
    // Closing only accepts the dialog; every change has already been sent to the server by then.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(btnManage);
    top->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(banner);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addLayout(top);
    body->addWidget(DBGrid1, 1);
    body->addLayout(bottom);
    layout->addLayout(body, 1);
    setFixedSize(420, 360);
}

void TfrmZTManager::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // A closed list is read on show. An open one is kept as it is and only moved to its first row.
    if (!m_accounts->isActive())
        reload();
    if (!m_accounts->isEmpty()) {
        m_accounts->first();
        DBGrid1->setFocus();
    }
}

QString TfrmZTManager::currentCode() const
{
    // An empty code means there is no current account set, and each command that needs one stops
    // on it.
    if (!m_accounts->isActive() || m_accounts->isEmpty())
        return QString();
    return m_accounts->value(u"AccountNo"_s).toString();
}

void TfrmZTManager::reload(const QString &code)
{
    // A row still in insert or edit, such as one left by a dialog, is cancelled before the list is
    // closed.
    if (m_accounts->state() != ClientDataset::State::Browse && m_accounts->isActive())
        m_accounts->cancel();
    m_accounts->close();
    m_accounts->open();
    // Every row is fetched before locate runs.
    m_accounts->fetchAll();
    // Example: reload("002") after 002 was deleted finds nothing and lands on the first row;
    // reload() with no code does the same.
    if (code.isEmpty() || !m_accounts->locate(u"AccountNo"_s, {code}))
        m_accounts->first();
}

void TfrmZTManager::newAccount()
{
    if (!m_accounts->isActive())
        reload();
    // Kept so that a cancelled dialog returns the cursor to the account set that was selected
    // before.
    const QString previous = currentCode();
    // the server lists the account set with its company code; this row only carries the clerk's typing
    m_accounts->append();
    QString created;
    // On a RemoteError the creator returns the server's message, which keeps the dialog open for
    // correction. On success it records the code so the list can stand on it afterwards.
    TNewZTFrm dialog(m_accounts, [&created](const QString &code, const QString &name, const QString &company) {
        try {
            Data().cn().call(u"CreateAccount"_s, {code, name, company});
        } catch (const RemoteError &e) {
            return e.message();
        }
        created = code;
        return QString();
    }, this);
    dialog.exec();
    // The appended row is never posted. It is dropped whether the dialog succeeded or not, and the
    // reread brings in the server's own row.
    m_accounts->cancel();
    // After a cancel, created is still empty and the list returns to the previous selection; after
    // a success it stands on the new code.
    reload(created.isEmpty() ? previous : created);
}

void TfrmZTManager::deleteAccount()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    UiService &ui = UiService::current();
    // The account set whose code TNetCardInfo holds as current is refused before the clerk is
    // asked anything.
    if (code == TNetCardInfo::instance().accountCode) {
        showRefusal(u"删除帐套出错，帐套正在使用！"_s);
        return;
    }
    const QString name = m_accounts->value(u"AccountName"_s).toString();
    const UiMessage ask{u"真的要删除<"_s + name + u">帐套吗？"_s, u"提醒"_s, QMessageBox::Question,
                        QMessageBox::Ok | QMessageBox::Cancel};
    if (ui.message(ask) != QMessageBox::Ok)
        return;
    try {
        Data().cn().call(u"DeleteAccount"_s, {code});
    } catch (const RemoteError &e) {
        showRefusal(e.message());
        // After a refusal the list is reread and returned to the same account set, which still
        // exists on the server.
        reload(code);
        return;
    }
    // Once the delete has succeeded the row is gone, so the list stands on its first row.
    reload();
}

void TfrmZTManager::renameAccount()
{
    const QString code = currentCode();
    if (code.isEmpty())
        return;
    // The rename dialog works on the current row in edit. Whatever it leaves open, reload cancels
    // it and then rereads the list from the server.
    m_accounts->edit();
    TEditZTFrm dialog(m_accounts, this);
    dialog.exec();
    reload(code);
}
