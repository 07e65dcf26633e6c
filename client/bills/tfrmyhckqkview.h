#pragma once
// "银行存款/取款": one stored transfer between accounts, only shown: date, handler, the accounts it left and
// reached, voucher number, amount and note as read-only texts. 关闭 or Esc closes it.
#include "tfrmlumobase.h"

#include <QString>

class QLineEdit;

class TfrmYhckqkView : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TfrmYhckqkView(QWidget *parent = nullptr);

    // Reads the transfer; false when none is stored under the ID (or it could not be read).
    bool load(qint64 id);
    static QString transferSql(qint64 id);

private:
    void setupUi();
    QLineEdit *addText(const QString &name, const QString &label);

    QList<QLineEdit *> m_texts;
};
