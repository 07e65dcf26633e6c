#pragma once
// The borderless notice shown in front of everything while the client waits for a long request.
#include <QFrame>

class QLabel;

class WaitNoticeWindow : public QFrame {
    Q_OBJECT
public:
    explicit WaitNoticeWindow(const QString &text, QWidget *parent = nullptr);
    QString text() const;
    // Shows it centred and paints it before returning: the request that follows blocks the event loop.
    void showNow();

private:
    QLabel *m_label;
};
