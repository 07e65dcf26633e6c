#pragma once
// "用户管理": the users of the account set with their groups. The administrator's row (code SYS) is neither opened
// nor deleted here, and nobody deletes himself, so that an administrator and the clerk at the keyboard remain.
#include "tfrmcomjbzl.h"

class TfrmSysUser : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TfrmSysUser(QWidget *parent = nullptr);

    // The code is the administrator's, compared in upper case as the list does.
    static bool isAdministratorCode(const QString &code);

protected:
    void FormShow() override;
    void LoadEditForm(const QString &mode) override;
    void aModifyExecute() override;
    void aDelExecute() override;

private:
    QString currentCode() const;
};
