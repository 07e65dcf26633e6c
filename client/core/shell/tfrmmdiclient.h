#pragma once
// The navigation window 业务导航: the functions of the menu as picture entries grouped by area. A button per
// area on the left picks the page; each entry runs the menu command of the same rights name and is enabled by
// the same rights test. It opens on 人事管理, is always the first window tab and stays open for the whole run.
#include "menurights.h"

#include <QList>
#include <QWidget>

#include <functional>

class NavigationEntry;
class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;

class TfrmMDIClient : public QWidget {
    Q_OBJECT
public:
    using Runner = std::function<void(const QString &command)>;
    static constexpr int ClientWidth = 620;
    static constexpr int ClientHeight = 420;
    static constexpr int ButtonWidth = 83;
    static constexpr int ActiveButtonWidth = 107;
    static QColor buttonColour();
    static QString caption() { return QStringLiteral("业务导航"); }

    TfrmMDIClient(const MenuRights &rights, Runner run, QWidget *parent = nullptr);

    void applyRights(const MenuRights &rights);
    // What a click on an area button does: that area's page, the button marked.
    void selectArea(QPushButton *button);
    QStackedWidget *pages() const { return m_pages; }
    QList<NavigationEntry *> entries() const { return m_entries; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QWidget *buildPage(int area);
    QWidget *buildContactPage();

    Runner m_run;
    QList<QPushButton *> m_buttons;
    QList<NavigationEntry *> m_entries;
    QStackedWidget *m_pages;
    QFrame *m_shape;
    QLabel *m_title;
    QLabel *m_subtitle;
};
