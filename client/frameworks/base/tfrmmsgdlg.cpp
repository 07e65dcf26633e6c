#include "tfrmmsgdlg.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMainWindow>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QPointer<TFrmMsgdlg> &shown()
{
    static QPointer<TFrmMsgdlg> notice;
    return notice;
}

QWidget *mainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    }
    return nullptr;
}
}

TFrmMsgdlg::TFrmMsgdlg(QWidget *parent)
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_info(new QLabel(this))
{
    setObjectName(QStringLiteral("FrmMsgdlg"));
    setWindowTitle(QStringLiteral("数据正在处理，请稍等 "));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(312, 65);
    m_info->setObjectName(QStringLiteral("lblInfo"));
    QFont font = m_info->font();
    font.setFamilies({QStringLiteral("微软雅黑"), QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPixelSize(19);
    m_info->setFont(font);
    QPalette palette = m_info->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Link));
    m_info->setPalette(palette);
    m_info->setAlignment(Qt::AlignCenter);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_info);
}

void TFrmMsgdlg::ShowNotice(const QString &text)
{
    if (!shown())
        shown() = new TFrmMsgdlg(nullptr);
    TFrmMsgdlg *notice = shown();
    notice->m_info->setText(text);
    const QWidget *main = mainWindow();
    const QRect area = main ? main->frameGeometry() : notice->screen()->availableGeometry();
    notice->move(area.center() - QPoint(notice->width() / 2, notice->height() / 2));
    notice->show();
    notice->raise();
    // the caller is about to block on a long request: paint now
    notice->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFrmMsgdlg::HideNotice()
{
    if (TFrmMsgdlg *notice = shown())
        delete notice;
}

TFrmMsgdlg *TFrmMsgdlg::current()
{
    return shown();
}

QString TFrmMsgdlg::text() const
{
    return m_info->text();
}

void TFrmMsgdlg::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    QLinearGradient grey(0, 0, 0, height());
    grey.setColorAt(0, QColor(236, 236, 236));
    grey.setColorAt(1, QColor(200, 200, 200));
    p.fillRect(rect(), grey);
    p.setPen(QColor(150, 150, 150));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFrame::paintEvent(event);
}
