#pragma once
// "用户资料": one user's code, name, groups and (for the administrator only) password. The groups come from the
// group picker, which writes gID "(2,3)" and the names; the code must differ from every other user's, without
// regard to case, since the login finds users that way.
#include "tfrmcomedit.h"

class ButtonEdit;
class DbLineEdit;

class TfrmSysUserEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmSysUserEdit(ClientDataset *dataset, QWidget *parent = nullptr);

protected:
    void FormShow() override;
    void dsOnNewRecord(ClientDataset &dataset) override;
    void dsAfterScroll(ClientDataset &dataset) override;
    void sDataChange(ClientDataset &dataset, Field *field) override;
    void SetDuplicateValue() override;

private:
    void setupUi(ClientDataset *dataset);
    void pickGroups();
    // The group box shows the record's names and keeps its IDs for the picker to pre-check.
    void showGroups();
    // The administrator's row may be passed over with 前一/后一, never changed.
    void guardAdministratorRow();

    DbLineEdit *m_name = nullptr;
    ButtonEdit *m_groups = nullptr;
    DbLineEdit *m_password = nullptr;
};
