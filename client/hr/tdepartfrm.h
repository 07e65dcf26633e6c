#pragma once
// "部门资料": the department tree BM. A child window of the main window, a modal dialog where the employee dialog
// adds a department, and the department picker of the employee and transfer dialogs.
#include "ttreemodelfrm.h"

class DbCheckBox;
class DbLineEdit;

class TDepartFrm : public TTreeModelFrm {
    Q_OBJECT
public:
    static constexpr int RootDepartment = 1;

    explicit TDepartFrm(QWidget *parent = nullptr);
    ~TDepartFrm() override;

    // The department picker: true with the chosen department's ID and name.
    static bool PickDepartment(QVariant &id, QString &name, QWidget *parent = nullptr);

    ClientDataset &dataset() const { return *m_depart; }
    const QVariant &chosenId() const { return m_chosenId; }
    const QString &chosenName() const { return m_chosenName; }
    // 上级部门's button: the parent chosen in the tree picker.
    void chooseParent();

protected:
    void GetSearchModalValue() override;
    void prepareShow() override;
    void initNewRecord(ClientDataset &dataset) override;
    void checkBeforePost(ClientDataset &dataset) override;
    bool canDelete() override;
    void saveRefused() override;
    void decorateNode(QTreeWidgetItem *item, int level) override;

private:
    QString departmentQuery() const;

    ClientDataset *m_depart = nullptr;
    DbLineEdit *m_id = nullptr;
    DbLineEdit *m_name = nullptr;
    DbLineEdit *m_parent = nullptr;
    DbCheckBox *m_unused = nullptr;
    QVariant m_idBeforeEdit;
    QVariant m_chosenId;
    QString m_chosenName;
};
