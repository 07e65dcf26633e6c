/*
 * The account-set dialog. The constructor connects through CommonRoutines::ConnectServer and fills
 * the two-column grid from adsAccounts. showEvent selects the row whose code matches the last
 * saved ztcode, or else the first row. accept needs a current row: it runs ClientUpdate on the
 * AccountTemp dataset, records whether the clerk took the update, then stores the chosen code and
 * name in TNetCardInfo, where the login dialog reads them, and saves the code. paintEvent draws a
 * banner in the top BannerHeight pixels, which the layout's top margin keeps free.
 */
#include "tfrmztlogin.h"

#include "clientdataset.h"
#include "clientupdate.h"
#include "commonroutines.h"
#include "commontexts.h"
#include "configfiles.h"
#include "enterasnexteditor.h"
#include "tdata.h"
#include "tnetcardinfo.h"
#include "uiservice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {
// Used both by paintEvent for the banner and by the layout margin that keeps the grid below it.
constexpr int BannerHeight = 72;
}

TfrmZTLogin::TfrmZTLogin(TData &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_data(data)
{
    setObjectName(u"frmZTLogin"_s);
    setWindowTitle(TNetCardInfo::instance().versionInfo.titleWithVersion());
    setFixedSize(460, 330);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(u"grdAccounts"_s);
    m_grid->setHorizontalHeaderLabels({u"帐套编码"_s, u"帐套名称"_s});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->setColumnWidth(0, 110);
    m_ok = new QPushButton(CommonTexts::okButton(), this);
    m_ok->setObjectName(u"btnOk"_s);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(CommonTexts::cancelButton(), this);
    cancel->setObjectName(u"btnCancel"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, BannerHeight + 8, 12, 12);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &TfrmZTLogin::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmZTLogin::reject);
    // A double-click goes through accept(), so it is checked like OK.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    EnterAsNextEditor::install(this);

    // An unreachable server skips loading the accounts and leaves OK disabled.
    m_usable = CommonRoutines::ConnectServer(m_data);
    if (m_usable) {
        try {
            loadAccounts();
        } catch (const std::exception &e) {
            UiService::current().error(QString::fromUtf8(e.what()));
            m_usable = false;
        }
    }
    m_ok->setEnabled(m_usable);
}

void TfrmZTLogin::loadAccounts()
{
    ClientDataset &accounts = m_data.datasetByName(u"adsAccounts"_s);
    accounts.close();
    accounts.open();
    // fetchAll first, so recordCount sizes the grid for every account set.
    accounts.fetchAll();
    const int code = accounts.fieldIndex(u"AccountNo"_s);
    const int name = accounts.fieldIndex(u"AccountName"_s);
    m_grid->setRowCount(accounts.recordCount());
    for (int row = 0; row < accounts.recordCount(); ++row) {
        m_grid->setItem(row, 0, new QTableWidgetItem(accounts.valueAt(row, code).toString()));
        m_grid->setItem(row, 1, new QTableWidgetItem(accounts.valueAt(row, name).toString()));
    }
}

void TfrmZTLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_grid->rowCount() > 0) {
        const QString last = ConfigFiles::readText(ConfigFiles::SysConfig, u"login"_s, u"ztcode"_s);
        int row = 0;
        // Comparison ignores case; an empty saved code skips the loop and row 0 is chosen.
        for (int r = 0; !last.isEmpty() && r < m_grid->rowCount(); ++r) {
            if (m_grid->item(r, 0)->text().compare(last, Qt::CaseInsensitive) == 0) {
                row = r;
                break;
            }
        }
        m_grid->selectRow(row);
        // Selecting a row does not set the current cell, and accept() reads currentRow(), so both
        // are set.
        m_grid->setCurrentCell(row, 0);
    }
    m_grid->setFocus();
}

void TfrmZTLogin::accept()
{
    if (!m_usable)
        return;
    const int row = m_grid->currentRow();
    // currentRow() is -1 when the grid is empty or nothing is current.
    if (row < 0) {
        UiService::current().information(u"请选择帐套！"_s);
        return;
    }
    try {
        ClientUpdate update(m_data.datasetByName(u"AccountTemp"_s));
        // A failed update check only warns; the choice below is still saved and the dialog
        // accepted.
        m_updateAccepted = update.run(this);
    } catch (const std::exception &e) {
        // an update check that cannot run must not keep the clerk from working
        UiService::current().warning(QString::fromUtf8(e.what()));
    }
    TNetCardInfo &info = TNetCardInfo::instance();
    info.accountCode = m_grid->item(row, 0)->text();
    info.accountName = m_grid->item(row, 1)->text();
    ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"ztcode"_s, info.accountCode);
    QDialog::accept();
}

void TfrmZTLogin::paintEvent(QPaintEvent *event)
{
    // The base dialog paints first and the banner is drawn over it.
    QDialog::paintEvent(event);
    QPainter p(this);
    QLinearGradient banner(0, 0, width(), 0);
    banner.setColorAt(0, QColor(28, 78, 140));
    banner.setColorAt(1, QColor(96, 160, 220));
    p.fillRect(QRect(0, 0, width(), BannerHeight), banner);
    p.setPen(Qt::white);
    QFont title = font();
    title.setPointSize(15);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(16, 0, width() - 32, BannerHeight), Qt::AlignVCenter | Qt::AlignLeft,
               TNetCardInfo::instance().versionInfo.title);
    QFont small = font();
    p.setFont(small);
    // The hint sits right-aligned, 8 pixels above the banner's bottom edge.
    p.drawText(QRect(16, 0, width() - 32, BannerHeight - 8), Qt::AlignBottom | Qt::AlignRight, u"请选择帐套"_s);
}
