/*
 * Module classes are kept by name in one registry shared by every manager, and showModule and
 * showModal make windows from it. Child windows enter the area through adopt, which remembers each
 * sub-window's caption and watches its title changes. Tabs and windows are kept in step in both
 * directions: activating a window adds or selects its tab, selecting a tab activates its window,
 * the tab's close button closes the window, and a destroyed window loses its tab. m_syncing stops
 * the two directions from feeding back into each other. setTabBar has to come before adopt and
 * showModule, because both use m_area.
 */
#include "tshowmdiwindowobj.h"

#include "tfrmmain.h"
#include "ttabcontrolex.h"
#include "uiservice.h"

#include <QDialog>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolButton>

#include <memory>
#include <stdexcept>
#include <utility>

namespace {
QHash<QString, TShowMDIWindowObj::Factory> &factories()
{
    // A function-local static exists at its first use, so classes can be registered before any
    // manager is made.
    static QHash<QString, TShowMDIWindowObj::Factory> registry;
    return registry;
}

// Tab texts are captions followed by these three blanks; lookups either add them or compare
// trimmed texts.
const QString TabPadding = QStringLiteral("   ");
}

TShowMDIWindowObj::TShowMDIWindowObj(QObject *parent)
    : QObject(parent)
{
}

TShowMDIWindowObj::~TShowMDIWindowObj() = default;

void TShowMDIWindowObj::registerClass(const QString &className, const Factory &factory)
{
    factories().insert(className, factory);
}

void TShowMDIWindowObj::unregisterClass(const QString &className)
{
    factories().remove(className);
}

bool TShowMDIWindowObj::hasClass(const QString &className)
{
    return factories().contains(className);
}

QString TShowMDIWindowObj::windowName(const QString &className)
{
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

void TShowMDIWindowObj::setTabBar(TTabControlEx *tabBar, QMdiArea *area)
{
    // Drops the connections to the previous bar and area, so a repeated call does not run the
    // slots twice.
    if (m_tabBar)
        disconnect(m_tabBar, nullptr, this, nullptr);
    if (m_area)
        disconnect(m_area, nullptr, this, nullptr);
    m_tabBar = tabBar;
    m_area = area;
    connect(tabBar, &QTabBar::currentChanged, this, &TShowMDIWindowObj::tabSelected);
    connect(tabBar, &TTabControlEx::closeTab, this, [this](int, const QString &text) { tabClosing(text); });
    connect(area, &QMdiArea::subWindowActivated, this, &TShowMDIWindowObj::subWindowActivated);
}

QWidget *TShowMDIWindowObj::showModule(const QString &className, TfrmMain &main)
{
    QMdiArea *area = main.mdiArea();
    const QString name = windowName(className);
    const QList<QMdiSubWindow *> children = area->subWindowList();
    for (QMdiSubWindow *sub : children) {
        // Matched on the object name that showModule sets, which keeps a class to a single window.
        if (sub->widget() && sub->widget()->objectName() == name) {
            if (sub->isMinimized())
                sub->showNormal();
            sub->show();
            sub->widget()->show();
            area->setActiveSubWindow(sub);
            return sub->widget();
        }
    }
    // The limit is checked only when no window of the class is open yet; with 31 children the
    // clerk is told and nothing opens.
    if (children.size() >= MaxChildWindows) {
        UiService::current().message(UiMessage{QStringLiteral("打开太多的窗体，请关掉不必要的窗体！"),
                                               QStringLiteral("提示"), QMessageBox::Information, QMessageBox::Ok,
                                               QMessageBox::Ok});
        return nullptr;
    }
    const auto factory = factories().constFind(className);
    if (factory == factories().cend())
        return nullptr;
    // Child windows are always made with an empty mode.
    QWidget *window = (*factory)(QString());
    window->setObjectName(name);
    // Closing the window destroys it rather than hiding it, so the next showModule builds a new
    // one.
    window->setAttribute(Qt::WA_DeleteOnClose);
    adopt(window,
          Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
              | Qt::WindowCloseButtonHint);
    return window;
}

bool TShowMDIWindowObj::showModal(const QString &className, const QString &mode)
{
    const auto factory = factories().constFind(className);
    if (factory == factories().cend())
        return false;
    std::unique_ptr<QWidget> window;
    {
        // The hourglass covers only the factory call and ends before exec, so the dialog runs with
        // a normal cursor.
        UiScope wait = UiService::current().hourglass();
        window.reset((*factory)(mode));
    }
    auto *dialog = qobject_cast<QDialog *>(window.get());
    if (!dialog)
        throw std::logic_error(QStringLiteral("%1 is registered as a dialog but is none").arg(className).toStdString());
    // The unique_ptr deletes the dialog when showModal returns; delete-on-close would delete it a
    // second time.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    if (!dialog->parentWidget() && m_area)
        dialog->setParent(m_area->window(), dialog->windowFlags());
    return dialog->exec() == QDialog::Accepted;
}

QMdiSubWindow *TShowMDIWindowObj::adopt(QWidget *window, Qt::WindowFlags flags)
{
    QMdiSubWindow *sub = m_area->addSubWindow(window, flags);
    sub->setWindowIcon(m_area->window()->windowIcon());
    // Keyed by the sub-window; this is the caption whose tab the destroyed handler and title
    // changes later remove.
    m_captions.insert(sub, window->windowTitle());
    window->installEventFilter(this);
    connect(sub, &QObject::destroyed, this, [this](QObject *gone) {
        // later: the area still lists the half-destroyed window while it goes, and the tab that gets
        // selected next activates a window
        const QString caption = m_captions.take(gone);
        // A window that never had a caption has no tab to remove.
        if (!caption.isEmpty())
            QMetaObject::invokeMethod(
                this, [this, caption] { showTab(-1, caption); }, Qt::QueuedConnection);
    });
    sub->show();
    return sub;
}

QWidget *TShowMDIWindowObj::findModule(const QString &windowName) const
{
    if (!m_area)
        return nullptr;
    const QList<QMdiSubWindow *> children = m_area->subWindowList();
    for (QMdiSubWindow *sub : children)
        if (sub->widget() && sub->widget()->objectName() == windowName)
            return sub->widget();
    return nullptr;
}

void TShowMDIWindowObj::showTab(int action, const QString &caption)
{
    if (!m_tabBar)
        return;
    if (action == 1) {
        const QString text = caption + TabPadding;
        // The padded text is looked up first, so the same caption never gets a second tab.
        int index = m_tabBar->indexOfText(text);
        if (index < 0)
            index = m_tabBar->addTab(text);
        m_tabBar->setCurrentIndex(index);
    } else if (action == -1) {
        // Compared trimmed, so a caption matches with or without padding; only the first matching
        // tab goes.
        const QString wanted = caption.trimmed();
        for (int i = 0; i < m_tabBar->count(); ++i) {
            if (m_tabBar->tabText(i).trimmed() == wanted) {
                m_tabBar->removeTab(i);
                break;
            }
        }
        // Hidden after every removal; the bar shows it again on its next change of current tab.
        m_tabBar->closeButton()->hide();
    }
}

void TShowMDIWindowObj::applyPlacement(QWidget *window) const
{
    if (!m_placement.isValid())
        return;
    // A window that lives in a sub-window counts as a child window; any other is placed as a
    // dialog.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        sub->setGeometry(m_placement.child);
        return;
    }
    // the modal place is counted from the main window's outer corner, as its size was
    const QPoint origin = m_area ? m_area->window()->frameGeometry().topLeft() : QPoint();
    window->resize(m_placement.modal.size());
    window->move(origin + m_placement.modal.topLeft());
}

