#include "waitnoticewindow.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

WaitNoticeWindow::WaitNoticeWindow(const QString &text, QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_label(new QLabel(text, this))
{
    setObjectName(QStringLiteral("WaitNotice"));
    setWindowTitle(text);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setAutoFillBackground(true);
    m_label->setObjectName(QStringLiteral("lblNotice"));
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 18, 32, 18);
    layout->setSpacing(14);
    layout->addWidget(icon);
    layout->addWidget(m_label);
}

QString WaitNoticeWindow::text() const
{
    return m_label->text();
}

void WaitNoticeWindow::showNow()
{
    adjustSize();
    move(screen()->availableGeometry().center() - rect().center());
    show();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
