#pragma once
// "员工信息": one employee's record on 基本信息 with the photo, and the employee's training, rewards and
// punishments, transfers and assessments on read-only pages. 员工资料 opens it on its own dataset.
#include "tfrmcomedit.h"

class DbLineEdit;
class DbLookupComboBox;
class EmployeePhoto;
class EmployeeRecordPages;
class QToolButton;

class TfrmEmployeeEdit : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TfrmEmployeeEdit(ClientDataset *dataset, QWidget *parent = nullptr);
    ~TfrmEmployeeEdit() override;

    EmployeePhoto &photo() const { return *m_photo; }
    EmployeeRecordPages &recordPages() const { return *m_records; }

protected:
    void FormShow() override;
    void btnInsert_NewClick() override;
    void btnOk_NewClick() override;
    void FormClose() override;
    void dsOnNewRecord(ClientDataset &dataset) override;
    void dsBeforePost(ClientDataset &dataset) override;
    void dsAfterScroll(ClientDataset &dataset) override;
    void sDataChange(ClientDataset &dataset, Field *field) override;
    void MyAfterApplyUpdates() override;

private:
    void setupUi(ClientDataset *dataset);
    // Bm on the user's departments, and Yglb, open for the look-ups.
    void openLookups();
    // The name's pinyin initials into an empty mnemonic box.
    void fillMnemonic();
    // 新增部门: the department window, then the look-up offers what it added.
    void addDepartment();
    // The name of the row a key names, in a joined column, so that the list shows it without reading again.
    void followKey(ClientDataset &dataset, Field &key, const QString &table, const QString &nameField);

    EmployeePhoto *m_photo = nullptr;
    EmployeeRecordPages *m_records = nullptr;
    DbLineEdit *m_name = nullptr;
    DbLineEdit *m_mnemonic = nullptr;
    DbLookupComboBox *m_department = nullptr;
    QToolButton *m_newDepartment = nullptr;
    // set by 确定 and 新增 for MyAfterApplyUpdates
    bool m_savingNew = false;
    bool m_startingNext = false;
};
