#pragma once
// The server's notification-area icon: hint "Lumo服务器", one menu command "关闭服务器", and a double click that
// shows the log window.
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class TfrmMains;

class ServerTray : public QObject {
    Q_OBJECT
public:
    explicit ServerTray(TfrmMains *window, QObject *parent = nullptr);
    ~ServerTray() override;

    QSystemTrayIcon *icon() const { return m_icon; }
    QMenu *menu() const { return m_menu; }

private:
    QMenu *m_menu;
    QSystemTrayIcon *m_icon;
};
