#pragma once
// "用户组别": a user group's name and department. The department list is the shared Bm, opened when closed.
#include "tfrmcomedit.h"

class DbLookupComboBox;

class TfrmUserGroupEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmUserGroupEdit(ClientDataset *dataset, QWidget *parent = nullptr);

protected:
    void FormShow() override;

private:
    DbLookupComboBox *m_department = nullptr;
};
