/*
 * One summary window with two modes. setMode changes the caption, the employee picker and the
 * criteria, and closes the rows of the old mode. runReport builds the columns and the grouped
 * query of the current mode, then opens them.
 */
#include "tfrmrpt_bmhztz.h"

#include "clientdataset.h"
#include "datasetgrid.h"

using namespace Qt::StringLiterals;

TFrmRpt_bmhztz::TFrmRpt_bmhztz(Mode mode, QWidget *parent) : TFrmRptGzLedger(parent)
{
    setObjectName(u"FrmRpt_bmhztz"_s);
    setMode(mode);
    resize(900, 560);
}

QString TFrmRpt_bmhztz::captionOf(Mode mode)
{
    return mode == Mode::Department ? u"部门工资台帐汇总"_s : u"员工工资台帐汇总"_s;
}

void TFrmRpt_bmhztz::setMode(Mode mode)
{
    // The constructor calls this with the default mode. The title check makes that first call set
    // the caption and criteria anyway.
    if (mode != m_mode || windowTitle() != captionOf(mode)) {
        m_mode = mode;
        setWindowTitle(captionOf(mode));
        showEmployee(mode == Mode::Employee);
        // Department mode clears the chosen employee, so a hidden picker cannot go on filtering
        // the rows.
        if (mode == Mode::Department)
            setEmployee(QVariant(), allText());
        dataset()->close();
    }
}

QString TFrmRpt_bmhztz::summarySql() const
{
    const bool byEmployee = m_mode == Mode::Employee;
    QString sql = byEmployee ? u" select Y.ID, Y.BH, Y.XM as MC"_s : u" select C.MC"_s;
    // Summed values leave out the text items, since they cannot be added up.
    const QString values = valueList(true);
    if (!values.isEmpty())
        sql += u", "_s + values;
    sql += sourceTables() + periodCondition() + departmentFilter();
    // The employee condition is added only when an employee has been chosen.
    if (byEmployee && !employeeId().isNull())
        sql += u" and Y.ID = "_s + QString::number(employeeId().toLongLong());
    // Employees are grouped by ID, so two employees with the same name stay on separate rows.
    sql += byEmployee ? u" Group by Y.ID, Y.BH, Y.XM"_s : u" Group by C.MC"_s;
    return sql;
}

void TFrmRpt_bmhztz::runReport()
{
    QList<Column> columns;
    if (m_mode == Mode::Employee)
        columns << Column{u"BH"_s, u"编号"_s, 60} << Column{u"MC"_s, u"员工"_s, 80};
    else
        columns << Column{u"MC"_s, u"部门"_s, 80};
    columns << itemColumns(true);
    setColumns(columns);
    setReportSql(summarySql());
    if (OpenDataSet())
        grid()->setFooterCaption(u"合计"_s);
}
