/*
 * Each step is a modal dialog made on the stack, and run goes on to the next step only when the
 * one before was accepted. The constructor gives the data module the reconcile handler before any
 * step uses it. openMainWindow loads the user's rights, narrows two shared datasets to them and
 * builds the main window, which this object owns. An exception from any step is shown as an error
 * and turns into a false result.
 */
#include "clientstartup.h"

#include "clientdataset.h"
#include "reconcilebyuser.h"
#include "tdata.h"
#include "tfrmlogin.h"
#include "tfrmmain.h"
#include "tfrmseveradress.h"
#include "tfrmstart.h"
#include "tfrmztlogin.h"
#include "tglobal.h"
#include "tnetcardinfo.h"
#include "uiservice.h"

#include <QApplication>

#include <exception>

using namespace Qt::StringLiterals;

ClientStartup::ClientStartup(TData &data, TGlobal &session)
    : m_data(data)
    , m_session(session)
{
    m_data.setReconcileHandler(ReconcileByUser::handler());
}

ClientStartup::~ClientStartup() = default;

bool ClientStartup::askServerAddress()
{
    TFrmSeverAdress dialog(m_data);
    return dialog.exec() == QDialog::Accepted;
}

bool ClientStartup::chooseAccountSet()
{
    TfrmZTLogin dialog(m_data);
    if (!dialog.isUsable())
        return false;
    const bool chosen = dialog.exec() == QDialog::Accepted;
    // Read after exec whether or not an account set was chosen.
    m_updateAccepted = dialog.updateAccepted();
    return chosen;
}

bool ClientStartup::logIn()
{
    TfrmLogin dialog(m_data, m_session);
    if (!dialog.isUsable())
        return false;
    return dialog.exec() == QDialog::Accepted;
}

void ClientStartup::openMainWindow(const QString &programFolder)
{
    TSystemFunctionRight &rights = m_session.FRights;
    // Loaded first, because the dataset commands and the main window's menu rights below both come
    // from it.
    rights.LoadFunctionRights(rights.FUserCode, rights.FGroupList, u"Sys_FuncTree_erp"_s);
    // every module that opens them sees only the rows the user may see
    if (ClientDataset *ck = m_data.dataset(u"Ck"_s))
        ck->setCommandText(rights.FStockSQL);
    if (ClientDataset *bm = m_data.dataset(u"Bm"_s))
        bm->setCommandText(rights.FDeptSQL);
    m_main = std::make_unique<TfrmMain>(m_session.FWindows, rights.menuRights(), programFolder);
    // The menus the main window actually allows are written back into the session's rights.
    rights.FAllowedMenus = m_main->allowedMenus();
    const TNetCardInfo &info = TNetCardInfo::instance();
    m_main->setAccountName(info.accountName);
    m_main->setOperatorName(rights.FUserName);
    m_main->setDate(m_data.serverDate());
    // m_data is the context object, so the connection ends if the data module goes first.
    QObject::connect(m_main.get(), &TfrmMain::exiting, &m_data, [this] { m_data.disconnectFromServer(); });
    m_main->showMaximized();
    m_main->openNavigation();
}

bool ClientStartup::run(const Options &options)
{
    TfrmStart splash(TfrmStart::Mode::StartUp);
    // without the picture none is shown at all, also not behind the dialogs
    if (options.splashMilliseconds > 0)
        splash.showForStartUp(options.splashMilliseconds);
    try {
        // Short-circuited: a cancelled or failed step skips all the steps after it.
        if (!askServerAddress() || !chooseAccountSet() || !logIn())
            return false;
        // Redrawn before the main window is built, since the dialogs were shown over it.
        if (splash.isVisible())
            splash.repaint();
        openMainWindow(options.programFolder);
    } catch (const std::exception &e) {
        UiService::current().error(QString::fromUtf8(e.what()));
        return false;
    }
    // Closed only on success; on the early returns the splash goes away when it leaves the stack.
    splash.close();
    // no application display name: the platform would append it to every window title
    return true;
}
