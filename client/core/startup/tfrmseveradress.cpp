#include "tfrmseveradress.h"

#include "commontexts.h"
#include "configfiles.h"
#include "enterasnexteditor.h"
#include "programfolder.h"
#include "tdata.h"
#include "tnetcardinfo.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TFrmSeverAdress::TFrmSeverAdress(TData &data, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_data(data)
{
    setObjectName(u"FrmSeverAdress"_s);
    setWindowTitle(u"服务器名称或IP地址"_s);
    setFixedSize(420, 240);

    auto *label = new QLabel(u"服务器名称或IP地址："_s, this);
    label->setObjectName(u"lblAddress"_s);
    label->setStyleSheet(u"color: white;"_s);
    m_address = new QLineEdit(u"127.0.0.1"_s, this);
    m_address->setObjectName(u"EditSeverAddress"_s);
    auto *ok = new QPushButton(CommonTexts::okButton(), this);
    ok->setObjectName(u"btnOk"_s);
    ok->setDefault(true);
    auto *cancel = new QPushButton(CommonTexts::cancelButton(), this);
    cancel->setObjectName(u"btnCancel"_s);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 96, 40, 24);
    layout->addWidget(label);
    layout->addWidget(m_address);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(ok, &QPushButton::clicked, this, &TFrmSeverAdress::accept);
    connect(cancel, &QPushButton::clicked, this, &TFrmSeverAdress::reject);
    EnterAsNextEditor::install(this);
}

QString TFrmSeverAdress::address() const
{
    return m_address->text();
}

void TFrmSeverAdress::showEvent(QShowEvent *event)
{
    // On the first run the config file is created with the default host, so hostName() has an
    // entry to read.
    if (!QFileInfo::exists(ProgramPath(ConfigFiles::SysConfig)))
        ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"hostname"_s, m_address->text());
    const QString host = ConfigFiles::hostName();
    // An empty host keeps the text already in the box.
    if (!host.isEmpty())
        m_address->setText(host);
    m_address->selectAll();
    m_address->setFocus();
    QDialog::showEvent(event);
}

void TFrmSeverAdress::accept()
{
    // Trimmed before it reaches TData and the config; address() still returns the box's text as it
    // is.
    const QString host = m_address->text().trimmed();
    m_data.setHost(host);
    ConfigFiles::write(ConfigFiles::SysConfig, u"login"_s, u"hostname"_s, host);
    QDialog::accept();
}

void TFrmSeverAdress::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient sky(0, 0, 0, height());
    sky.setColorAt(0, QColor(28, 78, 140));
    sky.setColorAt(1, QColor(86, 150, 210));
    p.fillRect(rect(), sky);
    p.setPen(QColor(255, 255, 255));
    QFont title = font();
    title.setPointSize(16);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 20, width(), 40), Qt::AlignCenter, TNetCardInfo::instance().versionInfo.titleWithVersion());
    p.setPen(QColor(255, 255, 255, 120));
    p.drawLine(40, 70, width() - 40, 70);
}

void TFrmSeverAdress::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // m_dragging is never cleared; the held-button test in mouseMoveEvent is what ends a drag.
        m_dragging = true;
        // The offset of the click from the window's top-left corner. With the window at (100,100)
        // and a click at (130,140), the offset is (30,40); moving the cursor to (230,240) moves
        // the window to (200,200).
        m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
    QDialog::mousePressEvent(event);
}

void TFrmSeverAdress::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}
