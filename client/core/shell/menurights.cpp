/*
 * Grants or withholds a main window's "mnu" commands by object name. Actions and toolbar buttons
 * that sit inside a module window (an MDI subwindow) are left alone. For a restricted user, each
 * remaining command action is enabled by its grant, and each button without a default action by
 * the grant of its command. The routine returns the names that stay usable, and for the
 * administrator that is every command name without changing any state.
 */
#include "menurights.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QToolButton>
#include <QWidget>

namespace {
// Module windows live inside the main window but are not its components: their own buttons keep their state.
bool insideChildWindow(const QObject *object, const QWidget *window)
{
    // The walk goes from the object's parent up to the window itself. It stops at the window, so a
    // subwindow above the window is not counted.
    for (const QObject *o = object->parent(); o && o != window; o = o->parent())
        if (qobject_cast<const QMdiSubWindow *>(o))
            return true;
    return false;
}
}

MenuRights MenuRights::administrator()
{
    MenuRights rights;
    rights.m_administrator = true;
    return rights;
}

MenuRights MenuRights::granted(const QStringList &objectNames)
{
    MenuRights rights;
    rights.m_allowedObjects = objectNames;
    return rights;
}

bool MenuRights::isGranted(const QString &objectName) const
{
    return m_administrator || m_allowedObjects.contains(objectName, Qt::CaseInsensitive);
}

bool MenuRights::isRightsControlled(const QString &componentName)
{
    return componentName.startsWith(QLatin1String("mnu"));
}

QStringList MenuRights::applyMenuRights(QWidget *window) const
{
    QStringList allowedMenus;
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (QAction *action : actions) {
        // Module windows' commands are neither changed nor listed, even for the administrator.
        if (!isRightsControlled(action->objectName()) || insideChildWindow(action, window))
            continue;
        if (!m_administrator)
            action->setEnabled(isGranted(action->objectName()));
        // For a restricted user an action is listed only when its grant enabled it. For the
        // administrator every command is listed.
        if (m_administrator || action->isEnabled())
            allowedMenus << action->objectName();
    }
    // A toolbar button carries its command's name plus one character.
    const QList<QToolButton *> buttons = window->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        const QString name = button->objectName();
        // A button with a default action follows that action. Any other button is checked under
        // its name less the last character, so "mnuSales1" uses the grant of "mnuSales".
        if (!m_administrator && isRightsControlled(name) && !button->defaultAction()
            && !insideChildWindow(button, window))
            button->setEnabled(isGranted(name.chopped(1)));
    }
    // An action and its button's command can give the same name twice, so duplicates are removed.
    allowedMenus.removeDuplicates();
    return allowedMenus;
}
