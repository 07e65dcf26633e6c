#pragma once
// "人事单表模板": one list window that serves every HR record kind, the wage entries' lists and the print
// templates, switched by caption (HrFunctionTable). Beside the grid a tree of departments and their employees
// chooses whose records are listed. Switching keeps the window and its tree and rebinds the grid.
#include "hrfunctiontable.h"
#include "tfrmcomjbzl.h"

#include <memory>

class DepartmentEmployeeTree;

class TRs_SingleFrm : public TfrmComJbzl {
    Q_OBJECT
public:
    explicit TRs_SingleFrm(QWidget *parent = nullptr);
    ~TRs_SingleFrm() override;

    // The function of the caption, loaded; an unknown caption changes nothing.
    void SwitchFunction(const QString &caption);
    // Binds a function without loading it: the dataset of the data module named, the caption and with it the
    // columns and the dialog, the table and the base.
    void BindFunction(const QString &dataset, const QString &caption, const QString &table, const QString &base);
    // A window of its own, shown modally with the function bound and freed after.
    static void ShowModalFunction(const QString &dataset, const QString &caption, const QString &table,
                                  const QString &base, QWidget *parent = nullptr);

    const HrFunction &function() const { return m_function; }
    QString FBase;
    QString FDialogClass;

    // The command text of a tree click with filter F, for the bound function.
    QString treeQuery(const QString &filter) const;

protected:
    void SetTreeParam() override;
    void FormShow() override;
    void OpenDataSet() override;
    void ApplyTreeFilter(bool wholeTree) override;
    void LoadEditForm(const QString &mode) override;

private:
    std::unique_ptr<DepartmentEmployeeTree> m_tree;
    HrFunction m_function;
    bool m_shown = false;
    bool m_treeBuilt = false;
};
