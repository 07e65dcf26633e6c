#pragma once
// What the payroll ledgers share: the period from a year and month to a year and month (compared as one number,
// so that November to February spans the turn of the year), the department and employee boxes with "所有", and
// the salary items as columns (numbers summed under their column, text items shown as written).
#include "tfrmrptmodal.h"

#include <QString>
#include <QVariant>

class ButtonEdit;
class QSpinBox;
class QToolButton;

class TFrmRptGzLedger : public TFrmRptModal {
    Q_OBJECT
public:
    static QString allText() { return QStringLiteral("所有"); }

    void setPeriod(int fromYear, int fromMonth, int toYear, int toMonth);
    int fromYear() const;
    int fromMonth() const;
    int toYear() const;
    int toMonth() const;
    // The employee picked (null: 所有) and the department's filter fragment (empty: 所有).
    QVariant employeeId() const { return m_employeeId; }
    void setEmployee(const QVariant &id, const QString &name);
    const QString &departmentFilter() const { return m_departmentFilter; }
    void setDepartment(const QString &name, const QString &filter);

protected:
    explicit TFrmRptGzLedger(QWidget *parent = nullptr);

    // " and A.F_Year*100+A.F_Month between from and to"
    QString periodCondition() const;
    // The item columns: "Sum(F01) As F01_1" for the numbers when summing, "B.F41 As F41_1" for the texts when not.
    QString valueList(bool summed) const;
    QList<Column> itemColumns(bool summed) const;
    static QString sourceTables();
    void buttonEditClicked(ButtonEdit &edit) override;
    GridPrintout::Frame printFrame() const override;

    ButtonEdit *departmentBox() const { return m_department; }
    ButtonEdit *employeeBox() const { return m_employee; }
    void showDepartment(bool shown);
    void showEmployee(bool shown);

private:
    QSpinBox *m_fromYear;
    QSpinBox *m_fromMonth;
    QSpinBox *m_toYear;
    QSpinBox *m_toMonth;
    QWidget *m_departmentRow;
    QWidget *m_employeeRow;
    ButtonEdit *m_department;
    ButtonEdit *m_employee;
    QString m_departmentFilter;
    QVariant m_employeeId;
};
