#pragma once
// The list window's status tabs (TabStatus: 全部, 草稿, 审核) and the filter each one adds to the module's query,
// by the session's number of audit levels.
#include <QString>

#include <functional>

class QTabBar;
class QWidget;

class ListStatusTabs {
public:
    // Made on the window; choosing a tab hands its filter to changed.
    ListStatusTabs(QWidget *window, std::function<void(const QString &filter)> changed);

    QTabBar *tabBar() const { return m_tabs; }
    // " and uFlag <>n" for 草稿, " and uFlag=n" for 审核, nothing for 全部.
    static QString filterOf(int index);

private:
    QTabBar *m_tabs;
    std::function<void(const QString &)> m_changed;
};
