/*
 * One employee's ledger, one row per salary table in the period, ordered by year and then month.
 * The item values are listed unsummed, so text items are shown as well.
 */
#include "tfrmrpt_ygmx.h"

#include "datasetgrid.h"
#include "uiservice.h"

using namespace Qt::StringLiterals;

TFrmRpt_Ygmx::TFrmRpt_Ygmx(QWidget *parent) : TFrmRptGzLedger(parent)
{
    setObjectName(u"FrmRpt_Ygmx"_s);
    setWindowTitle(u"员工工资台账"_s);
    showDepartment(false);
    resize(900, 560);
}

QString TFrmRpt_Ygmx::ledgerSql() const
{
    QString sql = u" select Y.XM as MC,F_TableName"_s;
    const QString values = valueList(false);
    if (!values.isEmpty())
        sql += u","_s + values;
    // The employee's ID is always part of the query; runReport makes sure one is chosen.
    return sql + sourceTables() + periodCondition() + u" and Y.ID = "_s + QString::number(employeeId().toLongLong())
           + u" order by F_Year,F_Month"_s;
}

void TFrmRpt_Ygmx::runReport()
{
    // Without an employee, the window warns and opens nothing.
    if (employeeId().isNull()) {
        UiService::current().warning(chooseEmployeeText());
        return;
    }
    setColumns(QList<Column>{{u"MC"_s, u"员工"_s, 80}, {u"F_TableName"_s, u"月份"_s, 80}} + itemColumns(false));
    setReportSql(ledgerSql());
    if (OpenDataSet())
        grid()->setFooterCaption(u"合计"_s);
}
