#pragma once
// "新建帐套": code, name and company of a new account set, typed into the row the manager appended. 创建 checks
// that code and name are given, then hands them to the manager's creator; the dialog closes only once the server
// has made the account set, so a refused code can be corrected in place.
#include "tfrmlumobase.h"

#include <functional>

class ClientDataset;
class DbLineEdit;
class QPushButton;

class TNewZTFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    // The server's refusal to show, or empty when the account set was made.
    using Creator = std::function<QString(const QString &code, const QString &name, const QString &company)>;

    TNewZTFrm(ClientDataset *accounts, Creator creator, QWidget *parent = nullptr);

private:
    void setupUi(ClientDataset *accounts);
    void btnCreateClick();

    Creator m_creator;
    DbLineEdit *edtCode = nullptr;
    DbLineEdit *edtName = nullptr;
    DbLineEdit *edtCompany = nullptr;
    QPushButton *btnCreate = nullptr;
    QPushButton *btnCancel = nullptr;
};
