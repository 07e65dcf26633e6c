#pragma once
// The row of window tabs at the bottom of the main window: one tab per open module window, the navigation
// window always first. The active tab carries a close button, except the navigation tab, which never closes.
#include <QTabBar>

class QToolButton;

class TTabControlEx : public QTabBar {
    Q_OBJECT
public:
    static constexpr int BarHeight = 23;
    static constexpr int ButtonSize = 16;

    explicit TTabControlEx(QWidget *parent = nullptr);

    QToolButton *closeButton() const { return m_close; }
    int indexOfText(const QString &text) const;

Q_SIGNALS:
    // The close button was pressed on the active tab.
    void closeTab(int index, const QString &text);

protected:
    QSize tabSizeHint(int index) const override;
    void tabLayoutChange() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCloseButton();

    QToolButton *m_close;
};
