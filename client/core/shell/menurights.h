#pragma once
// What the session grants the logged-on user, as the main window and the navigation window need it: the
// administrator flag and the object names of the granted functions. The session fills it after loading rights.
#include <QStringList>

class QWidget;

class MenuRights {
public:
    static MenuRights administrator();
    static MenuRights granted(const QStringList &objectNames);

    bool isAdministrator() const { return m_administrator; }
    const QStringList &allowedObjects() const { return m_allowedObjects; }

    // Case-insensitive, as the granted list compares names.
    bool isGranted(const QString &objectName) const;
    // Commands outside the rights scheme (top-level menus, Exit_mnu, Password_mnu, help) are never disabled.
    static bool isRightsControlled(const QString &componentName);

    // Enables the window's "mnu" menu commands and toolbar buttons; answers the names of the menu commands that
    // end enabled, in the window's order. The administrator's commands are left as they are.
    QStringList applyMenuRights(QWidget *window) const;

private:
    bool m_administrator = false;
    QStringList m_allowedObjects;
};
