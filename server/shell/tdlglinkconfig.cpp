/*
 * Builds the link dialog, fills its fields from the ini file at first show, and checks every
 * entered link by opening a PostgreSQL connection. The link string itself comes from LinkSettings.
 * The list of databases is fetched each time its popup opens. Test and OK both open a connection;
 * only OK closes the dialog, and only when the connection opens. Every failure is shown through
 * the injected MessageBoxes.
 */
#include "tdlglinkconfig.h"

#include "dberror.h"
#include "inifile.h"
#include "linksettings.h"
#include "messageboxes.h"
#include "passwordecho.h"
#include "postgresdatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

const QString TdlgLinkConfig::OkText = QStringLiteral("数据库连接成功！");
const QString TdlgLinkConfig::FailText = QStringLiteral("数据库连接错误！");
const QString TdlgLinkConfig::MessageTitle = QStringLiteral("提示");

namespace {
// Opening the list asks the server for its databases first.
class DatabaseList : public QComboBox {
public:
    // Left empty, the list simply opens with whatever items it holds.
    std::function<void()> beforePopup;
    using QComboBox::QComboBox;
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// The hourglass while the server is asked, restored whatever happens.
class WaitCursor {
public:
    // Pairs each set with one restore, so the cursor comes back even when the server call throws
    // DbError.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};
}

TdlgLinkConfig::TdlgLinkConfig(const QString &iniPath, const QString &defaultDatabase, MessageBoxes *boxes,
                               QWidget *parent)
    : QDialog(parent)
    , m_iniPath(iniPath)
    , m_defaultDatabase(defaultDatabase)
    , m_boxes(boxes)
{
    setObjectName(QStringLiteral("TdlgLinkConfig"));
    setWindowTitle(QStringLiteral("配置数据库"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    // These starting values are replaced at first show by the default database, the host name and
    // the ini values.
    edServer = new QLineEdit(QStringLiteral("."), this);
    edServer->setObjectName(QStringLiteral("edServer"));
    edUID = new QLineEdit(QStringLiteral("sa"), this);
    edUID->setObjectName(QStringLiteral("edUID"));
    edPWD = new QLineEdit(this);
    edPWD->setObjectName(QStringLiteral("edPWD"));
    PasswordEcho::apply(edPWD);
    auto *list = new DatabaseList(this);
    // The hook runs listDatabases right before the popup opens, so the list reflects the server as
    // it is at that moment.
    list->beforePopup = [this] { listDatabases(); };
    edDBName = list;
    edDBName->setObjectName(QStringLiteral("edDBName"));
    edDBName->setEditable(true);
    // NoInsert keeps a typed name out of the list; the list holds only names the server returned.
    edDBName->setInsertPolicy(QComboBox::NoInsert);
    edDBName->setEditText(QStringLiteral("Calvast"));
    edDBName->setToolTip(QStringLiteral("在这里输入连接数据库名"));
    chbTrust = new QCheckBox(QStringLiteral("使用信任连接"), this);
    chbTrust->setObjectName(QStringLiteral("chbTrust"));
    lblTest = new QLabel(QStringLiteral("<a href=\"test\">测试连接...</a>"), this);
    lblTest->setObjectName(QStringLiteral("lblTest"));
    lblTest->setCursor(Qt::PointingHandCursor);
    lblTest->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *grid = new QGridLayout;
    const QList<QPair<QString, QWidget *>> rows = {{QStringLiteral("数据库服务器："), edServer},
                                                   {QStringLiteral("用户名："), edUID},
                                                   {QStringLiteral("密码："), edPWD},
                                                   {QStringLiteral("数据库名称："), edDBName}};
    for (int r = 0; r < rows.size(); ++r) {
        auto *label = new QLabel(rows[r].first, this);
        label->setBuddy(rows[r].second);
        grid->addWidget(label, r, 0);
        grid->addWidget(rows[r].second, r, 1);
    }
    grid->addWidget(chbTrust, int(rows.size()), 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(lblTest);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    edServer->setMinimumWidth(240);
    setTabOrder(edServer, edUID);
    setTabOrder(edUID, edPWD);
    setTabOrder(edPWD, edDBName);
    setTabOrder(edDBName, chbTrust);
    setTabOrder(chbTrust, btnOK);
    setTabOrder(btnOK, btnCancel);

    // A trusted link needs no user or password, so those fields are disabled while the box is
    // checked.
    connect(chbTrust, &QCheckBox::toggled, this, [this](bool trust) {
        edUID->setEnabled(!trust);
        edPWD->setEnabled(!trust);
    });
    connect(lblTest, &QLabel::linkActivated, this, &TdlgLinkConfig::testLink);
    connect(btnOK, &QPushButton::clicked, this, &TdlgLinkConfig::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgLinkConfig::reject);
}

void TdlgLinkConfig::showEvent(QShowEvent *event)
{
    // Done only on the first show, so a dialog shown again keeps what the user changed.
    if (!m_shown) {
        m_shown = true;
        edDBName->setEditText(m_defaultDatabase);
        const QString computer = QHostInfo::localHostName();
        edServer->setText(computer);
        const IniFile ini(m_iniPath);
        // The computer's host name is the fallback when the ini file has no servername; userid
        // falls back to sa.
        edServer->setText(ini.value(LinkSettings::Section, QStringLiteral("servername"), computer));
        edUID->setText(ini.value(LinkSettings::Section, QStringLiteral("userid"), QStringLiteral("sa")));
        // always a user/password link
        chbTrust->hide();
    }
    QDialog::showEvent(event);
}

QString TdlgLinkConfig::linkTo(const QString &database) const
{
    // The trust flag is passed as shown; the box is hidden at first show, so the user cannot check
    // it.
    return LinkSettings::build(edServer->text(), database, chbTrust->isChecked(), edUID->text(), edPWD->text());
}

QString TdlgLinkConfig::connectionString() const
{
    return linkTo(edDBName->currentText());
}

void TdlgLinkConfig::listDatabases()
{
    WaitCursor wait;
    // clear() empties the edit text as well, so the typed name is saved here and restored at the
    // end.
    const QString typed = edDBName->currentText();
    edDBName->clear();
    try {
        edDBName->addItems(
            PostgresDatabase::databases(LinkSettings::postgresParams(linkTo(QStringLiteral("postgres")))));
    } catch (const DbError &e) {
        // On failure the list stays empty and the error text is shown; the typed name still comes
        // back.
        m_boxes->message(this, QMessageBox::Critical, MessageTitle, e.message(), QMessageBox::Ok, QMessageBox::Ok);
    }
    edDBName->setEditText(typed);
}

void TdlgLinkConfig::testLink()
{
    bool opened = false;
    {
        // Scoped so the hourglass is gone before the result box appears.
        WaitCursor wait;
        try {
            // The connection is opened only to prove it can be; the error detail is dropped and
            // only FailText is shown.
            PostgresDatabase::open(LinkSettings::postgresParams(connectionString()));
            opened = true;
        } catch (const DbError &) {
        }
    }
    if (opened)
        m_boxes->message(this, QMessageBox::Information, MessageTitle, OkText, QMessageBox::Ok, QMessageBox::Ok);
    else
        m_boxes->message(this, QMessageBox::Critical, MessageTitle, FailText, QMessageBox::Ok, QMessageBox::Ok);
}

void TdlgLinkConfig::accept()
{
    // An empty string from refusedPart means no field was refused; only then is a connection
    // tried.
    QString failure =
        LinkSettings::refusedPart(edServer->text(), edDBName->currentText(), edUID->text(), edPWD->text());
    if (failure.isEmpty()) {
        WaitCursor wait;
        try {
            PostgresParams p = LinkSettings::postgresParams(connectionString());
            // A connect timeout of 10 is set here, so a server that cannot be reached does not
            // hold the dialog open indefinitely.
            p.connectTimeout = 10;
            PostgresDatabase::open(p);
        } catch (const DbError &e) {
            failure = e.message();
        }
    }
    if (!failure.isEmpty()) {
        m_boxes->message(this, QMessageBox::Critical, MessageTitle, failure, QMessageBox::Ok, QMessageBox::Ok);
        // The dialog stays open for correction; connectionString is read only after a successful
        // accept.
        return;
    }
    QDialog::accept();
}
