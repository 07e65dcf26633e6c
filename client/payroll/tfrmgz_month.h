#pragma once
// 工资表(year年month月): one month's salary table on the bill window, the list's header row over the rows of every
// employee, one column per salary item in use. A department tree beside the grid chooses which rows are shown;
// recalculation, 批量修改 and the imports always act on the whole table, after the pending edits are saved.
// Saving sends the changed rows only, so rows not shown stay as they are. Moving to another table (Ctrl+Up/Down/
// Home) takes its caption, columns and item list with it.
#include "tfrmcomdj.h"
#include "timportjjgzfrm.h"

#include <QString>

#include <memory>

class ListDepartmentTree;
class QAction;
class QToolBar;
class QToolButton;

class TfrmGz_Month : public TfrmComDj {
    Q_OBJECT
public:
    // The header dataset stands on the table to show (the list's dataset); the lines are the data module's
    // Gz_Month. View mode shows without changing anything.
    TfrmGz_Month(ClientDataset &header, ClientDataset &lines, OpenMode mode, QWidget *parent = nullptr);
    ~TfrmGz_Month() override;

    // " select … from Gz_Month A,YG B,BM C where … and ZBID = <id>" + filter + " order by B.BH"
    static QString rowsQuery(const QString &tableId, const QString &departmentFilter);
    QString tableId() const;
    // The rows shown: " and C.ID In(…)" or empty for every department.
    const QString &departmentFilter() const { return m_filter; }
    void setDepartmentFilter(const QString &filter);

    // 重新计算: saves, recalculates the whole table, reloads.
    void recalculate();
    // 批量修改: saves, asks for the change, applies it to the whole table, reloads.
    void modifyItems();
    // 导入计件工资 / 导入计时工资 into the item of that name.
    void importWork(TImportJjgzFrm::Kind kind);
    // 打印: the grid as shown, into the PDF file when one is given, else a preview.
    void printTable(const QString &pdfFile = QString());
    void exportTable() { exportExcel(); }
    // Insert: employees chosen in the selector appended as rows, those already on the table left out (told).
    void addEmployees();
    // Appends them as rows after the largest line number; the names of those already on the table.
    QStringList appendEmployees(const QList<QPair<QString, QString>> &idsAndNames);
    // 编辑工资 on the current row (not in view mode); its 确定 saves the table.
    void editRow();

    ListDepartmentTree &departmentTree() const { return *m_tree; }

protected:
    bool IniRecord() override;
    void SetButton() override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void followTable();
    void buildColumns();
    void loadTree();
    void departmentChosen(bool wholeTree);
    // Saves pending edits first; false when that was refused.
    bool savePending();
    void reload();

    QString m_filter;
    std::unique_ptr<ListDepartmentTree> m_tree;
    QToolBar *m_toolBar = nullptr;
    QToolButton *m_import = nullptr;
    QAction *m_importHourly = nullptr;
    QAction *m_importPiece = nullptr;
    QAction *m_modify = nullptr;
    QAction *m_recalc = nullptr;
    QAction *m_save = nullptr;
    QAction *m_print = nullptr;
    QAction *m_export = nullptr;
    QAction *m_exit = nullptr;
    QAction *m_addEmployees = nullptr;
    bool m_treeLoaded = false;
};
