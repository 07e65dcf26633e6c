/*
 * The login dialog binds TData to the account set chosen earlier, using TNetCardInfo's database
 * type and account code. It lists the AppUser rows in the editable code combo and, on OK, checks
 * the code and password against that same dataset before filling TGlobal with the user's ID, code,
 * name, password and group. m_usable gates everything: when binding fails or throws, the inputs
 * stay disabled and accept() returns at once. The first show runs firstStart(). done() saves the
 * typed code for the next start and closes AppUser whatever the result.
 */
#include "tfrmlogin.h"

#include "clientdataset.h"
#include "commontexts.h"
#include "configfiles.h"
#include "enterasnexteditor.h"
#include "passwordecho.h"
#include "programfolder.h"
#include "remoteimporttarget.h"
#include "tdata.h"
#include "tglobal.h"
#include "tnetcardinfo.h"
#include "uiservice.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

const QString TfrmLogin::InvalidUserText = u"无效的用户代码,请重新输入!"_s;
const QString TfrmLogin::InvalidPasswordText = u"无效的密码, 请重新输入!"_s;
const QString TfrmLogin::DemoLoadFailedText = u"加载演示数据失败！"_s;

namespace {
// A function-local static, so the desktop opener exists on first use; setUrlOpener assigns into
// this same object.
TfrmLogin::UrlOpener &urlOpener()
{
    static TfrmLogin::UrlOpener opener = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    return opener;
}
}

void TfrmLogin::setUrlOpener(const UrlOpener &opener)
{
    // An empty function brings back the desktop opener, so firstStart never calls an empty
    // std::function, which would throw std::bad_function_call.
    urlOpener() = opener ? opener : [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

TfrmLogin::TfrmLogin(TData &data, TGlobal &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_data(data)
    , m_session(session)
{
    setObjectName(u"frmLogin"_s);
    setWindowTitle(u"用户登录"_s);

    m_code = new QComboBox(this);
    m_code->setObjectName(u"cbCode"_s);
    m_code->setEditable(true);
    // NoInsert keeps a typed code from being added as a new row of the user list.
    m_code->setInsertPolicy(QComboBox::NoInsert);
    // A table popup shows both the code and name columns; setModelColumn(0) in loadUsers makes the
    // code the text that is edited.
    auto *list = new QTableView(m_code);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->hide();
    list->horizontalHeader()->setStretchLastSection(true);
    m_code->setView(list);
    m_password = new QLineEdit(this);
    m_password->setObjectName(u"edtPassword"_s);
    PasswordEcho::apply(m_password);
    m_ok = new QPushButton(CommonTexts::okButton(), this);
    m_ok->setObjectName(u"btnOk"_s);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(CommonTexts::cancelButton(), this);
    cancel->setObjectName(u"btnCancel"_s);

    auto *form = new QGridLayout;
    form->addWidget(new QLabel(u"用户代码:"_s, this), 0, 0);
    form->addWidget(m_code, 0, 1);
    form->addWidget(new QLabel(u"登录密码:"_s, this), 1, 0);
    form->addWidget(m_password, 1, 1);
    auto *hint1 = new QLabel(u"初始密码为空"_s, this);
    auto *hint2 = new QLabel(u"直接确定即可"_s, this);
    for (QLabel *hint : {hint1, hint2})
        hint->setStyleSheet(u"color: #1c4e8c;"_s);
    // the two hints read as one note under the password, the spare height goes above the buttons
    auto *hints = new QVBoxLayout;
    hints->setSpacing(0);
    hints->addWidget(hint1);
    hints->addWidget(hint2);
    form->addLayout(hints, 2, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    setFixedSize(340, 190);

    // OK needs both a bound account set and a non-empty code.
    connect(m_code, &QComboBox::editTextChanged, this,
            [this](const QString &text) { m_ok->setEnabled(m_usable && !text.isEmpty()); });
    connect(m_ok, &QPushButton::clicked, this, &TfrmLogin::accept);
    connect(cancel, &QPushButton::clicked, this, &TfrmLogin::reject);
    EnterAsNextEditor::install(this);

    // FRights gets TData's tmp, tmpf and tmpl datasets before the account set is bound; accept()
    // later calls LoadCompanySettings on it.
    m_session.FRights.setDatasets(&m_data.tmp(), &m_data.tmpf(), &m_data.tmpl());
    const TNetCardInfo &info = TNetCardInfo::instance();
    try {
        // Both a false return and an exception leave m_usable false, so the inputs are disabled
        // below.
        m_usable = m_data.connectAccount(info.versionInfo.databaseType, info.accountCode);
        if (m_usable)
            loadUsers();
    } catch (const std::exception &e) {
        UiService::current().error(QString::fromUtf8(e.what()));
        m_usable = false;
    }
    m_code->setEnabled(m_usable);
    m_password->setEnabled(m_usable);
    // OK starts disabled; typing a code or the first show's remembered code enables it.
    m_ok->setEnabled(false);
}

TfrmLogin::~TfrmLogin() = default;

void TfrmLogin::loadUsers()
{
    // fetchAll before the loop makes recordCount cover every AppUser row. The model is parented to
    // the combo, which owns it.
    ClientDataset &users = m_data.datasetByName(u"AppUser"_s);
    users.close();
    users.setCommandText(u"select * from AppUser"_s);
    users.open();
    users.fetchAll();
    auto *model = new QStandardItemModel(0, 2, m_code);
    model->setHorizontalHeaderLabels({u"用户代码"_s, u"用户名称"_s});
    const int code = users.fieldIndex(u"uCode"_s);
    const int name = users.fieldIndex(u"uName"_s);
    for (int row = 0; row < users.recordCount(); ++row) {
        model->appendRow({new QStandardItem(users.valueAt(row, code).toString()),
                          new QStandardItem(users.valueAt(row, name).toString())});
    }
    // setModel can replace the edit text with an item, so the code typed so far is kept and put
    // back.
    const QString typed = m_code->currentText();
    m_code->setModel(model);
    m_code->setModelColumn(0);
    m_code->setEditText(typed);
}

void TfrmLogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // showEvent runs on every show; the set-up below runs only on the first.
    if (m_shown)
        return;
    m_shown = true;
    // When demonstration data fails, the rest is skipped: no Reports folder, no remembered user,
    // and OK stays disabled until a code is typed.
    if (!firstStart())
        return;
    QDir().mkpath(ProgramPath(u"Reports"_s));
    // With no remembered code, SYS is offered.
    QString user = ConfigFiles::readText(ConfigFiles::SysConfig, u"login"_s, u"user"_s);
    if (user.isEmpty())
        user = u"SYS"_s;
    m_code->setEditText(user);
    m_ok->setEnabled(m_usable && !user.isEmpty());
    // showAudit defaults to true when the key is absent.
    m_session.showAudit = ConfigFiles::readBool(ConfigFiles::SysConfig, u"login"_s, u"showaudit"_s, true);
    m_password->setFocus();
}

bool TfrmLogin::firstStart()
{
    const QString system = ProgramPath(u"System"_s);
    // An existing System folder marks an installation that has already started, and nothing else
    // runs.
    if (QDir(system).exists())
        return true;
    // The web page opens and System is created before demo.txt is read.
    urlOpener()(QUrl(TNetCardInfo::instance().versionInfo.webPage));
    QDir().mkpath(system);
    const QString demo = ProgramPath(u"demo.txt"_s);
    // No demo.txt counts as success.
    if (!QFile::exists(demo))
        return true;
    QFile file(demo);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        UiService::current().error(DemoLoadFailedText);
        return false;
    }
    QTextStream in(&file);
    QStringList statements;
    // Each non-empty trimmed line is one statement, so a statement must fit on a single line.
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.isEmpty())
            statements << line;
    }
    // Checked after the loop because atEnd() also stops the loop on a read error.
    if (file.error() != QFileDevice::NoError) {
        UiService::current().error(DemoLoadFailedText);
        return false;
    }
    file.close();
    // one transaction: a statement that fails is skipped and the rest of the demonstration still loads, but a
    // broken connection leaves no half demonstration behind, and the file stays for the next start
    try {
        RemoteImportTarget target(m_data.cn());
        // Statements go in chunks of ChunkStatements. With 250 statements and chunks of 100, the
        // runs are 0–99, 100–199 and 200–249; mid() trims the last chunk.
        for (qsizetype i = 0; i < statements.size(); i += SqlTextImport::ChunkStatements)
            target.run(statements.mid(i, SqlTextImport::ChunkStatements));
        target.commit();
    } catch (...) {
        UiService::current().error(DemoLoadFailedText);
        return false;
    }
    // demo.txt is removed only after the commit succeeds.
    QFile::remove(demo);
    return true;
}

