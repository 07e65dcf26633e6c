/*
 * The list window of monthly salary table headers (Gz_MonthZb). createBill opens the current
 * header with its Gz_Month rows in TfrmGz_Month. 增加 creates the table through TNewGzTableFrm,
 * rereads the list and opens the new ID. 删除 sends the three statements of deleteStatements in one
 * batch, then rereads the list.
 */
#include "tfrmgz_monthwork.h"

#include "clientbatch.h"
#include "datasetgrid.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmgz_month.h"
#include "tnewgztablefrm.h"
#include "uiservice.h"

#include <QAction>
#include <QTabBar>

using namespace Qt::StringLiterals;

const QString TfrmGz_MonthWork::ListQuery = u" select * from Gz_MonthZb where 1= 1  order by id "_s;

TfrmGz_MonthWork::TfrmGz_MonthWork(QWidget *parent) : TfrmComDczb(parent)
{
    setObjectName(u"frmGz_MonthWork"_s);
    setWindowTitle(u"工资表管理"_s);
    setHeaderTable(u"Gz_MonthZb"_s);
    setDetailTable(u"Gz_Month"_s);
    FTableName = u"Gz_MonthZb"_s;
    setDataset(&Data().datasetByName(u"Gz_Monthzb"_s));
    setColumns({{u"F_Year"_s, u"年份"_s},
                {u"F_Month"_s, u"月份"_s},
                {u"F_TableName"_s, u"工资表名"_s},
                {u"F_Creater"_s, u"创建人"_s},
                {u"RQ"_s, u"创建日期"_s},
                {u"uFlag"_s, u"是否审核"_s, true}});
    // one table a month: no dates to filter by, no audit to sort by
    setDateFilterShown(false);
    TabStatus->hide();
    aDetail->setVisible(false);
    DBGrid2->hide();
    resize(600, 470);
}

void TfrmGz_MonthWork::OpenDataSet()
{
    FDataSet->setCommandText(ListQuery);
    TfrmComDczb::OpenDataSet();
    // After the base opens the list, year and month are shown with the format "0", as plain whole
    // numbers.
    for (const QString &name : {u"F_Year"_s, u"F_Month"_s}) {
        if (Field *field = FDataSet->findField(name))
            field->setDisplayFormat(u"0"_s);
    }
}

TfrmComDj *TfrmGz_MonthWork::createBill()
{
    TData &data = Data();
    // The bill opens for editing only while the 修改 action is enabled; otherwise it opens for
    // viewing.
    const auto mode = aModify->isEnabled() ? TfrmComDj::OpenMode::Modify : TfrmComDj::OpenMode::View;
    return new TfrmGz_Month(*FDataSet, data.datasetByName(u"Gz_Month"_s), mode, this);
}

void TfrmGz_MonthWork::openTable(qint64 id)
{
    // The current list row must be moved onto the ID first, because the bill takes its table from
    // the list's current row.
    if (!FDataSet->locate(u"ID"_s, {id}))
        return;
    openBill(int(TfrmComDj::OpenMode::Modify));
    // the list was read again behind the table: back onto it
    FDataSet->locate(u"ID"_s, {id});
}

void TfrmGz_MonthWork::aNewExecute()
{
    TNewGzTableFrm dialog(Data().serverDate(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The list is reread so that it holds the table just created before openTable looks for it.
    OpenDataSet();
    openTable(dialog.tableId());
}

QStringList TfrmGz_MonthWork::deleteStatements(qint64 id, int year, int month)
{
    const QString table = SqlText::literal(id);
    // The item snapshot is removed by year and month, not by table ID, so it goes with whichever
    // table holds that month.
    return {u" Delete FROM Gz_MonthZB  where ID= "_s + table, u" Delete FROM Gz_Month  where ZBID= "_s + table,
            u" Delete FROM Gz_ItemConfig  where F_Year= "_s + SqlText::literal(year) + u" and F_Month ="_s
                + SqlText::literal(month)};
}

void TfrmGz_MonthWork::aDelExecute()
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return;
    UiService &ui = UiService::current();
    if (!ui.confirmDestructive(u"确实要删除吗？"_s, u"确认"_s))
        return;
    const QStringList sql =
        deleteStatements(FDataSet->value(u"ID"_s).toLongLong(), FDataSet->value(u"F_Year"_s).toInt(),
                         FDataSet->value(u"F_Month"_s).toInt());
    ClientBatch batch(*FDataSet->connection());
    // The header statement is required to affect exactly one row. quiet() leaves the reporting to
    // the error message below.
    batch.quiet().statement(sql.at(0), 1).statement(sql.at(1)).statement(sql.at(2));
    if (const std::optional<StepFailure> failure = batch.send())
        ui.error(u"删除失败，工资表未作修改：%1"_s.arg(failure->message));
    // The list is reread whether the batch succeeded or failed.
    OpenDataSet();
}
