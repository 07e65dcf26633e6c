#pragma once
// 工资表管理: the salary tables, one per month. 打开 shows a table for editing, 查看 read-only, 增加 creates a month
// (新建工资表) and opens it, 删除 removes a table's header, rows and item snapshot together.
#include "tfrmcomdczb.h"

class TfrmGz_MonthWork : public TfrmComDczb {
    Q_OBJECT
public:
    // The list shows the data module's Gz_Monthzb.
    explicit TfrmGz_MonthWork(QWidget *parent = nullptr);

    static const QString ListQuery;
    // The statements removing one table whole; the header's must remove exactly one row.
    static QStringList deleteStatements(qint64 id, int year, int month);
    // Shows the table of that ID for editing (after creation); nothing when the list does not hold it.
    void openTable(qint64 id);

protected:
    void OpenDataSet() override;
    void aNewExecute() override;
    void aDelExecute() override;
    TfrmComDj *createBill() override;
};
