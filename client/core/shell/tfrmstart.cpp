/*
 * Draws the splash picture once into a pixmap when the dialog is built, and every paint just
 * copies that pixmap, so the dialog's fixed size is the picture's size. The mode decides the rest:
 * the start-up splash stays on top, is modeless and ignores clicks and keys, while the about box
 * is modal, closes on a left click and hands keys to QDialog. showForStartUp shows the splash and
 * then runs a local event loop for the time given. about builds a box on the stack and blocks in
 * exec until it is closed.
 */
#include "tfrmstart.h"

#include "tnetcardinfo.h"

#include <QCoreApplication>
#include <QDate>
#include <QEventLoop>
#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

namespace {
constexpr int Width = 520;
constexpr int Height = 320;
}

TfrmStart::TfrmStart(Mode mode, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::FramelessWindowHint
                  | (mode == Mode::StartUp ? Qt::WindowStaysOnTopHint : Qt::WindowFlags()))
    , m_mode(mode)
    , m_picture(picture())
{
    setObjectName(QStringLiteral("frmStart"));
    setWindowTitle(TNetCardInfo::instance().versionInfo.title);
    // Fixed at the pixmap's size, which is Width × Height (520 × 320), so the window can never
    // show more or less than the picture.
    setFixedSize(m_picture.size());
    setModal(mode == Mode::About);
    if (mode == Mode::About)
        setCursor(Qt::PointingHandCursor);
}

void TfrmStart::showCentred()
{
    // Without a parent the primary screen is used; for example, an available area centred on (960,
    // 520) and a rect centre of (259, 159) put the top-left corner at (701, 361).
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    move(screen->availableGeometry().center() - rect().center());
    show();
    // Paints at once instead of waiting for the event loop, so the picture is already there if the
    // caller blocks straight after.
    repaint();
}

void TfrmStart::showForStartUp(int milliseconds)
{
    showCentred();
    // The local loop keeps events flowing, painting included, and returns after the given time;
    // the timer is tied to the loop object, so it is dropped with the loop.
    QEventLoop wait;
    QTimer::singleShot(milliseconds, &wait, &QEventLoop::quit);
    wait.exec();
}

void TfrmStart::about(QWidget *parent)
{
    // Placed by hand instead of through showCentred, because exec shows the box itself.
    TfrmStart box(Mode::About, parent);
    QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    box.move(screen->availableGeometry().center() - box.rect().center());
    box.exec();
}

// Static and bound to no instance; the title and version come from the shared version info at the
// moment it is drawn.
QPixmap TfrmStart::picture()
{
    const TVersionInfo &info = TNetCardInfo::instance().versionInfo;
    QPixmap pixmap(Width, Height);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(22, 74, 140));
    sky.setColorAt(0.65, QColor(44, 122, 196));
    sky.setColorAt(1, QColor(120, 184, 232));
    painter.fillRect(pixmap.rect(), sky);

    // light rings behind the emblem
    const QPointF centre(Width - 78, 82);
    QRadialGradient glow(centre, 190);
    glow.setColorAt(0, QColor(255, 255, 255, 70));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(glow);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, 190, 190);

    // soft waves along the bottom
    for (int i = 0; i < 3; ++i) {
        QPainterPath wave;
        // The three wave bases are 250, 272 and 294, and their alphas 28, 42 and 56, so each lower
        // wave is drawn brighter over the one before.
        const qreal base = Height - 70 + i * 22;
        wave.moveTo(0, base);
        wave.cubicTo(Width * 0.3, base - 40 + i * 8, Width * 0.6, base + 30, Width, base - 20);
        wave.lineTo(Width, Height);
        wave.lineTo(0, Height);
        wave.closeSubpath();
        painter.setBrush(QColor(255, 255, 255, 28 + i * 14));
        painter.drawPath(wave);
    }

    // emblem: three figures standing on a coin
    painter.setBrush(QColor(255, 206, 84));
    painter.setPen(QPen(QColor(196, 140, 30), 3));
    painter.drawEllipse(centre, 46, 46);
    painter.setPen(Qt::NoPen);
    const QColor people[] = {QColor(255, 255, 255), QColor(232, 242, 255), QColor(255, 255, 255)};
    for (int i = 0; i < 3; ++i) {
        // The figures sit at offsets -23, 0 and +23 from the emblem centre; only the middle one is
        // at full size, the two outer ones at 0.8.
        const qreal x = centre.x() + (i - 1) * 23;
        const qreal scale = i == 1 ? 1.0 : 0.8;
        painter.setBrush(people[i]);
        painter.drawEllipse(QPointF(x, centre.y() - 14 * scale), 9 * scale, 9 * scale);
        painter.drawRoundedRect(QRectF(x - 13 * scale, centre.y() - 2 * scale, 26 * scale, 28 * scale), 9, 9);
    }

    QFont title;
    title.setPixelSize(31);
    title.setBold(true);
    painter.setFont(title);
    // The same title is drawn first 2 px down and right in translucent black as a shadow, then in
    // white on top.
    painter.setPen(QColor(0, 0, 0, 70));
    painter.drawText(QPointF(34 + 2, 160 + 2), info.title);
    painter.setPen(Qt::white);
    painter.drawText(QPointF(34, 160), info.title);

    QFont version;
    version.setPixelSize(22);
    version.setBold(true);
    painter.setFont(version);
    painter.setPen(QColor(255, 214, 102));
    painter.drawText(QPointF(36, 198), QStringLiteral("版本 ") + info.version);

    QFont small;
    small.setPixelSize(13);
    painter.setFont(small);
    painter.setPen(QColor(230, 240, 255));
    painter.drawText(QPointF(36, 230), QStringLiteral("人事档案 · 合同培训 · 计件计时 · 月度工资 · 台账汇总"));
    painter.setPen(QColor(255, 255, 255, 210));
    painter.drawText(QRectF(0, Height - 34, Width - 18, 24), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("© %1 LumoSuite").arg(QDate::currentDate().year()));

    painter.setPen(QPen(QColor(255, 255, 255, 120), 1));
    painter.setBrush(Qt::NoBrush);
    // The 0.5 offsets put the 1 px pen on pixel centres, so the border covers exactly the
    // outermost pixel row and column.
    painter.drawRect(QRectF(0.5, 0.5, Width - 1, Height - 1));
    return pixmap;
}

void TfrmStart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_picture);
}

void TfrmStart::mousePressEvent(QMouseEvent *event)
{
    if (m_mode == Mode::About && event->button() == Qt::LeftButton)
        accept();
    // The press is accepted in both modes, so it does not pass on to any widget behind.
    event->accept();
}

void TfrmStart::keyPressEvent(QKeyEvent *event)
{
    // the splash is no dialog to be escaped from while the program starts
    if (m_mode == Mode::About)
        QDialog::keyPressEvent(event);
    else
        event->accept();
}
