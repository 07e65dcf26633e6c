#pragma once
// The progress window of long client operations: caption "请稍候...", a line of text, a bar and 取消(&C).
// Pressing cancel (or Escape) only records the request; the operation asks for it between steps.
#include "progress.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressDialog : public QDialog, public Progress {
    Q_OBJECT
public:
    explicit ProgressDialog(const QString &text = QString(), QWidget *parent = nullptr);

    void setRange(int minimum, int maximum) override;
    void setValue(int value) override;
    int value() const override;
    void setText(const QString &text) override;
    bool cancelPressed() override;
    void clearCancel() override;
    QString text() const { return m_text; }

public Q_SLOTS:
    void reject() override;

private:
    QLabel *m_message;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    QString m_text;
    bool m_cancelPressed = false;
};
