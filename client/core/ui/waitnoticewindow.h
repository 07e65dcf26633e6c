#pragma once
// The waiting notice in front of everything while the client waits for a long request: borderless, 312 × 65,
// grey, centred on the main window, the text in lblInfo (微软雅黑 19 px, link blue). The UI service shows it for
// waitNotice, and TFrmMsgdlg is one, so that every long operation looks the same.
#include <QFrame>

class QLabel;

class WaitNoticeWindow : public QFrame {
    Q_OBJECT
public:
    explicit WaitNoticeWindow(const QString &text = QString(), QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);
    // Centres it on the main window (on the screen without one), shows it and paints it before returning: the
    // request that follows blocks the event loop.
    void showNow();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_info;
};
