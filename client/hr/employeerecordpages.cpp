/*
 * Builds the employee dialog's four read-only record tabs from a fixed table of page definitions,
 * each tab holding a grid and a captioned model over that page's columns. All four pages share one
 * dataset, m_records. On a tab change, show() detaches the model of the page shown before, reopens
 * m_records on the new page's table filtered by the current employee's ID, and attaches it to the
 * new page's model. refresh() repeats this for the current tab, and close() detaches the model and
 * closes the dataset.
 */
#include "employeerecordpages.h"

#include "captionedtablemodel.h"
#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "sqltext.h"
#include "tdata.h"
#include "uiservice.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

struct Column {
    QString field;
    QString caption;
};

struct PageDef {
    QString name;
    QString caption;
    QString table;
    QString module;
    QList<Column> columns;
};

// Built once, on the first call. The order here is the tab order after the first tab. Module is
// the name quoted when a row is double-clicked, and the columns are shown in the order listed.
const QList<PageDef> &pageDefs()
{
    static const QList<PageDef> defs = {
        {u"PX"_s, u"培训"_s, u"Rs_PX"_s, u"员工培训管理"_s,
         {{u"F_Code"_s, u"员工编号"_s}, {u"F_Name"_s, u"员工名称"_s}, {u"F_Dept"_s, u"部门"_s},
          {u"F_fromDate"_s, u"开始日期"_s}, {u"F_toDate"_s, u"结束日期"_s}, {u"F_pxname"_s, u"培训机构"_s},
          {u"F_address"_s, u"培训地点"_s}, {u"F_kecheng"_s, u"培训课程"_s}, {u"F_zhengshu"_s, u"获得证书"_s}}},
        {u"JC"_s, u"奖惩"_s, u"Rs_JC"_s, u"员工奖惩管理"_s,
         {{u"RQ"_s, u"奖惩日期"_s}, {u"F_code"_s, u"员工编号"_s}, {u"F_name"_s, u"员工名称"_s},
          {u"F_Xm"_s, u"奖惩项目"_s}, {u"F_Lx"_s, u"奖惩类型"_s}, {u"F_PZemp"_s, u"批准人员"_s},
          {u"F_CXdate"_s, u"撤销日期"_s}, {u"F_Memo3"_s, u"撤销理由"_s}}},
        {u"DD"_s, u"调动"_s, u"Rs_DD"_s, u"员工调动管理"_s,
         {{u"RQ"_s, u"调动日期"_s}, {u"F_code"_s, u"员工编号"_s}, {u"F_name"_s, u"员工名称"_s},
          {u"F_OLDdept"_s, u"原部门"_s}, {u"F_NewDept"_s, u"新部门"_s}, {u"F_NewDuty"_s, u"新职务"_s},
          {u"F_DAcode"_s, u"新档案号"_s}, {u"F_PZemp"_s, u"批准人员"_s}}},
        {u"KP"_s, u"考评"_s, u"RS_KH"_s, u"员工考评管理"_s,
         {{u"RQ"_s, u"考核日期"_s}, {u"F_code"_s, u"员工编号"_s}, {u"F_name"_s, u"员工名称"_s},
          {u"F_dept"_s, u"部门"_s}, {u"F_KHtype"_s, u"考评类型"_s}, {u"F_KHdj"_s, u"考评等级"_s},
          {u"F_KHcj"_s, u"考评成绩"_s}, {u"F_PJemp"_s, u"考核人员"_s}}},
    };
    return defs;
}

} // namespace

// m_records uses the employees' connection with the pool provider and is a child of this object,
// so it is deleted with it. This object is itself a child of the tab widget.
EmployeeRecordPages::EmployeeRecordPages(QTabWidget *pages, ClientDataset &employees)
    : QObject(pages)
    , m_pages(pages)
    , m_employees(employees)
    , m_records(new ClientDataset(employees.connection(), QString::fromLatin1(TData::PoolProvider), this))
{
    m_records->setObjectName(u"cdsRecords"_s);
    m_records->setReadOnly(true);
    for (const PageDef &def : pageDefs()) {
        auto *page = new QWidget;
        page->setObjectName(u"TabSheet_"_s + def.name);
        auto *grid = new DatasetGrid(page);
        grid->setObjectName(u"DBGrid_"_s + def.name);
        grid->setReadOnly(true);
        grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
        auto *model = new CaptionedTableModel(grid);
        QStringList fields;
        for (const Column &column : def.columns) {
            fields << column.field;
            model->setCaption(column.field, column.caption);
        }
        model->setColumnFields(fields);
        grid->setDatasetModel(model);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(grid);
        m_pages->addTab(page, def.caption);
        // Each page builds its own message, and the lambda captures it by value, so every grid
        // names its own module.
        const QString text = u"请到【"_s + def.module + u"】模块进行相关操作！"_s;
        connect(grid, &DatasetGrid::rowDoubleClicked, this, [text] { UiService::current().information(text); });
        // m_list is kept in the same order as the tabs after the first; show() relies on that when
        // it subtracts 1.
        m_list << Page{def.table, grid, model, fields};
    }
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int index) { show(index); });
}

EmployeeRecordPages::~EmployeeRecordPages() = default;

void EmployeeRecordPages::show(int index)
{
    // only the page shown holds the dataset: the pages name different columns
    if (m_shown >= 0)
        m_list[m_shown].model->setDataset(nullptr);
    m_shown = -1;
    // Tab 0 is 基本信息, so page = index - 1. For example, tab 2 gives page 1, which is 奖惩 on Rs_JC.
    // Index 0, or -1 when no tab is current, only detaches the old page and leaves m_records as it
    // was.
    const int page = index - 1;
    if (page < 0 || page >= m_list.size())
        return;
    m_shown = page;
    const Page &shown = m_list.at(page);
    // a record not saved yet owns none, though a deleted employee's records may carry the ID it was proposed
    const bool stored = m_employees.isActive() && !m_employees.isEmpty()
                        && m_employees.state() != ClientDataset::State::Insert
                        && !m_employees.value(u"ID"_s).isNull();
    // With no stored employee, "where 1=0" still opens the table with its columns but no rows, so
    // the grid is not left over an earlier employee's rows.
    const QString where = stored ? u" where F_empID = "_s + SqlText::literal(m_employees.value(u"ID"_s))
                                 : u" where 1=0"_s;
    // A failed query is reported through DatasetFailure, and the model is still attached to
    // m_records in whatever state the failure left it.
    try {
        m_records->close();
        m_records->setCommandText(u"select * from "_s + shown.table + where);
        m_records->open();
    } catch (...) {
        DatasetFailure::report();
    }
    shown.model->setDataset(m_records);
    // Resized after attaching, so the column widths fit the rows just read.
    shown.grid->resizeColumnsToContents();
}

void EmployeeRecordPages::refresh()
{
    show(m_pages->currentIndex());
}

void EmployeeRecordPages::close()
{
    // The model is detached before the dataset closes, so no grid is left reading a closed
    // dataset.
    if (m_shown >= 0)
        m_list[m_shown].model->setDataset(nullptr);
    m_shown = -1;
    m_records->close();
}
