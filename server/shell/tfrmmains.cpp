/*
 * Builds the log window: a read-only pane shows the shared statement log, with a second pane
 * hidden at first and a bar of controls. Log changes arrive through a queued signal. A close
 * request only hides the window unless it comes through closeServer. That path asks for
 * confirmation while instances are live and then emits closeAccepted.
 */
#include "tfrmmains.h"

#include "messageboxes.h"
#include "statementlog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

const QString TfrmMains::CloseWarningTitle = QStringLiteral("COM Server Warning");
const QString TfrmMains::CloseWarningText = QStringLiteral(
    "There are still active COM objects in this application.  One or more clients may have references to these "
    "objects, so manually closing this application may cause those client application(s) to fail.\n\n"
    "Are you sure you want to close this application?");

namespace {
QPlainTextEdit *makeMemo(const QString &name, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    // No wrapping, so each statement line keeps its layout and long lines scroll sideways.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    return memo;
}
}

TfrmMains::TfrmMains(StatementLog *log, std::function<int()> liveInstances, MessageBoxes *boxes, QWidget *parent)
    : QWidget(parent)
    , m_log(log)
    , m_liveInstances(std::move(liveInstances))
    , m_boxes(boxes)
{
    setObjectName(QStringLiteral("TfrmMains"));
    setWindowTitle(QStringLiteral("Main"));
    resize(640, 420);

    m_memo1 = makeMemo(QStringLiteral("Memo1"), this);
    m_memo2 = makeMemo(QStringLiteral("Memo2"), this);
    m_memo2->hide();

    m_stayOnTop = new QCheckBox(QStringLiteral("置顶"), this);
    m_stayOnTop->setObjectName(QStringLiteral("chkStayOnTop"));
    m_clear = new QPushButton(QStringLiteral("删除"), this);
    m_clear->setObjectName(QStringLiteral("btnDelete"));
    m_otherMessages = new QPushButton(QStringLiteral("其他消息"), this);
    m_otherMessages->setObjectName(QStringLiteral("btnOtherMessages"));

    auto *bar = new QHBoxLayout;
    bar->addWidget(m_stayOnTop);
    bar->addStretch(1);
    bar->addWidget(m_clear);
    bar->addWidget(m_otherMessages);

    auto *layout = new QVBoxLayout(this);
    // The stretch factors give Memo1 three parts of the height and Memo2 two parts while both are
    // visible.
    layout->addWidget(m_memo1, 3);
    layout->addWidget(m_memo2, 2);
    layout->addLayout(bar);

    connect(m_stayOnTop, &QCheckBox::toggled, this, &TfrmMains::setStayOnTop);
    connect(m_clear, &QPushButton::clicked, this, &TfrmMains::clearLog);
    connect(m_otherMessages, &QPushButton::clicked, this, [this] { m_memo2->setVisible(!m_memo2->isVisible()); });
    // entries arrive from the connection threads
    connect(m_log, &StatementLog::added, this, &TfrmMains::refreshLog, Qt::QueuedConnection);
    // Shows the entries logged before the window existed.
    refreshLog();
}

void TfrmMains::showLog()
{
    showNormal();
    raise();
    activateWindow();
}

void TfrmMains::refreshLog()
{
    m_memo1->setPlainText(m_log->text());
}

void TfrmMains::clearLog()
{
    // The shared log is cleared too, so the next refresh does not bring the old entries back.
    m_log->clear();
    m_memo1->clear();
}

void TfrmMains::setStayOnTop(bool on)
{
    const bool visible = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    // changing the flags hides a visible window
    if (visible)
        show();
}

bool TfrmMains::closeServer()
{
    // The flag tells closeEvent that this close is meant to end the server; it is reset
    // afterwards, so the window's own close button still only hides.
    m_closingServer = true;
    // close() returns false when closeEvent ignores the event, and that result is returned.
    const bool closed = close();
    m_closingServer = false;
    return closed;
}

void TfrmMains::closeEvent(QCloseEvent *event)
{
    if (!m_closingServer) {
        hide();
        event->ignore();
        return;
    }
    // The live-instance count is asked only here; with none the close goes through without a
    // warning, and the warning defaults to No.
    if (m_liveInstances() > 0
        && m_boxes->warning(this, CloseWarningTitle, CloseWarningText, QMessageBox::Yes | QMessageBox::No,
                            QMessageBox::No)
            != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    event->accept();
    // Emitted only once the close is accepted, so a refused warning leaves the server running.
    Q_EMIT closeAccepted();
}
