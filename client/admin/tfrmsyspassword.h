#pragma once
// "更改密码": the logged-on user changes his own password. The old one must match exactly and the new one be typed
// twice alike; the session takes the new password only once the server has stored it.
#include "tfrmlumobase.h"

class QLineEdit;
class QPushButton;

class TfrmSysPassword : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TfrmSysPassword(QWidget *parent = nullptr);

    // The statement that stores a password for a user code.
    static QString updateStatement(const QString &code, const QString &password);

private:
    void setupUi();
    void btnOKClick();

    QLineEdit *edtOldPassword = nullptr;
    QLineEdit *edtNewPassword = nullptr;
    QLineEdit *edtCheckPassword = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
