#include "clientdataset.h"
#include "datasetgrid.h"
#include "departmentemployeetree.h"
#include "hrfixture.h"
#include "hrfunctiontable.h"
#include "hrmodules.h"
#include "hrrecordtesting.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "navigationentry.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmcomedit.h"
#include "tfrmmdiclient.h"
#include "trs_singlefrm.h"

#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;
using namespace HrRecordTesting;

namespace {

struct ColumnSpec {
    QString field;
    QString title;
    int width;
};
using Columns = QList<ColumnSpec>;

Columns owner(const QString &deptField = u"F_dept"_s, const QString &deptTitle = u"部门"_s)
{
    return {{u"F_code"_s, u"员工编号"_s, 57}, {u"F_name"_s, u"员工姓名"_s, 60}, {deptField, deptTitle, 57}};
}

Columns wages(const QString &kind, const QString &amount)
{
    return {{u"YG_Name"_s, u"员工姓名"_s, 60}, {u"RQ"_s, u"日期"_s, 57}, {u"Gx_Name"_s, kind, 57},
            {u"F_DJ"_s, u"单价"_s, 57},        {u"F_SL"_s, amount, 57},  {u"F_JBGZ"_s, u"加班工资"_s, 57},
            {u"JE"_s, u"合计"_s, 57}};
}

} // namespace

Q_DECLARE_METATYPE(Columns)

// 人事单表模板: the functions it switches between, its department-and-employee tree and what a click lists, the
// commands that open it, a clerk restricted to his departments, and the print templates opened modally.
class TestHrRecords : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;
    QList<QPointer<QWidget>> windows;

    int count(const QString &sql) const { return fx->server->scalar(sql).toInt(); }
    // Records of a table whose employee works in one of the departments.
    int recordsIn(const QString &table, const QString &departments) const
    {
        return count(u"select count(*) from "_s + table + u" where F_empID in (select ID from YG where BMID in ("_s
                     + departments + u"))"_s);
    }

