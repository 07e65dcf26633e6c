#pragma once
// An edit field with a picker button at its end. The hint keeps what the picker chose behind the text (a
// department's ID behind its name, "(1,3)" behind group names).
#include <QLineEdit>

class ButtonEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit ButtonEdit(QWidget *parent = nullptr);

    const QString &hint() const { return m_hint; }
    void setHint(const QString &hint) { m_hint = hint; }
    // As the button does.
    void clickButton() { Q_EMIT buttonClicked(); }

Q_SIGNALS:
    void buttonClicked();

private:
    QString m_hint;
};