void TfrmLogin::accept()
{
    // These checks repeat the OK button's state because accept() is a public slot and Enter can
    // reach it too.
    if (!m_usable)
        return;
    const QString code = m_code->currentText();
    if (code.isEmpty())
        return;
    ClientDataset &users = m_data.datasetByName(u"AppUser"_s);
    try {
        // done() closes AppUser, so a closed dataset is loaded again before the lookup.
        if (!users.isActive())
            loadUsers();
        // The code matches without regard to case; locate moves the current record to the match,
        // and the fieldByName reads below take it from there. The password must match exactly.
        if (!users.locate(u"uCode"_s, {code}, ClientDataset::CaseInsensitive)) {
            UiService::current().error(InvalidUserText, u"系统登录"_s);
            m_code->setFocus();
            return;
        }
        if (users.fieldByName(u"uPassword"_s).asString() != m_password->text()) {
            UiService::current().error(InvalidPasswordText, u"系统登录"_s);
            m_password->setFocus();
            m_password->selectAll();
            return;
        }
        // The session is filled only after both checks pass. Any exception returns before
        // QDialog::accept, so the dialog stays open.
        m_session.FRights.LoadCompanySettings();
        m_session.setUser(users.fieldByName(u"ID"_s).asInteger(), users.fieldByName(u"uCode"_s).asString(),
                          users.fieldByName(u"uName"_s).asString(), users.fieldByName(u"uPassword"_s).asString(),
                          users.fieldByName(u"gID"_s).asString());
    } catch (const std::exception &e) {
        UiService::current().error(QString::fromUtf8(e.what()), u"系统登录"_s);
        return;
    }
    QDialog::accept();
}

void TfrmLogin::done(int result)
{
    // Runs for cancel as well as OK, so the last typed code is remembered either way.
    ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"user"_s, m_code->currentText());
    // dataset() may return null where datasetByName would not, so a dataset that was never created
    // is simply skipped.
    if (ClientDataset *users = m_data.dataset(u"AppUser"_s))
        users->close();
    QDialog::done(result);
}