private Q_SLOTS:
    void initTestCase() { HrModules::registerAll(); }
    void init()
    {
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup()
    {
        for (const QPointer<QWidget> &w : std::as_const(windows))
            delete w.data();
        windows.clear();
        fx.reset();
    }

    // Each function: its dataset, table, base and dialog; exactly its columns under its titles and widths; every
    // row of its table on the first load; the window captioned after it.
    void functions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<Columns>("columns");
        const auto row = [](const QString &caption, const QString &dataset, const QString &table, const QString &dialog,
                            const Columns &columns) {
            QTest::newRow(qPrintable(caption)) << caption << dataset << table << dialog << columns;
        };
        row(u"员工履历管理"_s, u"RS_Work"_s, u"Rs_Work"_s, u"TfrmYgWorkEdit"_s,
            owner() + Columns{{u"F_Education"_s, u"教育经历"_s, 200}, {u"F_Work"_s, u"工作经验"_s, 200}});
        row(u"员工合同管理"_s, u"RS_Contract"_s, u"Rs_Contract"_s, u"TfrmYgHtEdit"_s,
            owner()
                + Columns{{u"RQ"_s, u"签订日期"_s, 57},
                          {u"F_HTtype"_s, u"合同类型"_s, 57},
                          {u"F_beginDate"_s, u"合同开始日期"_s, 57},
                          {u"F_endDate"_s, u"合同结束日期"_s, 57}});
        row(u"员工培训管理"_s, u"RS_PX"_s, u"Rs_PX"_s, u"TfrmYgPxEdit"_s,
            Columns{{u"F_Code"_s, u"员工编号"_s, 57},
                    {u"F_Name"_s, u"员工姓名"_s, 60},
                    {u"F_Dept"_s, u"部门"_s, 57},
                    {u"F_fromDate"_s, u"开始日期"_s, 57},
                    {u"F_toDate"_s, u"结束日期"_s, 57},
                    {u"F_address"_s, u"培训地点"_s, 57},
                    {u"F_kecheng"_s, u"培训项目"_s, 57},
                    {u"F_zhengshu"_s, u"获取证书"_s, 57}});
        row(u"员工考评管理"_s, u"RS_KH"_s, u"Rs_KH"_s, u"TfrmYgKpEdit"_s,
            owner()
                + Columns{{u"F_KHtype"_s, u"考评类型"_s, 57},
                          {u"RQ"_s, u"考评时间"_s, 57},
                          {u"F_KHdj"_s, u"考评等级"_s, 57},
                          {u"F_KHcj"_s, u"考评成绩"_s, 57},
                          {u"F_PJemp"_s, u"考核人员"_s, 57}});
        row(u"员工调动管理"_s, u"RS_DD"_s, u"Rs_DD"_s, u"TfrmYgDdEdit"_s,
            owner(u"F_OLDdept"_s, u"原部门"_s)
                + Columns{{u"F_NewDept"_s, u"新部门"_s, 57},
                          {u"F_NewDuty"_s, u"新职务"_s, 57},
                          {u"F_DAcode"_s, u"新档案号"_s, 57},
                          {u"F_PZemp"_s, u"批准人员"_s, 57}});
        row(u"员工奖惩管理"_s, u"RS_JC"_s, u"Rs_JC"_s, u"TfrmYgJcEdit"_s,
            owner()
                + Columns{{u"F_Xm"_s, u"奖惩项目"_s, 57},
                          {u"F_Lx"_s, u"奖惩类型"_s, 57},
                          {u"F_PZemp"_s, u"批准人员"_s, 57},
                          {u"F_CXdate"_s, u"撤销日期"_s, 57}});
        row(u"员工调薪管理"_s, u"RS_TX"_s, u"Rs_TX"_s, u"TfrmYgTxEdit"_s,
            owner()
                + Columns{{u"RQ"_s, u"调薪日期"_s, 57},
                          {u"F_PZemp"_s, u"批准人员"_s, 57},
                          {u"F_beginPrice"_s, u"调前薪资"_s, 57},
                          {u"F_endPrice"_s, u"调后薪资"_s, 57}});
        row(u"员工证件管理"_s, u"RS_ZJ"_s, u"Rs_ZJ"_s, u"TfrmYgZJEdit"_s,
            owner()
                + Columns{{u"F_dqdate"_s, u"证件到期日期"_s, 57},
                          {u"F_dir"_s, u"图片路径"_s, 57},
                          {u"F_mem"_s, u"备注"_s, 100}});
        row(u"计件工资"_s, u"GZ_JJGZ"_s, u"Gz_JJGZ"_s, u"TfrmGZ_JJGZEdit"_s, wages(u"计件工序"_s, u"数量"_s));
        row(u"计时工资"_s, u"GZ_JSGZ"_s, u"GZ_JSGZ"_s, u"TfrmGZ_JSGZEdit"_s, wages(u"计时工种"_s, u"工作时间"_s));
        row(u"打印模板设置"_s, u"Pub_PrintModal"_s, u"Pub_PrintModal"_s, u"TfrmPub_PrintModalEdit"_s,
            Columns{{u"ObjectName"_s, u"单据名称"_s, 57},
                    {u"FileName"_s, u"Excel打印模板"_s, 300},
                    {u"DetailRowBegin"_s, u"明细数据开始行"_s, 57}});
    }
    void functions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, dataset);
        QFETCH(QString, table);
        QFETCH(QString, dialog);
        QFETCH(Columns, columns);
        ScriptedUiService ui;
        if (table == u"Pub_PrintModal"_s)
            QCOMPARE(fx->server->execute(u"insert into Pub_PrintModal(ID, ObjectName, FileName, DetailRowBegin)"
                                         " values(1, '销售出库单', 'Reports/out.xls', 6)"_s),
                     1);
        // from another function, as the one window moves between them
        TRs_SingleFrm *w = openWindow(windows, caption == u"员工履历管理"_s ? u"员工调薪管理"_s : u"员工履历管理"_s);
        w->SwitchFunction(caption);

        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->FDataSet, fx->data->dataset(dataset));
        QCOMPARE(grid(w)->dataset(), fx->data->dataset(dataset));
        QCOMPARE(w->FTableName, table);
        QCOMPARE(w->FDialogClass, dialog);
        QCOMPARE(w->function().baseIsSelect(), caption.startsWith(u"计"_s));
        if (!w->function().baseIsSelect())
            QCOMPARE(w->FBase, table);
        QCOMPARE(gridRows(w), count(u"select count(*) from "_s + table));

        const QAbstractItemModel *model = grid(w)->model();
        const QHeaderView *header = grid(w)->horizontalHeader();
        QCOMPARE(model->columnCount(), columns.size());
        for (int c = 0; c < columns.size(); ++c) {
            QCOMPARE(grid(w)->datasetModel()->fieldNameAt(c).toLower(), columns.at(c).field.toLower());
            QCOMPARE(model->headerData(c, Qt::Horizontal).toString(), columns.at(c).title);
            QCOMPARE(header->sectionSize(c), columns.at(c).width);
        }
        // the list's look: no search box or status tabs; 删除 offered; the tree for records and wages
        QVERIFY(!child<QWidget>(w, u"Panel1"_s)->isVisible());
        QVERIFY(!child<QWidget>(w, u"TabStatus"_s)->isVisible());
        QVERIFY(child<QToolButton>(w, u"btnDel"_s)->isVisible());
        QCOMPARE(tree(w)->isVisible(), table != u"Pub_PrintModal"_s);
        w->grab().save(hrScreenshot(u"HrRecords_"_s + table + u".png"_s));

        // 增加 opens the function's dialog on its table, captioned after it (the wage dialogs come with payroll)
        if (!w->function().baseIsSelect()) {
            QString seen;
            ModalWatcher watcher;
            watcher.onNext<TfrmComEdit>([&seen](TfrmComEdit *d) {
                seen = d->objectName() + u'|' + d->windowTitle() + u'|' + d->FTableName + u'|' + d->FMode;
                child<QPushButton>(*d, u"btnCancel_New"_s)->click();
            });
            press(*w, u"btnNew"_s);
            QVERIFY(watcher.acted());
            QCOMPARE(seen, dialog.mid(1) + u'|' + caption + u'|' + table + u"|I"_s);
            QCOMPARE(gridRows(w), count(u"select count(*) from "_s + table));
        }
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // A switch keeps the window and its tree (opened nodes stay open) and moves the grid, its footer and the
    // window's handlers to the new dataset; the old one is closed. An unknown caption changes nothing.
    void switchingKeepsWindowAndTree()
    {
        ScriptedUiService ui;
        TRs_SingleFrm *w = openWindow(windows, u"员工合同管理"_s);
        ClientDataset *contracts = fx->data->dataset(u"RS_Contract"_s);
        QTreeWidgetItem *top = node(w, u"朗沐电子"_s);
        QVERIFY(top);
        expand(top);
        QVERIFY(node(w, u"行政部"_s));

        w->SwitchFunction(u"计件工资"_s);
        QCOMPARE(node(w, u"朗沐电子"_s), top);
        QVERIFY(top->isExpanded());
        QVERIFY(!contracts->isActive());
        QVERIFY(fx->data->dataset(u"GZ_JJGZ"_s)->isActive());
        // wage amounts are summed under the grid; record kinds have nothing to sum
        QCOMPARE(grid(w)->footerFields(), QStringList{u"JE"_s});
        QCOMPARE(grid(w)->footerCaption(), u"合计"_s);

        w->SwitchFunction(u"员工考评管理"_s);
        QVERIFY(grid(w)->footerFields().isEmpty());
        // the new dataset's events reach the window: a row added through it enables 编辑
        QVERIFY(w->FDataSet->recordCount() > 0);
        QVERIFY(child<QToolButton>(w, u"btnModify"_s)->isEnabled());

        const QString title = w->windowTitle();
        w->SwitchFunction(u"员工宿舍管理"_s);
        QCOMPARE(w->windowTitle(), title);
        QCOMPARE(w->FDataSet, fx->data->dataset(u"RS_KH"_s));
        QCOMPARE(w->FTableName, u"Rs_KH"_s);
        QVERIFY(w->FDataSet->isActive());
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The root holds the company and opens at once; a department is read the first time it opens: its
    // sub-departments, then its employees by name with an icon for 男 and another for anyone else.
    void treeOpening()
    {
        ScriptedUiService ui;
        QCOMPARE(
            fx->server->execute(u"insert into YG(ID, BH, XM, XB, BMID) values(9201, 'T9201', '甲''乙', '女', 3)"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into BM(ID, MC, ParentCode, ZT) values(9004, '档案''室', 3, 0)"_s), 1);
        QCOMPARE(fx->server->execute(u"insert into YG(ID, BH, XM, XB, BMID) values(9202, 'T9202', '丙', '男', 9004)"_s),
                 1);
        QCOMPARE(fx->server->execute(u"insert into Rs_Contract(ID, F_empID, F_code) values(99001, 9202, 'T9202')"_s),
                 1);
        TRs_SingleFrm *w = openWindow(windows, u"员工合同管理"_s);
        QTreeWidget *t = tree(w);
        QCOMPARE(t->topLevelItemCount(), 1);
        QTreeWidgetItem *root = t->topLevelItem(0);
        QCOMPARE(root->text(0), u"朗沐电子有限公司"_s);
        QVERIFY(root->isExpanded());
        QCOMPARE(root->childCount(), 1);
        QTreeWidgetItem *company = root->child(0);
        QCOMPARE(company->text(0), u"朗沐电子"_s);
        QCOMPARE(company->childCount(), 1);
        QCOMPARE(company->child(0)->text(0), DepartmentEmployeeTree::Placeholder);

        expand(company);
        expand(node(w, u"行政部"_s));
        QTreeWidgetItem *admin = node(w, u"行政部"_s);
        QStringList texts;
        for (int i = 0; i < admin->childCount(); ++i)
            texts << admin->child(i)->text(0);
        const int staff = count(u"select count(*) from YG where BMID = 3"_s);
        QCOMPARE(texts.size(), 3 + staff);
        // in the server's order of names, as the employees below them
        QCOMPARE(texts.mid(0, 3), (QStringList{u"人事科"_s, u"后勤科"_s, u"档案'室"_s}));
        for (int i = 0; i < 3; ++i)
            QCOMPARE(admin->child(i)->child(0)->text(0), DepartmentEmployeeTree::Placeholder);
        const QStringList employees = texts.mid(3);
        QVERIFY(employees.contains(u"甲'乙"_s));
        QStringList ordered = employees;
        std::sort(ordered.begin(), ordered.end());
        QCOMPARE(employees, ordered);
        // icons: one for men, another for everyone else
        const QString man = fx->server->scalar(u"select XM from YG where BMID = 3 and XB = '男'"_s).toString();
        QVERIFY(!man.isEmpty());
        const qint64 manIcon = node(w, man)->icon(0).pixmap(16).toImage().pixel(8, 3);
        const qint64 womanIcon = node(w, u"甲'乙"_s)->icon(0).pixmap(16).toImage().pixel(8, 3);
        QVERIFY(manIcon != womanIcon);

        // read once: closing and opening again does not add the children twice
        admin->setExpanded(false);
        expand(admin);
        QCOMPARE(admin->childCount(), 3 + staff);

        // a quote in a department's name: its employee and records all the same
        expand(node(w, u"档案'室"_s));
        QVERIFY(node(w, u"丙"_s));
        click(w, node(w, u"档案'室"_s));
        QCOMPARE(gridRows(w), 1);
        QCOMPARE(w->FDataSet->value(u"F_empID"_s).toInt(), 9202);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // What a click lists: the root every department the user may see, a department its own and those below,
    // an employee his own records wherever they were made; the command text as the window builds it. A record
    // whose employee is gone is in the first load and in no click.
    void treeClicks_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        QTest::newRow("contracts") << u"员工合同管理"_s << u"Rs_Contract"_s;
        QTest::newRow("training, F_Code spelt apart") << u"员工培训管理"_s << u"Rs_PX"_s;
    }
    void treeClicks()
    {
        QFETCH(QString, caption);
        QFETCH(QString, table);
        ScriptedUiService ui;
        const int employee = fx->server->scalar(u"select min(F_empID) from "_s + table).toInt();
        QCOMPARE(fx->server->execute(u"insert into "_s + table + u"(ID, F_empID) values(99001, 88888)"_s), 1);
        // a record made while the employee was elsewhere still follows him
        QCOMPARE(fx->server->execute(u"insert into "_s + table + u"(ID, F_empID) values(99002, "_s
                                     + QString::number(employee) + u")"_s),
                 1);
        TRs_SingleFrm *w = openWindow(windows, caption);
        const int all = count(u"select count(*) from "_s + table);
        QCOMPARE(gridRows(w), all);

        click(w, tree(w)->topLevelItem(0));
        QCOMPARE(gridRows(w), all - 1);
        QCOMPARE(w->FLastCommandText, u" select Z.* from "_s + table
                                          + u" Z,YG Y,BM C where Z.F_empID =Y.ID and  Y.BMID = C.ID "
                                            " and C.ID In( select id from bm  ) order by F_code"_s);

        expand(node(w, u"朗沐电子"_s));
        click(w, node(w, u"行政部"_s));
        QCOMPARE(gridRows(w), recordsIn(table, u"3, 31, 32"_s));
        QVERIFY(w->FLastCommandText.contains(u" and C.ID In(3,31,32 ) order by F_code"_s));
        expand(node(w, u"行政部"_s));
        click(w, node(w, u"人事科"_s));
        QCOMPARE(gridRows(w), recordsIn(table, u"31"_s));

        const QString name =
            fx->server->scalar(u"select XM from YG where ID = "_s + QString::number(employee)).toString();
        const QString department = fx->server
                                       ->scalar(u"select MC from BM where ID = (select BMID from YG where ID = "_s
                                                + QString::number(employee) + u")"_s)
                                       .toString();
        QTreeWidgetItem *dept = node(w, department);
        QVERIFY2(dept, qPrintable(department));
        for (QTreeWidgetItem *up = dept; up; up = up->parent())
            expand(up);
        expand(dept);
        QTreeWidgetItem *person = nullptr;
        for (int i = 0; i < dept->childCount(); ++i) {
            if (dept->child(i)->text(0) == name)
                person = dept->child(i);
        }
        QVERIFY(person);
        click(w, person);
        QCOMPARE(gridRows(w),
                 count(u"select count(*) from "_s + table + u" where F_empID = "_s + QString::number(employee)));
        QVERIFY(w->FLastCommandText.endsWith(u" and Y.id="_s + QString::number(employee) + u" order by F_code"_s));
        // a department not opened yet lists its records all the same
        expand(node(w, u"生产部"_s));
        QTreeWidgetItem *unopened = node(w, u"装配车间"_s);
        QVERIFY(unopened && unopened->childCount() == 1);
        QCOMPARE(unopened->child(0)->text(0), DepartmentEmployeeTree::Placeholder);
        click(w, unopened);
        QCOMPARE(gridRows(w), recordsIn(table, u"51"_s));
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The wage entries list every row on switching and filter by their own SELECT on a click.
    void wageEntriesByTree_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("table");
        QTest::newRow("计件工资") << u"计件工资"_s << u"Gz_JJGZ"_s;
        QTest::newRow("计时工资") << u"计时工资"_s << u"Gz_JSGZ"_s;
    }
    void wageEntriesByTree()
    {
        QFETCH(QString, caption);
        QFETCH(QString, table);
        ScriptedUiService ui;
        // an entry of an office clerk beside the workshops' ones
        QCOMPARE(fx->server->execute(u"insert into "_s + table
                                     + u"(ID, RQ, F_empID, F_GxID, F_DJ, F_SL, F_JBGZ)"
                                       " select 99001, '2026-01-05', min(ID), 1, 2, 3, 0 from YG where BMID = 3"_s),
                 1);
        const int all = count(u"select count(*) from "_s + table);
        TRs_SingleFrm *w = openWindow(windows, caption);
        QCOMPARE(gridRows(w), all);
        QVERIFY(w->FDataSet->commandText().endsWith(u" where 1 =1 "_s));
        QVERIFY(w->FDataSet->commandText().startsWith(w->FBase));
        expand(node(w, u"朗沐电子"_s));
        click(w, node(w, u"生产部"_s));
        const int production = recordsIn(table, u"5, 51, 52, 53"_s);
        QVERIFY(production > 0 && production < all);
        QCOMPARE(gridRows(w), production);
        QCOMPARE(w->FLastCommandText, w->FBase + u" where 1 =1  and C.ID In(5,51,52,53 )"_s);
        QVERIFY(!w->FDataSet->fieldByName(u"YG_Name"_s).asString().isEmpty());
        // their dialogs come with the payroll module: until then 增加 says so
        ui.expectMessage(u"该功能尚未提供。"_s);
        press(*w, u"btnNew"_s);
        QVERIFY(ui.pending().isEmpty());
    }

    // A clerk whose groups name 行政部 starts on his departments' records and sees a tree of them only; the
    // administrator starts on every record.
    void restrictedClerk()
    {
        ScriptedUiService ui;
        QCOMPARE(fx->server->execute(u"insert into Gz_JJGZ(ID, RQ, F_empID, F_GxID, F_DJ, F_SL, F_JBGZ)"
                                     " select 99001, '2026-01-05', min(ID), 1, 2, 3, 0 from YG where BMID = 31"_s),
                 1);
        fx->logOnAs(u"ZHANG"_s, u"(3)"_s, true);
        TRs_SingleFrm *w = openWindow(windows, u"员工调动管理"_s);
        const int mine = recordsIn(u"Rs_DD"_s, u"3, 31, 32"_s);
        QVERIFY(mine < count(u"select count(*) from Rs_DD"_s));
        QCOMPARE(gridRows(w), mine);
        QTreeWidgetItem *root = tree(w)->topLevelItem(0);
        QCOMPARE(root->childCount(), 1);
        QCOMPARE(root->child(0)->text(0), u"行政部"_s);
        expand(root->child(0));
        QVERIFY(node(w, u"人事科"_s));
        QVERIFY(!node(w, u"财务部"_s));
        click(w, root);
        QCOMPARE(gridRows(w), mine);
        // the wage entries too
        w->SwitchFunction(u"计件工资"_s);
        QCOMPARE(gridRows(w), recordsIn(u"Gz_JJGZ"_s, u"3, 31, 32"_s));
        QVERIFY(gridRows(w) < count(u"select count(*) from Gz_JJGZ"_s));
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The menu commands open the one window and switch it; its tab follows the caption and goes with it.
    void openedByCommands()
    {
        ScriptedUiService ui;
        MainWindowFixture main;
        QVERIFY(main.exposed);
        main.main->runCommand(u"mnuYght"_s);
        QCOMPARE(main.children().size(), 1);
        auto *w = qobject_cast<TRs_SingleFrm *>(main.children().first()->widget());
        QVERIFY(w);
        QCOMPARE(w->objectName(), u"Rs_SingleFrm"_s);
        QCOMPARE(w->windowTitle(), u"员工合同管理"_s);
        QTRY_VERIFY(main.tabTexts().join(u'|').contains(u"员工合同管理"_s));
        QVERIFY(!main.tabTexts().join(u'|').contains(u"人事单表模板"_s));
        QCOMPARE(gridRows(w), count(u"select count(*) from Rs_Contract"_s));

        const QList<std::pair<QString, QString>> commands = {
            {u"mnuYgll"_s, u"员工履历管理"_s}, {u"mnuYgpx"_s, u"员工培训管理"_s}, {u"mnuYgkp"_s, u"员工考评管理"_s},
            {u"mnuYgdd"_s, u"员工调动管理"_s}, {u"mnuYgjc"_s, u"员工奖惩管理"_s}, {u"mnuYgtx"_s, u"员工调薪管理"_s},
            {u"mnuYgzj"_s, u"员工证件管理"_s}};
        QString previous = u"员工合同管理"_s;
        for (const auto &[command, caption] : commands) {
            main.main->runCommand(command);
            QCOMPARE(main.children().size(), 1);
            QCOMPARE(main.children().first()->widget(), static_cast<QWidget *>(w));
            QCOMPARE(w->windowTitle(), caption);
            const QString tabs = main.tabTexts().join(u'|');
            QVERIFY2(tabs.contains(caption), qPrintable(tabs));
            QVERIFY2(!tabs.contains(previous), qPrintable(tabs));
            previous = caption;
        }
        QTest::qWait(50);
        main.main->grab().save(hrScreenshot(u"HrRecordsInMainWindow.png"_s));

        // 员工履历 of the navigation window runs mnuYgll
        TfrmMDIClient *navigation = main.main->openNavigation();
        auto *entry = navigation->findChild<NavigationEntry *>(u"mnuYgWork"_s);
        QVERIFY(entry && entry->isEnabled());
        QTest::mouseClick(entry->picture(), Qt::LeftButton);
        QTRY_COMPARE(w->windowTitle(), u"员工履历管理"_s);
        press(*w, u"btnExit"_s);
        QTRY_VERIFY(!main.tabTexts().join(u'|').contains(u"员工履历管理"_s));
        QVERIFY(!fx->data->dataset(u"RS_Work"_s)->isActive());
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // The print templates open modally on a window of their own, read when shown, without the tree; the child
    // window open at the time keeps its grid and rows.
    void printTemplatesBesideAnOpenFunction()
    {
        ScriptedUiService ui;
        QCOMPARE(fx->server->execute(u"insert into Pub_PrintModal(ID, ObjectName, FileName, DetailRowBegin)"
                                     " values(1, '采购入库单', 'Reports/in.xls', 5)"_s),
                 1);
        TRs_SingleFrm *w = openWindow(windows, u"员工合同管理"_s);
        const int contracts = gridRows(w);
        ModalWatcher watcher;
        int templates = -1;
        bool treeShown = true;
        QString title;
        ClientDataset *shown = nullptr;
        watcher.onNext<TRs_SingleFrm>([&](TRs_SingleFrm *modal) {
            title = modal->windowTitle();
            templates = gridRows(modal);
            shown = grid(modal)->dataset();
            treeShown = tree(modal)->isVisible();
            modal->grab().save(hrScreenshot(u"HrRecords_PrintTemplates.png"_s));
            press(*modal, u"btnExit"_s);
        });
        TRs_SingleFrm::ShowModalFunction(u"Pub_PrintModal"_s, u"打印模板设置"_s, u"Pub_PrintModal"_s,
                                         u"Pub_PrintModal"_s, w);
        QVERIFY(watcher.acted());
        QCOMPARE(title, u"打印模板设置"_s);
        QCOMPARE(templates, 1);
        QCOMPARE(shown, fx->data->dataset(u"Pub_PrintModal"_s));
        QVERIFY(!treeShown);
        QCOMPARE(grid(w)->dataset(), fx->data->dataset(u"RS_Contract"_s));
        QCOMPARE(w->FDataSet, fx->data->dataset(u"RS_Contract"_s));
        QCOMPARE(gridRows(w), contracts);
        QVERIFY(ui.takeUnexpected().isEmpty());
    }

    // 删除 asks and removes the record on the server; No keeps it.
    void deleting()
    {
        ScriptedUiService ui;
        TRs_SingleFrm *w = openWindow(windows, u"员工奖惩管理"_s);
        const int before = count(u"select count(*) from Rs_JC"_s);
        const QVariant id = w->FDataSet->value(u"ID"_s);
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::No);
        press(*w, u"btnDel"_s);
        QCOMPARE(count(u"select count(*) from Rs_JC"_s), before);
        ui.expectMessage(u"确定要删除此项资料吗?"_s, QMessageBox::Yes);
        press(*w, u"btnDel"_s);
        QCOMPARE(count(u"select count(*) from Rs_JC"_s), before - 1);
        QCOMPARE(count(u"select count(*) from Rs_JC where ID = "_s + id.toString()), 0);
        QVERIFY(ui.pending().isEmpty());
    }
};

LUMO_TEST(TestHrRecords)
#include "tst_hrrecords.moc"
