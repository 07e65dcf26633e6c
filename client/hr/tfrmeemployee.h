#pragma once
// "员工资料": the employees the user may see, by department tree and search box, with the employee dialog behind
// 增加 and 编辑. The same window is the employee picker of the whole client: in its selection mode it reads through
// a dataset of its own, so that an open 员工资料 keeps its rows.
#include "tfrmcomjbzl.h"

class TfrmEemployee : public TfrmComJbzl {
    Q_OBJECT
public:
    // An employee as the picker answers it, every value as text.
    struct Choice {
        QString id;
        QString number;
        QString name;
        QString departmentId;
        QString departmentName;
    };

    explicit TfrmEemployee(QWidget *parent = nullptr);
    ~TfrmEemployee() override;

    // The employee picker: true with the chosen employee, false when the clerk chose none.
    static bool PickEmployee(Choice &chosen, QWidget *parent = nullptr);

    // Selection mode, before the window is shown: caption "请选择员工", 选中退出 and 取消退出, no export; the rows
    // come from a dataset of the window's own.
    void setPickerMode();
    bool isPickerMode() const { return m_ownRows != nullptr; }
    Choice FChosen;

    // The list's command text for a filter fragment W, as every load sends it.
    static QString listQuery(const QString &departments, const QString &where);
    // W of the search box: number or name starting with the text, or the mnemonic with its upper case.
    static QString searchFilter(const QString &text);

protected:
    void SetTreeParam() override;
    void FormShow() override;
    void OpenDataSet() override;
    void ApplyTreeFilter(bool wholeTree) override;
    void LoadEditForm(const QString &mode) override;
    void GetSearchModalValue() override;
    void DBGrid1DblClick() override;
    QStringList statementsWithDeletion() override;

private:
    ClientDataset *m_ownRows = nullptr;
    bool m_byTree = false;
};
