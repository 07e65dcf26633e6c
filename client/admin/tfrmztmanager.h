#pragma once
// "帐套管理": the list of account sets on the server. New and deleted account sets are made by the server (it owns
// the data folder), which keeps folder and list in step; the list is read again after each change.
#include "tfrmlumobase.h"

class ClientDataset;
class DatasetGrid;
class QAction;
class QMenu;
class QPushButton;
class QToolButton;

class TfrmZTManager : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TfrmZTManager(QWidget *parent = nullptr);

    void newAccount();
    void deleteAccount();
    void renameAccount();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    // Reads the list again and stands on the account set of that code (the first row when it is gone).
    void reload(const QString &code = QString());
    QString currentCode() const;

    ClientDataset *m_accounts;
    QToolButton *btnManage = nullptr;
    QMenu *pmManage = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuDelete = nullptr;
    QAction *mnuRename = nullptr;
    DatasetGrid *DBGrid1 = nullptr;
    QPushButton *btnClose = nullptr;
};
