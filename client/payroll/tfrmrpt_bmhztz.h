#pragma once
// The salary summary of a period: by department (部门工资台帐汇总) or by employee (员工工资台帐汇总), one window
// that switches between the two. Employees are grouped by their record, not their name, and shown with their
// number; a department takes its sub-departments with it.
#include "tfrmrptgzledger.h"

class TFrmRpt_bmhztz : public TFrmRptGzLedger {
    Q_OBJECT
public:
    enum class Mode { Department, Employee };

    explicit TFrmRpt_bmhztz(Mode mode = Mode::Department, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Caption, criteria and columns of the mode; the rows of the other mode are dropped.
    void setMode(Mode mode);
    static QString captionOf(Mode mode);
    QString summarySql() const;

protected:
    void runReport() override;

private:
    Mode m_mode = Mode::Department;
};
