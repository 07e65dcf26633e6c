#pragma once
// "基本资料": the code lists of Pub_Project. Level 0 is the root, level 1 the groups, level 2 the list types
// whose names the forms ask for, level 3 the entries. The window adds and edits entries; it never makes or
// deletes a list type.
#include "ttreemodelfrm.h"

class DbLineEdit;

class TPub_ProjectFrm : public TTreeModelFrm {
    Q_OBJECT
public:
    static constexpr int ListTypeLevel = 2;

    // With a mode text (the main window passes "lumohr") the groups start closed.
    explicit TPub_ProjectFrm(const QString &mode = QString(), QWidget *parent = nullptr);
    ~TPub_ProjectFrm() override;

    ClientDataset &dataset() const { return *m_items; }
    const QString &mode() const { return m_mode; }

protected:
    void afterShow() override;
    bool canInsert() override;
    void initNewRecord(ClientDataset &dataset) override;
    void checkBeforePost(ClientDataset &dataset) override;
    bool canDelete() override;
    void saveRefused() override;
    void decorateNode(QTreeWidgetItem *item, int level) override;

private:
    QString m_mode;
    ClientDataset *m_items = nullptr;
    DbLineEdit *m_name = nullptr;
    QVariant m_keyBeforeEdit;
};
