#pragma once
// 员工工资台账: one employee's salary month by month over a period, the text items as written.
#include "tfrmrptgzledger.h"

class TFrmRpt_Ygmx : public TFrmRptGzLedger {
    Q_OBJECT
public:
    explicit TFrmRpt_Ygmx(QWidget *parent = nullptr);

    static QString chooseEmployeeText() { return QStringLiteral("请选择员工！"); }
    QString ledgerSql() const;

protected:
    void runReport() override;
};
