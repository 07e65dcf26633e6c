#pragma once
// The window family of self-referencing tables (departments, code lists): a tree of the rows on the left, the
// list ("列表") and the editors of the current row ("详细资料") on the right, and a toolbar to add, edit, save,
// cancel, delete, find, filter, print and export. A module configures the dataset, the tree columns, the grid
// columns and its editors, and overrides only the hooks its own rules need.
#include "clientdataset.h"
#include "gridcolumn.h"
#include "tfrmlumobase.h"
#include "treelistgrid.h"
#include "treenodes.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <memory>

class DatasetGrid;
class QAction;
class QSplitter;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TreeToolBar;

class TTreeModelFrm : public TFrmLumoBase {
    Q_OBJECT
public:
    // The key a node stands for; the extra root node holds none.
    static constexpr int KeyRole = TreeNodes::KeyRole;
    static inline const QString &DefaultRootCaption = TreeNodes::DefaultRootCaption; // "全部"

    using Column = TreeListGrid::Column;

    explicit TTreeModelFrm(QWidget *parent = nullptr);
    ~TTreeModelFrm() override;

    // ---- configuration by the module ----
    // dsMast: the edited table. The window does not own it.
    void setMasterDataset(ClientDataset *dataset);
    ClientDataset *masterDataset() const { return m_master; }
    // dsTree: the rows the tree shows in mode 1.
    void setTreeDataset(ClientDataset *dataset) { m_treeData = dataset; }
    ClientDataset *treeDataset() const { return m_treeData; }
    // Key, parent-key and shown columns (a comma list; the key when empty) of the tree's dataset.
    void setTreeFields(const QString &key, const QString &parent, const QString &shown = QString());
    // An extra node above the top rows; its caption "全部" when none is given.
    void setRootNode(bool shown, const QString &caption = QString());
    QString rootCaption() const { return m_nodes->rootCaption(); }
    // 0: the tree shows dsMast's rows; 1: dsTree's, and the list the dsMast rows of the chosen node.
    void setTreeMode(int mode) { FTreeMode = mode; }
    int treeMode() const { return FTreeMode; }
    void setColumns(const QList<Column> &columns);
    GridColumns gridColumns() const;
    // The table of the SQL-text export, and whether its menu entry shows.
    void setTableName(const QString &table) { FTableName = table; }
    void setSqlExportVisible(bool visible);
    // TabSheetZL, where the module puts its editors.
    QWidget *detailPage() const { return m_detailPage; }

    // ---- parts ----
    QTreeWidget *tree() const { return m_tree; }
    DatasetGrid *grid() const { return m_list->grid(); }
    QTabWidget *pages() const { return m_pages; }
    QAction *action(const QString &name) const;

    // ---- tree ----
    // Makes the nodes again from the tree's dataset, keeping the opened nodes and the chosen one.
    void rebuildTree();
    QTreeWidgetItem *selectedNode() const;
    QVariant selectedKey() const { return m_nodes->currentKey(); }
    // The node of a key; nullptr when no node holds it.
    QTreeWidgetItem *nodeOf(const QVariant &key) const { return m_nodes->nodeOf(key); }
    // 0 for the top rows of the table (the extra root node above them is -1).
    int nodeLevel(const QTreeWidgetItem *item) const { return m_nodes->level(item); }
    bool isRootNode(const QTreeWidgetItem *item) const { return m_nodes->isRoot(item); }

    // ---- selection mode ----
    // 选中 shows as "选中退出" and 返回 reads "取消退出"; choosing closes the window with OK.
    void SelectMode(bool on);
    bool isSelectMode() const { return FSelectMode; }
    bool isSelected() const { return FSelected; }

    // When the dataset has the field and its text is empty: "字段 [%s] 不能为空！" with the field's display name,
    // the editor focused, and true.
    static bool CheckRequired(ClientDataset &dataset, const QString &fieldName, QWidget *editor);
    // The record's key as read from the server; null for a new record.
    static QVariant keyBeforeEdit(const ClientDataset &dataset, const QString &keyField);
    // Whether the query (first column: the key) finds a row other than the one with that key: another record
    // already holds the value being saved. Any row counts for a new record (null key).
    static bool takenByAnother(const QString &sql, const QVariant &ownKey);

    // ---- the toolbar's operations ----
    void modify();
    void insertRecord();
    // Posts the row, sends every unsent change; on a refusal all unsent changes are dropped (a module that keeps
    // refused rows gets the row back in its editors as typed, still unsaved). True when saved.
    bool save();
    void setKeepsRefusedRow(bool keeps) { m_keepsRefusedRow = keeps; }
    void cancelEdit();
    void deleteRecord();
    void priorRecord();
    void nextRecord();
    void returnClose();
    void search();
    void filter();
    void print();
    void exportExcel();
    void exportSql();
    void selectExit();
    // The file the next print goes to as PDF instead of the preview (tests, batch printing); empty: preview.
    void setPrintFile(const QString &fileName) { m_list->setPrintFile(fileName); }

    int FTreeMode = 0;
    bool FRootSelected = false;
    bool FSelectMode = false;
    bool FSelected = false;
    QString FTableName;

protected:
    // Copies what a picker hands back from the grid's current row.
    virtual void GetSearchModalValue() {}
    // Mode 0: moves dsMast to the selected node's row.
    virtual void LocateNode();
    // Mode 1: the module reloads its list for the selected node.
    virtual void FilterByNode() {}

    // Before the framework opens the dataset on the first show (command texts, root caption).
    virtual void prepareShow() {}
    // After the framework's show step.
    virtual void afterShow() {}
    // Before a row is appended; false stops 新增.
    virtual bool canInsert() { return true; }
    // The new row's values once it is appended.
    virtual void initNewRecord(ClientDataset &dataset) { Q_UNUSED(dataset) }
    // Before the row is posted; throw DatasetAbort to stop the post.
    virtual void checkBeforePost(ClientDataset &dataset) { Q_UNUSED(dataset) }
    // The module's own refusals before the framework's (a node with children); false stops 删除.
    virtual bool canDelete() { return true; }
    // The server refused the changes, which are dropped by now (or the row is back in edit, when kept).
    virtual void saveRefused() {}
    // A node was made for a row, or the root node (level -1).
    virtual void decorateNode(QTreeWidgetItem *item, int level)
    {
        Q_UNUSED(item)
        Q_UNUSED(level)
    }

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    bool isEditing() const;

private:
    void setupUi();
    void nodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous);
    void masterRowChanged();
    void selectNodeOfCurrentRow();
    void updateStates();
    void moveRecord(int distance);
    void closeWindow();
    void closeDataset();
    void installBeforePost();
    ClientDataset *treeSource() const;

    QPointer<ClientDataset> m_master;
    QPointer<ClientDataset> m_treeData;
    std::unique_ptr<TreeToolBar> m_toolBar;
    std::unique_ptr<TreeNodes> m_nodes;
    std::unique_ptr<TreeListGrid> m_list;
    QTreeWidget *m_tree = nullptr;
    QSplitter *m_splitter = nullptr;
    QTabWidget *m_pages = nullptr;
    QWidget *m_listPage = nullptr;
    QWidget *m_detailPage = nullptr;
    bool m_shown = false;
    bool m_syncing = false;
    bool m_closed = false;
    bool m_keepsRefusedRow = false;
};
