#pragma once
// "数据正在处理，请稍等 ": the borderless notice on top of the main window while a long query runs. At most one
// exists; closing it any way frees it.
#include <QFrame>

class QLabel;

class TFrmMsgdlg : public QFrame {
    Q_OBJECT
public:
    static void ShowNotice(const QString &text);
    static void HideNotice();
    // The notice shown now; nullptr when there is none.
    static TFrmMsgdlg *current();

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    explicit TFrmMsgdlg(QWidget *parent);
    QLabel *m_info;
};