bool TShowMDIWindowObj::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange) {
        // Only adopt installs this filter, and always on a widget.
        auto *window = static_cast<QWidget *>(watched);
        auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        if (sub && m_captions.contains(sub)) {
            const QString caption = window->windowTitle();
            const QString previous = m_captions.value(sub);
            if (caption != previous) {
                // no other window comes forward while the tab moves; one re-captioned behind others stays there
                const bool active = m_area && m_area->activeSubWindow() == sub;
                // The previous value is put back afterwards rather than cleared, so a call made
                // while syncing stays synced; meanwhile tab changes activate no window.
                const bool syncing = std::exchange(m_syncing, true);
                m_captions.insert(sub, caption);
                // A title change from "A" to "B" removes tab "A   " and adds "B   ".
                if (!previous.isEmpty())
                    showTab(-1, previous);
                if (!caption.isEmpty() && m_tabBar) {
                    const QString text = caption + TabPadding;
                    int index = m_tabBar->indexOfText(text);
                    if (index < 0)
                        index = m_tabBar->addTab(text);
                    if (active)
                        m_tabBar->setCurrentIndex(index);
                    else if (QMdiSubWindow *current = m_area ? m_area->activeSubWindow() : nullptr)
                        m_tabBar->setCurrentIndex(m_tabBar->indexOfText(current->widget()->windowTitle() + TabPadding));
                }
                m_syncing = syncing;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

QMdiSubWindow *TShowMDIWindowObj::subWindowWithCaption(const QString &caption) const
{
    if (!m_area)
        return nullptr;
    const QList<QMdiSubWindow *> children = m_area->subWindowList();
    for (QMdiSubWindow *sub : children)
        if (sub->widget() && sub->widget()->windowTitle() == caption)
            return sub;
    return nullptr;
}

void TShowMDIWindowObj::tabSelected(int index)
{
    if (m_syncing || !m_tabBar || index < 0)
        return;
    // The first sub-window whose title equals the tab text without its padding.
    QMdiSubWindow *sub = subWindowWithCaption(m_tabBar->tabText(index).trimmed());
    if (!sub)
        return;
    m_syncing = true;
    if (sub->isHidden())
        sub->show();
    if (sub->isMinimized())
        sub->showNormal();
    m_area->setActiveSubWindow(sub);
    sub->raise();
    sub->update();
    m_syncing = false;
}

void TShowMDIWindowObj::tabClosing(const QString &text)
{
    // Closing may be refused; the tab then stays and the bar puts its close button back.
    if (QMdiSubWindow *sub = subWindowWithCaption(text.trimmed()))
        sub->close();
}

void TShowMDIWindowObj::subWindowActivated(QMdiSubWindow *window)
{
    // A null window (the area losing activation) leaves the tabs alone.
    if (m_syncing || !window || !window->widget())
        return;
    m_syncing = true;
    showTab(1, window->widget()->windowTitle());
    m_syncing = false;
}
