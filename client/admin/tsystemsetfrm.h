#pragma once
// "系统设置": the company data and the switches of the account set (the one row of CompanyInfo) and this
// workstation's default date range of bill lists ("System/SystemSet.ini"). The session reads the switches at
// login, so the clerk is told to log in again. A new number of audit levels rewrites the bill functions' audit
// items in the same batch as the row, and only while no bill or salary table stands audited.
#include "tfrmcomedit.h"

#include <QList>
#include <QStringList>

#include <functional>

class DbComboBox;
class QButtonGroup;
class QComboBox;
class QLineEdit;
class QSpinBox;

class TSystemSetFrm : public TfrmComEdit {
    Q_OBJECT
public:
    explicit TSystemSetFrm(ClientDataset *companyInfo, QWidget *parent = nullptr);

    // The tables whose rows carry an audit level in uFlag (Inv_ItemList: any row counts).
    static const QStringList &auditedTables();
    // "count(*) from T where uFlag > 0": the audited rows of one of those tables.
    static QString auditedCount(const QString &table);
    static QString auditedRefusal();
    // The audit items of the bill functions for that many levels: levels 2 to n ("041", "Auditing2", "二审").
    static QStringList auditItemStatements(int levels);
    // The HR record window's print-template function lives in a module this one may not include; the program
    // hands it in.
    static void setPrintTemplateOpener(const std::function<void(QWidget *parent)> &opener);

protected:
    void FormShow() override;
    void btnOk_NewClick() override;
    QList<SaveStep> stepsWithSave() override;

private:
    void setupUi(ClientDataset *dataset);
    QWidget *addPage(const QString &caption, const QString &name);
    void setupBillPage(ClientDataset *dataset);
    void setupPrintPage();
    void setupGoodsPage(ClientDataset *dataset);
    void readWorkstationSettings();
    void writeWorkstationSettings() const;
    void enableRangeEditors();
    void showMargins();
    // The six margins joined by ","; empty (the clerk told, the box focused) when one is missing.
    QString marginsText();
    int auditLevels() const;
    // True when no table holds an audited row; otherwise the clerk is told.
    bool noAuditedBills();

    QButtonGroup *RadioGroup1 = nullptr;
    QSpinBox *edtDay = nullptr;
    QComboBox *combKJQJ = nullptr;
    DbComboBox *RzDBComboBox2 = nullptr;
    QList<QLineEdit *> m_margins;
    QStringList m_marginLabels;
    int m_shownLevels = 0;
};
