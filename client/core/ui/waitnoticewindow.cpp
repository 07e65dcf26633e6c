/*
 * Implements the waiting notice: the constructor fixes size, font and colour, showNow() centres
 * the window and forces a paint before the caller blocks, and paintEvent() draws the grey gradient
 * and border beneath the frame's own painting.
 */
#include "waitnoticewindow.h"

#include "uiservice.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QWidget *mainWindow()
{
    // Takes the first visible QMainWindow among the top-level widgets; with none it gives nullptr,
    // and showNow falls back to the screen.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}
}

WaitNoticeWindow::WaitNoticeWindow(const QString &text, QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_info(new QLabel(text, this))
{
    setObjectName(QStringLiteral("FrmMsgdlg"));
    setWindowTitle(UiService::waitNoticeText());
    setFixedSize(312, 65);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    QFont font = m_info->font();
    font.setFamilies(
        {QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(19);
    m_info->setFont(font);
    QPalette palette = m_info->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    m_info->setPalette(palette);
    m_info->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
}

QString WaitNoticeWindow::text() const
{
    return m_info->text();
}

void WaitNoticeWindow::setText(const QString &text)
{
    m_info->setText(text);
}

void WaitNoticeWindow::showNow()
{
    const QWidget *main = mainWindow();
    // frameGeometry includes the main window's frame, so the notice centres on the whole window.
    const QRect area = main ? main->frameGeometry() : screen()->availableGeometry();
    // Offsets by half the fixed size, 156 by 32 px, so the notice's centre lands on the area's
    // centre.
    move(area.center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    repaint();
    // repaint() paints at once, and processing events without user input lets the window system
    // show the notice while clicks and keys stay queued.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void WaitNoticeWindow::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    QLinearGradient grey(0, 0, 0, height());
    grey.setColorAt(0, QColor(236, 236, 236));
    grey.setColorAt(1, QColor(200, 200, 200));
    p.fillRect(rect(), grey);
    p.setPen(QColor(150, 150, 150));
    // Shrunk by 1 so the 1 px border stays inside the bottom and right edges.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFrame::paintEvent(event);
}
