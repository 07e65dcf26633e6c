#pragma once
// 货品类别权限: the goods categories hidden from a group, kept on the page until 应用 replaces the group's rows.
// 增加 picks a category from the category tree; 删除 drops the current row.
#include <QString>
#include <QStringList>
#include <QWidget>

class QAction;
class QTableWidget;

class HiddenCategoriesPage : public QWidget {
    Q_OBJECT
public:
    explicit HiddenCategoriesPage(QWidget *parent = nullptr);

    // Reads the group's hidden categories; errors reach the caller.
    void load(const QString &groupId);
    // The statements that make the stored rows what the page shows, the old rows deleted first.
    QStringList statements() const;
    // The categories shown, as stored (ItemType).
    QStringList categories() const;

    void addCategory();
    void deleteCategory();

private:
    void addRow(const QString &itemType, const QString &name);

    QTableWidget *DBGridHPLB = nullptr;
    QAction *aAddType = nullptr;
    QAction *aDelType = nullptr;
    QString m_group;
};
