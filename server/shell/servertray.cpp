/*
 * Draws the server icon, uses it for both the tray and the window, and builds the tray's context
 * menu. The menu's close command goes to the window's closeServer, and a double click on the icon
 * brings up the log window.
 */
#include "servertray.h"

#include "tfrmmains.h"

#include <QAction>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace {
// drawn rather than shipped, so the program needs no resource files
QIcon serverIcon()
{
    // A 32 by 32 transparent pixmap with a rounded blue square and a bold white letter centred on
    // it.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x1f, 0x5f, 0xa8));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(22);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("L"));
    painter.end();
    return QIcon(pixmap);
}
}

ServerTray::ServerTray(TfrmMains *window, QObject *parent)
    : QObject(parent)
{
    // Created without a parent, because a QMenu is a widget and the tray is a plain QObject; the
    // destructor deletes it.
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *close = m_menu->addAction(QStringLiteral("关闭服务器"));
    close->setObjectName(QStringLiteral("mnuCloseServer"));
    connect(close, &QAction::triggered, window, &TfrmMains::closeServer);

    const QIcon icon = serverIcon();
    window->setWindowIcon(icon);
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setToolTip(QStringLiteral("Lumo服务器"));
    m_icon->setContextMenu(m_menu);
    // a log nobody can see helps nobody
    connect(m_icon, &QSystemTrayIcon::activated, window, [window](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::DoubleClick)
            window->showLog();
    });
    m_icon->show();
}

ServerTray::~ServerTray()
{
    // The icon goes first because it still refers to the menu as its context menu; deleting it
    // also removes it from this object's children, so it is not deleted twice.
    delete m_icon;
    delete m_menu;
}
