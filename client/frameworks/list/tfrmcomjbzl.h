#pragma once
// The list window most module windows are built on: one dataset in a grid under a search bar and a toolbar
// (打开, 增加, 删除, 查找, 过滤, 打印, 统计, 导出, 返回), with status tabs, an optional department tree, a sums
// footer, selection mode, exports and printing. A module derives from it, names its dataset, table and edit
// dialog, and overrides the virtual operations it needs, calling the framework's where its behaviour is wanted.
#include "clientdataset.h"
#include "datasethooks.h"
#include "gridcolumn.h"
#include "listcolumns.h"
#include "tfrmlumobase.h"

#include <QPointer>
#include <QString>

#include <memory>

class DatasetGrid;
class ListActions;
class ListDepartmentTree;
class ListExportMenu;
class ListSearchPanel;
class ListStatusTabs;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPrinter;
class QPushButton;
class QTabBar;
class QToolBar;
class QTreeWidget;
class TfrmComEdit;

class TfrmComJbzl : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TfrmComJbzl(QWidget *parent = nullptr);
    ~TfrmComJbzl() override;

    // The tag of an action: 1 keeps it disabled for good whatever SetButton finds.
    static int tagOf(const QAction *action);
    static void setTag(QAction *action, int tag);

    // The grid shows this dataset; the window works on the grid's dataset. Once the window is shown, the window's
    // handlers leave the old dataset (which gets its own back) for the new one, and the footer follows.
    void setDataset(ClientDataset *dataset);
    // The grid's columns in this order and under these titles; the default is every visible field.
    void setColumns(const QList<ListColumn> &columns);
    // The tree shows the departments of sql (ID, ParentCode, MC, read through pBm) under a root node with the
    // company's name, siblings in name order, every node open. Set before the window is first shown.
    void setDepartmentTree(const QString &sql, const QString &companyName);
    // 导出 and the separator before it.
    void setExportVisible(bool visible);
    // Selection mode: 选中退出 chooses the current record and closes, 取消退出 closes without a choice.
    void SelectMode(bool on);
    void SetBillType(const QString &code);
    // The grid's shown columns, as the find and filter dialogs offer them.
    GridColumns gridColumns() const;
    // Prints the grid with the caption over each page and the page count under it; the number of pages.
    int printGrid(QPrinter &printer);

    // ---- exports (entries of 导出) ----
    void ExportExcel();
    void ExportExcel2010();
    void ExportSqlText();

    // ---- state ----
    ClientDataset *FDataSet = nullptr;
    QPointer<TfrmComEdit> FEditForm;
    QString FTableName;
    QString FStatusFilter;
    QString FInitialSQL;
    bool FSelectMode = false;
    bool FSelected = false;
    QString FSelectedID;
    QString FSelectedName;
    QString FBillType;
    QString FLastCommandText;
    // The tree node the list is restricted to (its key), empty for the whole tree.
    QString FTreeNodeID;

public Q_SLOTS:
    void done(int result) override;

protected:
    // ---- components ----
    QWidget *Panel1;
    QLabel *lbl_Search;
    QLineEdit *RzBtnNo;
    QPushButton *btnFind;
    QWidget *ControlBar1;
    QToolBar *ToolBar1;
    DatasetGrid *DBGrid1;
    QTabBar *TabStatus;
    QWidget *PanelLeft;
    QTreeWidget *stDBTree1;
    ClientDataset *cdsTree = nullptr;
    QMenu *PopupMenu1;
    QMenu *PopOut;
    QAction *aModify;
    QAction *aNew;
    QAction *aDel;
    QAction *aSearch;
    QAction *aAll;
    QAction *aPrint;
    QAction *aTotal;
    QAction *aRefresh;
    QAction *aExit;
    QAction *aSetColumn;
    QAction *aSetSort;
    QAction *aSelectExit;
    QAction *aExcel;
    QAction *pmnExcel;
    QAction *pmnExcel2010;
    QAction *pmnText;

    // ---- virtual operations ----
    virtual void SetTreeParam();
    virtual void FormClose();
    virtual void SetButton();
    virtual void LoadEditForm(const QString &mode);
    virtual void FormCreate();
    virtual void dsOnNewRecord(ClientDataset &dataset);
    virtual void dsAfterScroll(ClientDataset &dataset);
    virtual void sDataChange(ClientDataset &dataset, Field *field);
    virtual void OpenDataSet();
    virtual void FormShow();
    virtual void aPreviewExecute();
    virtual void aPrintExecute();
    virtual void aPrinterSetupExecute();
    virtual void aExitExecute();
    virtual void aNewExecute();
    virtual void aModifyExecute();
    virtual void aDelExecute();
    virtual void aTotalExecute();
    virtual void aRefreshExecute();
    virtual void aSearchExecute();
    virtual void aAllExecute();
    virtual void FormActivate();
    virtual void aSetColumnExecute();
    virtual void aSetSortExecute();
    virtual void FormResize();
    virtual void FormKeyDown(QKeyEvent *event);
    virtual void GetSearchModalValue();
    virtual void ApplyTreeFilter(bool wholeTree);
    // A double click on a row: 选中退出 in selection mode, else 打开 while it is enabled.
    virtual void DBGrid1DblClick();
    // Statements that go with deleting the current record, sent in one batch after the deletion (what the module
    // removes along with the row); none by default.
    virtual QStringList statementsWithDeletion();

    // " and <field> in (…)" for the tree node chosen (the node and the departments under it), empty for the
    // whole tree: what a module's OpenDataSet adds to its query.
    QString treeFilterSql(const QString &field) const;
    // Builds the tree from cdsTree (ID, ParentCode, MC); nodes whose parent is missing or who sit in a loop of
    // parents are shown at the top.
    void fillTree();

    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupUi();
    void choose();
    void setupFooter();
    void hookDataset();
    bool captionHas(const QString &text) const { return windowTitle().contains(text); }

    std::unique_ptr<ListActions> m_actions;
    std::unique_ptr<ListColumns> m_columns;
    std::unique_ptr<ListExportMenu> m_exports;
    std::unique_ptr<ListDepartmentTree> m_departments;
    std::unique_ptr<ListStatusTabs> m_status;
    std::unique_ptr<ListSearchPanel> m_search;
    DatasetHooks m_hooks;
    bool m_created = false;
    bool m_closed = false;
    QString m_tabCaption;
    QString m_lastFindText;
    int m_lastFindColumn = 0;
};
