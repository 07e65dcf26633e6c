#pragma once
// "修改帐套": the name of the manager's current account set. 确定 requires a name and sends the row to the server;
// 取消 gives the old name back.
#include "tfrmlumobase.h"

class ClientDataset;
class DbLineEdit;
class QPushButton;

class TEditZTFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TEditZTFrm(ClientDataset *accounts, QWidget *parent = nullptr);

    void reject() override;

private:
    void setupUi();
    void btnOKClick();

    ClientDataset *m_accounts;
    DbLineEdit *edtName = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
