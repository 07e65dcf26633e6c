/*
 * A tab bar along the bottom with one shared close button, moved onto the current tab whenever the
 * current index, the layout or the size changes. Tab 0 never gets it. A click hides the button,
 * emits closeTab with the tab's index and text, and places the button again, so it comes back when
 * the window was not closed. Each tab is widened by the button's size to make room for it.
 */
#include "ttabcontrolex.h"

#include "drawnicons.h"

#include <QToolButton>

TTabControlEx::TTabControlEx(QWidget *parent)
    : QTabBar(parent)
    , m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("TabControlEx1"));
    setShape(QTabBar::RoundedSouth);
    setFixedHeight(BarHeight);
    setExpanding(false);
    setDrawBase(true);
    // Captions are shown in full; scroll buttons appear when the tabs do not fit.
    setElideMode(Qt::ElideNone);
    setUsesScrollButtons(true);
    setFocusPolicy(Qt::NoFocus);

    m_close->setObjectName(QStringLiteral("btnCloseTab"));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(ButtonSize, ButtonSize);
    m_close->setIconSize(QSize(10, 10));
    m_close->setIcon(DrawnIcons::closeGlyph());
    m_close->setToolTip(QStringLiteral("关闭"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->hide();

    connect(this, &QTabBar::currentChanged, this, [this] { placeCloseButton(); });
    connect(m_close, &QToolButton::clicked, this, [this] {
        const int index = currentIndex();
        m_close->hide();
        if (index >= 0)
            Q_EMIT closeTab(index, tabText(index));
        // back on a window that would not close
        placeCloseButton();
    });
}

int TTabControlEx::indexOfText(const QString &text) const
{
    // Exact match, padding included; the first match wins, -1 when there is none.
    for (int i = 0; i < count(); ++i)
        if (tabText(i) == text)
            return i;
    return -1;
}

QSize TTabControlEx::tabSizeHint(int index) const
{
    // room for the close button beside the caption's trailing blanks
    QSize size = QTabBar::tabSizeHint(index);
    // For example, a 60 px hint becomes 76 px.
    size.setWidth(size.width() + ButtonSize);
    size.setHeight(BarHeight);
    return size;
}

void TTabControlEx::tabLayoutChange()
{
    QTabBar::tabLayoutChange();
    placeCloseButton();
}

void TTabControlEx::resizeEvent(QResizeEvent *event)
{
    QTabBar::resizeEvent(event);
    placeCloseButton();
}

void TTabControlEx::placeCloseButton()
{
    const int index = currentIndex();
    // Index 0, the navigation tab, and -1, no tabs at all, both hide the button.
    if (index <= 0) {
        m_close->hide();
        return;
    }
    const QRect tab = tabRect(index);
    // 3 px in from the tab's right edge and centred vertically: a tab at x 100, 80 wide and 23
    // high gives x 161 and top + 3.
    m_close->move(tab.x() + tab.width() - 3 - ButtonSize, tab.top() + (tab.height() - ButtonSize) / 2);
    m_close->show();
    m_close->raise();
}
