/*
 * Grants or withholds the "mnu" commands of a window by object name. A rights value is either the
 * administrator, who is granted everything, or a list of granted names that are compared without
 * regard to case. For a restricted user, applyMenuRights enables each command action by its grant.
 * It enables each toolbar button that has no default action by the grant of its command. It
 * returns the command names that end up usable.
 */
#include "menurights.h"

#include <QAction>
#include <QToolButton>
#include <QWidget>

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
        if (!isRightsControlled(action->objectName()))
            continue;
        // The administrator's actions keep whatever enabled state they already had, but every one
        // of them is still listed below.
        if (!m_administrator)
            action->setEnabled(isGranted(action->objectName()));
        if (m_administrator || action->isEnabled())
            allowedMenus << action->objectName();
    }
    // A toolbar button carries its command's name plus one character.
    const QList<QToolButton *> buttons = window->findChildren<QToolButton *>();
    for (QToolButton *button : buttons) {
        const QString name = button->objectName();
        // A button with a default action is skipped because it follows that action. Any other
        // button is checked under its name less the last character, so "mnuSales1" is checked as
        // "mnuSales".
        if (!m_administrator && isRightsControlled(name) && !button->defaultAction())
            button->setEnabled(isGranted(name.chopped(1)));
    }
    // An action and a button can carry the same name, so the list could hold it twice.
    allowedMenus.removeDuplicates();
    return allowedMenus;
}
