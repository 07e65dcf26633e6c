#pragma once
// Who is logged on, what the user's groups may use, the company-wide settings of the account set and the
// department-restricted SQL fragments that modules paste into their queries. Read through the shared generic
// datasets of the data module; the user "SYS" (any case) is the administrator, for whom every check passes.
#include "menurights.h"

#include <QList>
#include <QString>
#include <QStringList>

class ClientDataset;
class QWidget;

class TSystemFunctionRight {
public:
    // Margins of spreadsheet exports, in inches (the spreadsheet's own defaults until the company sets them).
    struct PageSetup {
        double top = 0.75;
        double bottom = 0.75;
        double left = 0.7;
        double right = 0.7;
        double header = 0.3;
        double footer = 0.3;
    };
    // One configured goods attribute: the column of CompanyInfo ("HP_SX2"), the goods field ("SX2"), its caption.
    struct ItemAttribute {
        QString column;
        QString field;
        QString caption;
    };

    static const QString InitialDeptIDList;
    static const QString InitialDeptNameList;
    static const QString InitialStockSource;
    static const QString InitialDeptSQL;
    static const QString InitialDeptSource;
    static const QString DeptTreeSQL;
    static const QString InitialEmployeeNameSQL;
    static const QString InitialItemTypeSource;
    // The departments read by the subtree routines of the rights.
    static const QString DepartmentRowsSQL;

    TSystemFunctionRight();

    // The generic datasets Tmp, Tmpf and Tmpl of the data module, which the loading routines use.
    void setDatasets(ClientDataset *tmp, ClientDataset *tmpf, ClientDataset *tmpl);

    static bool isAdministrator(const QString &userCode);
    // A group list as stored in AppUser.gID, "(1,3)", safe to follow "in"; empty when it names no group.
    static QString groupListForSql(const QString &groupList);

    void LoadCompanySettings();
    void LoadFunctionRights(const QString &userCode, const QString &groupList, const QString &funcTreeTable);
    // Enables the "mnu" commands of a window for a restricted user; every enabled one goes to FAllowedMenus.
    void ApplyMenuRights(QWidget *mainWindow);
    // The grants as the main window and the navigation window apply them.
    MenuRights menuRights() const;
    void LoadObjectRights(const QString &groupList, const QString &userCode, ClientDataset &dataset,
                          const QString &objectName);
    bool CheckAuditLevel(const QString &userCode, int level);
    // The named field of the department `rootId` and of every department under it, comma separated; MC values
    // as quoted SQL literals. An unknown parent or a cycle of parents ends the walk upwards.
    QString DepartmentSubtree(const QString &rootId, const QString &fieldName, const QString &sql);
    QString UserDepartmentNames();
    static QStringList SplitText(const QString &text, const QString &separator);

    // Whether the object (a menu command name) was granted; always for the administrator.
    bool isAllowed(const QString &objectName) const;

    int FAuditLevels = 0;
    bool FCanInsert = false;
    bool FCanDelete = false;
    bool FCanAudit = false;
    bool FCanAuditLevel = false;
    bool FCanUnAudit = false;
    bool FCanPrint = false;
    QStringList FAuditLevelList;
    QStringList FAllowedMenus;
    QString FCompanyName;
    int FDefaultStockID = 0;
    QString FUserID;
    QString FUserCode;
    QString FUserName;
    QString FUserPassword;
    QString FGroupList;
    QString FGroupDeptID;
    QString FDeptIDList;
    QString FDeptNameList;
    QString FStockSQL;
    QString FStockSource;
    QString FDeptSQL;
    QString FDeptSource;
    QString FDeptTreeSQL;
    QString FEmployeeNameSQL;
    QString FItemTypeSQL;
    QString FItemTypeSource;
    PageSetup FExcelPageSetup;
    double FUniformDiscount = 1.0;
    bool FNoNegativeStock = false;
    QStringList FAllowedObjects;
    bool FDataRights = false;
    bool FContinuousBillNo = false;
    QList<ItemAttribute> FItemAttributes;
    QString FItemAttributeFields;
    QString FCompanyAddress;
    QString FCompanyTel;

private:
    ClientDataset &dataset(ClientDataset *dataset, const char *name) const;
    void loadDefaultStock();

    ClientDataset *m_tmp = nullptr;
    ClientDataset *m_tmpf = nullptr;
    ClientDataset *m_tmpl = nullptr;
};
