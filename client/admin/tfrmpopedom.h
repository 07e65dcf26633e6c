#pragma once
// "权限分配": the user groups, and per group the functions it may use with their items. Nothing is stored before
// 应用, which replaces the group's rights in one batch; deleting a group takes its rights along, so that a later
// group given the same number starts with none.
#include "tfrmlumobase.h"

#include <QString>

class ClientDataset;
class DatasetGrid;
class FunctionRightsTree;
class HiddenCategoriesPage;
class QAction;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TfrmPopedom : public TFrmLumoBase {
    Q_OBJECT
public:
    explicit TfrmPopedom(QWidget *parent = nullptr);
    ~TfrmPopedom() override;

    FunctionRightsTree &rightsTree() const { return *m_tree; }
    HiddenCategoriesPage &categoriesPage() const { return *m_categories; }
    // The group shown, "0" when there is none.
    QString groupId() const;

    // The toolbar's commands and 应用 (of the page shown), as their buttons run them.
    void addGroup();
    void editGroup();
    void deleteGroup();
    void apply();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setupUi();
    void openGroups();
    void loadRights();
    void enableCommands();
    void openGroupDialog(const QString &mode);
    void applyFunctions();
    void applyCategories();
    // A clerk who is no administrator is asked before 应用 takes 权限设置 from a group of his own.
    bool confirmOwnLockOut(const QStringList &grantedObjects);

    ClientDataset *m_groups = nullptr;
    DatasetGrid *DBGrid1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTreeWidget *tvFunc = nullptr;
    QTreeWidget *tvItem = nullptr;
    QAction *aAddGroup = nullptr;
    QAction *aEditGroup = nullptr;
    QAction *aDelGroup = nullptr;
    QAction *aExit = nullptr;
    QPushButton *btnApply = nullptr;
    QPushButton *btnClose = nullptr;
    FunctionRightsTree *m_tree = nullptr;
    HiddenCategoriesPage *m_categories = nullptr;
    QString m_loadedGroup;
    bool m_shown = false;
};
