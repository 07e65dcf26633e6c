/*
 * Drives the employee import window end to end against a fresh demo account set. Each test writes
 * an .xlsx into a temporary program folder and scripts the expected message boxes and file choice
 * through ScriptedUiService. It then clicks the window's buttons and reads YG and BM straight from
 * the account database. The init and cleanup pair gives each test function a new HrFixture and
 * points ProgramFolder at the temporary directory, so the template and error file are written
 * there. Snapshots taken before and after prove that faults, refusals, declined departments and
 * cancels leave staff and departments as they were.
 */
#include "employeeimport.h"
#include "hrfixture.h"
#include "hrmodules.h"
#include "importworkbook.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "programfolder.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "xlsxreader.h"
#include "tfrmtranexcel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {
// Informational message shown before every file choice; windowWith queues it ahead of the file
// dialog.
const QString TemplateNotice = u"源Excel表格格式请看安装目录下面的《数据导入模板.xlsx》"_s;
// Start of the new-department question; tests append one line per new department, then the closing
// question.
const QString NewDepartmentsQuestion = u"以下部门不存在，将作为顶级部门新建："_s;

// Builds the expected fault summary, whose count is lines.size() and whose body is every line;
// showsTwentyOfManyFaults builds its own because it shows fewer lines than the count.
QString faultsMessage(const QStringList &lines)
{
    return u"发现%1处错误，没有导入任何数据，请改正后重新导入。\n"_s.arg(lines.size()) + lines.join(u'\n');
}
}

// The employee import driven through its window against a fresh demo account set, with workbooks written by
// libxlsxwriter.
class TestEmployeeImport : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;
    // Per-test directory that ProgramFolder points at, so each test starts without a template or
    // error file.
    std::unique_ptr<QTemporaryDir> folder;

    // Absolute path of a workbook inside the temporary folder.
    QString path(const QString &name) const { return folder->filePath(name); }
    // Single value from the fixture's server, used for the post-import checks on YG and BM.
    QVariant scalar(const QString &sql) const { return fx->server->scalar(sql); }
    // Every row of a table as text, straight from the account database.
    QStringList snapshot(const QString &table) const
    {
        // Opens account 001's database file directly, so the rows read are what was committed.
        auto db = SqliteDatabase::open(ServerFolder::accountDatabase(fx->server->home(), u"001"_s));
        // Ordering by ID makes two snapshots of an unchanged table compare equal.
        auto cursor = db->query(u"select * from %1 order by ID"_s.arg(table));
        QStringList rows;
        while (cursor->next()) {
            QStringList values;
            for (int c = 0; c < cursor->columns().size(); ++c)
                values << cursor->value(c).toString();
            // Columns are joined with '|' so one string stands for a whole row and any changed
            // value shows up in a comparison.
            rows << values.join(u'|');
        }
        return rows;
    }
    QString errorFile() const
    {
        // The error file sits under the program path, which init redirects to the temporary
        // folder.
        QFile file(ProgramPath(EmployeeImport::ErrorFileName));
        // A missing or unreadable file yields an empty string rather than a failure.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The window with the workbook chosen through its first button.
    std::unique_ptr<TFrmTranExcel> windowWith(ScriptedUiService &ui, const QString &workbook,
                                              const QString &refusal = QString())
    {
        // Built fresh for each call; the expectations below are queued in the order the window
        // asks for them.
        auto w = std::make_unique<TFrmTranExcel>(u"yg"_s, u"yg"_s, true);
        ui.expectMessage(TemplateNotice);
        ui.expectFile(FileChoice{workbook, 1});
        // A refusal, when given, is expected right after the file choice, as the window's reaction
        // to a bad file.
        if (!refusal.isEmpty())
            ui.expectMessage(refusal);
        // Clicking btnOpen consumes the queued notice, the file choice and, if present, the
        // refusal.
        child<QPushButton>(*w, u"btnOpen"_s)->click();
        return w;
    }
    static void importNow(const TFrmTranExcel &w) { child<QPushButton>(w, u"btnImport"_s)->click(); }
    static QList<QVariantList> simpleHeadings()
    {
        // One heading row; the sheets in badCellsChangeNothing and noEmployeesChangeNothing put
        // their data rows below it.
        return {{u"编号"_s, u"姓名"_s, u"出生日期"_s, u"基本工资"_s}};
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
        folder = std::make_unique<QTemporaryDir>();
        // Redirecting the program folder keeps the template and error file out of the real install
        // directory.
        ProgramFolder::setPath(folder->path());
    }
    void cleanup()
    {
        // The path is cleared before the fixture and folder are destroyed.
        ProgramFolder::setPath(QString());
        fx.reset();
        folder.reset();
    }

    void replacesTheStaffInSheetOrder_data()
    {
        // Each data row writes the same workbook with a different date system, so dates must
        // decode to the same day either way.
        QTest::addColumn<bool>("date1904");
        QTest::newRow("1900 dates") << false;
        QTest::newRow("1904 dates") << true;
    }
    void replacesTheStaffInSheetOrder()
    {
        QFETCH(bool, date1904);
        // an old photo and salary row above every employee: new keys must not meet them
        fx->executeNative(u"insert into yg_pict(ID, YGID, Ext) values(90001, 7000, 'jpg')"_s);
        fx->executeNative(u"insert into Gz_Month(ZBID, YGID, HH) values(1, 7100, 1)"_s);
        // Expected largest existing employee key; new employees are expected at 7101 to 7112 in
        // sheet order.
        const qint64 k = 7100;
        const QStringList departmentsBefore = snapshot(u"BM"_s);
        const QDate born(1990, 5, 17);
        const QVariant none;
        // 13 data rows: E01 to E10 are imported, the row without a number and the row whose number
        // is two spaces count as 2 skipped, and the fully empty row is counted in neither.
        ImportSheet first{u"员工"_s,
                          {{u"编号"_s, u"姓名"_s, u"部门"_s, u"出生日期"_s, u"基本工资"_s, u"入职日期"_s},
                           {u"E01"_s, u"O'Brien"_s, u"财务部"_s, born, u"1,234.50"_s, u"2020-01-02"_s},
                           {u"E02"_s, u"王'五"_s, u"新部门"_s, u"1991/2/3"_s, 3000, u"2020.3.4"_s},
                           {none, u"没有编号"_s, u"财务部"_s},
                           {u"E03"_s, u"张三"_s, u"新部门"_s, born.addDays(1), none, none},
                           {u"E04"_s, u"李四"_s, none, none, 1500.25, none},
                           {u"E05"_s, u"钱五"_s, u"财务部"_s},
                           {u"E06"_s, u"孙六"_s, u"行政部"_s},
                           {},
                           {u"E07"_s, u"周七"_s, u"行政部"_s},
                           {u"E08"_s, u"吴八"_s, u"财务部"_s},
                           {u"  "_s, u"空白编号"_s},
                           {u"E09"_s, u"郑九"_s, u"财务部"_s},
                           {u"E10"_s, u"冯十"_s, u"财务部"_s}}};
        // another column order, a gap column, and a heading row of its own
        ImportSheet second{u"二部"_s,
                           {{u"姓名"_s, none, u"基本工资"_s, u"编号"_s, u"部门"_s, u"入职日期"_s, u"出生日期"_s},
                            {u"陈一"_s, u"不读"_s, 88, u"F01"_s, u"新部门"_s, none, born},
                            {u"陈二"_s, none, none, u"F02"_s, u"另一部门"_s}}};
        // Two sheets give 10 plus 2 employees, which makes the 12 in the success message.
        QVERIFY(writeImportWorkbook(path(u"staff.xlsx"_s), {first, second}, date1904));

        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"staff.xlsx"_s));
        // Opening a workbook also leaves the import template beside the program.
        QVERIFY(QFile::exists(ProgramPath(TFrmTranExcel::TemplateFileName)));
        // Headings are read from the first sheet.
        QCOMPARE(w->headings(), (QStringList{u"编号"_s, u"姓名"_s, u"部门"_s, u"出生日期"_s, u"基本工资"_s, u"入职日期"_s}));
        child<QCheckBox>(*w, u"cbAll"_s)->click();
        // cbAll ticks both sheets, so the second sheet with its own column order is imported too.
        QCOMPARE(w->tickedSheets(), (QStringList{u"员工"_s, u"二部"_s}));
        // Each new department is listed once, at its first cell: 新部门 at 员工 row 3 column C (E02),
        // and 另一部门 at 二部 row 3 column E. The second sheet's earlier 新部门 is not repeated.
        ui.expectMessage(NewDepartmentsQuestion + u"\n工作表“员工”第3行C列【部门】：“新部门”\n"_s
                         u"工作表“二部”第3行E列【部门】：“另一部门”\n继续吗？"_s,
                         QMessageBox::Yes);
        // Success message with 12 imported, 0 errors and the 2 rows skipped for an empty number.
        ui.expectMessage(u"成功导入数据：12;导入错误:0\n跳过编号为空的行：2"_s);
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        // Messages so far are the template notice, the department question and the result, so
        // index 2 is the result.
        QCOMPARE(ui.messages().at(2).title, u"提示"_s);

        QCOMPARE(scalar(u"select count(*) from YG"_s).toInt(), 12);
        const QStringList order = {u"E01"_s, u"E02"_s, u"E03"_s, u"E04"_s, u"E05"_s, u"E06"_s,
                                   u"E07"_s, u"E08"_s, u"E09"_s, u"E10"_s, u"F01"_s, u"F02"_s};
        // IDs follow sheet order across both sheets, starting at k + 1.
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(scalar(u"select BH from YG where ID = %1"_s.arg(k + 1 + i)).toString(), order.at(i));
        // Names holding a quote character are stored unchanged.
        QCOMPARE(scalar(u"select XM from YG where BH = 'E01'"_s).toString(), u"O'Brien"_s);
        QCOMPARE(scalar(u"select XM from YG where BH = 'E02'"_s).toString(), u"王'五"_s);
        // The text "1,234.50" with a thousands separator is read as 1234.5.
        QCOMPARE(scalar(u"select JBGZ from YG where BH = 'E01'"_s).toDouble(), 1234.5);
        // An empty salary cell is stored as 0.
        QCOMPARE(scalar(u"select JBGZ from YG where BH = 'E03'"_s).toDouble(), 0.0);
        // The gap column with 不读 under no heading is ignored, and 88 is read from the 基本工资 column
        // wherever it sits.
        QCOMPARE(scalar(u"select JBGZ from YG where BH = 'F01'"_s).toDouble(), 88.0);
        QCOMPARE(scalar(u"select CSRQ from YG where BH = 'E01'"_s).toDate(), born);
        QCOMPARE(scalar(u"select CSRQ from YG where BH = 'E03'"_s).toDate(), born.addDays(1));
        // Slash and dot separated date texts are both accepted.
        QCOMPARE(scalar(u"select CSRQ from YG where BH = 'E02'"_s).toDate(), QDate(1991, 2, 3));
        QCOMPARE(scalar(u"select RZRQ from YG where BH = 'E02'"_s).toDate(), QDate(2020, 3, 4));
        // An empty birth date stays null.
        QVERIFY(scalar(u"select count(*) from YG where BH = 'E04' and CSRQ is null and XM = '李四'"_s).toInt() == 1);
        // The expected department IDs are 1 for a row without a department and 4 for 财务部.
        QCOMPARE(scalar(u"select BMID from YG where BH = 'E04'"_s).toInt(), 1);
        QCOMPARE(scalar(u"select BMID from YG where BH = 'E01'"_s).toInt(), 4);

        // each new department once, at the top, and only those
        QCOMPARE(scalar(u"select count(*) from BM where MC = '新部门' and ParentCode = 0"_s).toInt(), 1);
        // Exactly two departments are added: 新部门 and 另一部门; 行政部 and 财务部 must already exist.
        QCOMPARE(snapshot(u"BM"_s).size(), departmentsBefore.size() + 2);
        const int created = scalar(u"select ID from BM where MC = '新部门'"_s).toInt();
        // E02, E03 and F01 share the one 新部门 record.
        QCOMPARE(scalar(u"select count(*) from YG where BMID = %1"_s.arg(created)).toInt(), 3);
        // Neither orphan key was given to a new employee.
        QCOMPARE(scalar(u"select count(*) from YG where ID in (7000, 7100)"_s).toInt(), 0);
        // The label keeps the final write-phase text with the employee count.
        QCOMPARE(child<QLabel>(*w, u"lblProgress"_s)->text(), u"正在写入员工资料：共12条！"_s);
    }

    // 导入员工资料 asks first; only Yes opens the window, with the mapping of YG in its order.
    void openedFromTheFileMenu_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void openedFromTheFileMenu()
    {
        QFETCH(bool, yes);
        HrModules::registerAll();
        ScriptedUiService ui;
        MainWindowFixture main;
        // The main window must be shown before its menu command is run.
        QVERIFY(main.exposed);
        ui.expectMessage(u"本次操作将清除以前的【员工资料】，继续吗？"_s, yes ? QMessageBox::Yes : QMessageBox::No);
        ModalWatcher watcher;
        QStringList seen;
        // Records the title and every mapping code of the window if it opens, then rejects it so
        // nothing is imported.
        watcher.onNext<TFrmTranExcel>([&seen](TFrmTranExcel *w) {
            seen << w->windowTitle();
            for (const EmployeeImport::Mapping &m : w->mapping())
                seen << m.code;
            w->reject();
        });
        const QStringList staff = snapshot(u"YG"_s);
        // Runs the menu command, which asks the question queued above before anything else
        // happens.
        main.main->runCommand(u"mnuDataIn_YG"_s);
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(ui.messages().first().title, u"询问"_s);
        // The window opens only when the question is answered Yes.
        QCOMPARE(watcher.acted(), yes);
        if (yes) {
            // The title plus 40 mapping codes, starting with BH and XM and ending with BZ.
            QCOMPARE(seen.size(), 1 + 40);
            QCOMPARE(seen.mid(0, 3), (QStringList{u"从EXCEL文件导入数据库"_s, u"BH"_s, u"XM"_s}));
            QCOMPARE(seen.last(), u"BZ"_s);
        }
        // Staff are unchanged in both cases, because the window was rejected or never opened.
        QCOMPARE(snapshot(u"YG"_s), staff);
    }

    // The template beside the program carries the mapping's captions in row 1 and is written only when missing.
    void writesTheTemplateOnce()
    {
        ScriptedUiService ui;
        TFrmTranExcel w(u"yg"_s, u"yg"_s, true);
        const QString file = ProgramPath(TFrmTranExcel::TemplateFileName);
        QVERIFY(!QFile::exists(file));
        ui.expectMessage(TemplateNotice);
        // An empty FileChoice answers the dialog without a file, so no headings are read.
        ui.expectFile(FileChoice());
        child<QPushButton>(w, u"btnOpen"_s)->click();
        QCOMPARE(ui.pending(), QStringList());
        QVERIFY(w.headings().isEmpty());
        {
            XlsxReader reader(file);
            QStringList captions;
            // Columns are 1-based; row 1 holds one caption per mapped field.
            for (int c = 1; c <= reader.sheet(0).columnCount(); ++c)
                captions << reader.sheet(0).text(1, c);
            // 40 captions, matching the 40 mapping codes seen from the menu.
            QCOMPARE(captions.size(), 40);
            QCOMPARE(captions.mid(0, 5), (QStringList{u"编号"_s, u"姓名"_s, u"助记码"_s, u"性别"_s, u"部门"_s}));
            // The template carries headings only, with no data rows.
            QCOMPARE(reader.sheet(0).rowCount(), 1);
        }
        // the clerk's own template stays
        QVERIFY(writeImportWorkbook(file, {{u"我的"_s, {{u"编号"_s}}}}));
        // The file already exists, so ensureTemplate leaves the single sheet 我的 in place.
        w.ensureTemplate();
        QCOMPARE(XlsxReader(file).sheetNames(), QStringList{u"我的"_s});
    }

    void badCellsChangeNothing_data()
    {
        QTest::addColumn<QList<QVariantList>>("first");  // rows of sheet 甲 below the headings
        QTest::addColumn<QList<QVariantList>>("second"); // sheet 乙 from row 1; empty: no such sheet
        QTest::addColumn<QStringList>("faults");
        const QList<QVariantList> none;
        const QList<QVariantList> one = {{u"A1"_s, u"甲一"_s}};
        QTest::newRow("date") << QList<QVariantList>{{u"A1"_s, u"甲一"_s, u"2020-13-45"_s}} << none
                              << QStringList{u"工作表“甲”第2行C列【出生日期】：“2020-13-45”不是有效的日期"_s};
        QTest::newRow("number") << QList<QVariantList>{{u"A1"_s, u"甲一"_s, QVariant(), u"12x"_s}} << none
                                << QStringList{u"工作表“甲”第2行D列【基本工资】：“12x”不是有效的数字"_s};
        // An 11-character number against the 10-character limit.
        QTest::newRow("long number") << QList<QVariantList>{{u"12345678901"_s, u"甲一"_s}} << none
                                     << QStringList{u"工作表“甲”第2行A列【编号】：长度超过10个字符"_s};
        // Ten characters outside the basic plane take 20 UTF-16 units but count as ten, so the
        // only fault left is the date x on row 3.
        QTest::newRow("ten characters beyond the basic plane are not too long")
            << QList<QVariantList>{{u"A1"_s, u"甲一"_s}, {u"𠀀𠀁𠀂𠀃𠀄𠀅𠀆𠀇𠀈𠀉"_s, u"甲二"_s, u"x"_s}} << none
            << QStringList{u"工作表“甲”第3行C列【出生日期】：“x”不是有效的日期"_s};
        // Numbers are compared without case: a1 is reported against A1, naming the first row.
        QTest::newRow("key twice") << QList<QVariantList>{{u"A1"_s, u"甲一"_s}, {u"a1"_s, u"甲二"_s}} << none
                                   << QStringList{u"工作表“甲”第3行A列【编号】：编号“a1”与工作表“甲”第2行重复"_s};
        // Duplicates are found across sheets: 乙 row 3 repeats A1 from 甲 row 2, while B1 on row 2
        // is fine.
        QTest::newRow("key on two sheets")
            << one << QList<QVariantList>{simpleHeadings().first(), {u"B1"_s}, {u"A1"_s, u"乙一"_s}}
            << QStringList{u"工作表“乙”第3行A列【编号】：编号“A1”与工作表“甲”第2行重复"_s};
        // A sheet lacking a mapped heading is reported against its row 1.
        QTest::newRow("heading missing")
            << one << QList<QVariantList>{{u"编号"_s, u"姓名"_s, u"出生日期"_s}, {u"B1"_s}}
            << QStringList{u"工作表“乙”第1行没有列【基本工资】"_s};
        // Several faults in one row are all reported, in column order.
        QTest::newRow("several")
            << QList<QVariantList>{{u"A1"_s, u"甲一"_s, u"昨天"_s, u"1.2.3"_s}}
            << none
            << QStringList{u"工作表“甲”第2行C列【出生日期】：“昨天”不是有效的日期"_s,
                           u"工作表“甲”第2行D列【基本工资】：“1.2.3”不是有效的数字"_s};
    }
    void badCellsChangeNothing()
    {
        QFETCH(QList<QVariantList>, first);
        QFETCH(QList<QVariantList>, second);
        QFETCH(QStringList, faults);
        // Sheet 甲 always gets the simple headings; sheet 乙 is written only when its rows are
        // given.
        QList<ImportSheet> sheets{{u"甲"_s, simpleHeadings() + first}};
        if (!second.isEmpty())
            sheets << ImportSheet{u"乙"_s, second};
        QVERIFY(writeImportWorkbook(path(u"bad.xlsx"_s), sheets));
        const QStringList staff = snapshot(u"YG"_s);
        const QStringList departments = snapshot(u"BM"_s);

        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"bad.xlsx"_s));
        child<QCheckBox>(*w, u"cbAll"_s)->click();
        // Every fault in one summary, listed in the order given.
        ui.expectMessage(faultsMessage(faults));
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(ui.messages().last().icon, QMessageBox::Warning);
        QCOMPARE(ui.messages().last().title, u"提示"_s);
        QCOMPARE(snapshot(u"YG"_s), staff);
        QCOMPARE(snapshot(u"BM"_s), departments);
        // The error file lists each fault on its own line, ending with a newline.
        QCOMPARE(errorFile(), faults.join(u'\n') + u'\n');
    }

    void showsTwentyOfManyFaults()
    {
        QList<QVariantList> rows = simpleHeadings();
        QStringList all;
        for (int i = 0; i < 25; ++i) {
            rows << QVariantList{u"K%1"_s.arg(i), u"某人"_s, QVariant(), u"x%1"_s.arg(i)};
            // Headings take row 1, so data row i sits on sheet row i + 2.
            all << u"工作表“甲”第%1行D列【基本工资】：“x%2”不是有效的数字"_s.arg(i + 2).arg(i);
        }
        QVERIFY(writeImportWorkbook(path(u"many.xlsx"_s), {{u"甲"_s, rows}}));
        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"many.xlsx"_s));
        // The count says 25 but the message lists only the first 20 faults.
        ui.expectMessage(u"发现25处错误，没有导入任何数据，请改正后重新导入。\n"_s + all.mid(0, 20).join(u'\n'));
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        // The error file still holds all 25 lines.
        QCOMPARE(errorFile(), all.join(u'\n') + u'\n');
    }

    void refusedRowKeepsEverything()
    {
        // New employees get k + 1 upward, so the trigger below stops the fifth one.
        const qint64 k = EmployeeImport::largestEmployeeId();
        QVERIFY(k > 0);
        // The SQLite trigger aborts that insert with its own message, which should reach the user.
        fx->executeNative(u"create trigger refuse_fifth before insert on YG when new.ID = %1 "
                          u"begin select raise(abort, 'fifth row refused'); end"_s.arg(k + 5));
        QList<QVariantList> rows = {{u"编号"_s, u"姓名"_s, u"部门"_s}};
        for (int i = 1; i <= 8; ++i)
            rows << QVariantList{u"R%1"_s.arg(i), u"某%1"_s.arg(i), u"临时部门"_s};
        QVERIFY(writeImportWorkbook(path(u"refused.xlsx"_s), {{u"甲"_s, rows}}));
        const QStringList staff = snapshot(u"YG"_s);
        const QStringList departments = snapshot(u"BM"_s);

        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"refused.xlsx"_s));
        // The new department is accepted, so the failure comes after it was created.
        ui.expectMessage(NewDepartmentsQuestion + u"\n工作表“甲”第2行C列【部门】：“临时部门”\n继续吗？"_s, QMessageBox::Yes);
        ui.expectMessage(u"导入失败，员工资料没有改变：fifth row refused"_s);
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(ui.messages().last().title, u"错误"_s);
        // Both tables match their snapshots, so the accepted department and the first four
        // employees were rolled back with the failed row.
        QCOMPARE(snapshot(u"YG"_s), staff);
        QCOMPARE(snapshot(u"BM"_s), departments);
        // The database message is also written to the error file.
        QVERIFY(errorFile().contains(u"fifth row refused"_s));
    }

    void declinedDepartmentsChangeNothing()
    {
        QVERIFY(writeImportWorkbook(path(u"d.xlsx"_s), {{u"甲"_s, {{u"编号"_s, u"部门"_s}, {u"D1"_s, u"无此部门"_s}}}}));
        const QStringList staff = snapshot(u"YG"_s);
        const QStringList departments = snapshot(u"BM"_s);
        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"d.xlsx"_s));
        // Answering No creates nothing, and no further message follows.
        ui.expectMessage(NewDepartmentsQuestion + u"\n工作表“甲”第2行B列【部门】：“无此部门”\n继续吗？"_s, QMessageBox::No);
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(snapshot(u"YG"_s), staff);
        QCOMPARE(snapshot(u"BM"_s), departments);
    }

    // Sheets with headings only, or only rows without a number, would empty the staff file for nothing.
    void noEmployeesChangeNothing()
    {
        // 甲 has one row but no number, and 乙 has headings only, so nothing can be imported.
        QVERIFY(writeImportWorkbook(path(u"e.xlsx"_s),
                                    {{u"甲"_s, simpleHeadings() + QList<QVariantList>{{QVariant(), u"无编号"_s}}},
                                     {u"乙"_s, simpleHeadings()}}));
        const QStringList staff = snapshot(u"YG"_s);
        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"e.xlsx"_s));
        child<QCheckBox>(*w, u"cbAll"_s)->click();
        ui.expectMessage(EmployeeImport::NothingToImportText);
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(snapshot(u"YG"_s), staff);
    }

    void cancel_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stopped") << true;
        QTest::newRow("went on") << false;
    }
    void cancel()
    {
        QFETCH(bool, stop);
        QList<QVariantList> rows = simpleHeadings();
        // 250 employees; with the heading row the sheet has 251 rows, which the progress text
        // counts.
        for (int i = 1; i <= 250; ++i)
            rows << QVariantList{u"C%1"_s.arg(i), u"某人"_s};
        QVERIFY(writeImportWorkbook(path(u"c.xlsx"_s), {{u"甲"_s, rows}}));
        const QStringList staff = snapshot(u"YG"_s);
        ScriptedUiService ui;
        auto w = windowWith(ui, path(u"c.xlsx"_s));
        // Presses cancel when progress reaches 100, which triggers the confirmation below.
        ui.pressCancelAt(100);
        ui.expectMessage(u"确实中断操作吗？"_s, stop ? QMessageBox::Yes : QMessageBox::No);
        // Yes ends with nothing changed; No lets the import finish all 250.
        ui.expectMessage(stop ? u"导入已中断，员工资料没有改变。"_s : u"成功导入数据：250;导入错误:0"_s);
        importNow(*w);
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(ui.progressRuns().size(), 1);
        QVERIFY(ui.progressRuns().first().texts.contains(u"正在导入工作表：甲，共251条，正在导入第100条！"_s));
        // Expected maximum is 251 sheet rows when stopped and 250 written employees when the
        // import went on.
        QCOMPARE(child<QProgressBar>(*w, u"ProgressBar1"_s)->maximum(), stop ? 251 : 250);
        if (stop)
            QCOMPARE(snapshot(u"YG"_s), staff);
        else
            QCOMPARE(scalar(u"select count(*) from YG"_s).toInt(), 250);
    }

    void notAWorkbook_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // Bytes written under a .xls name; the window must refuse them.
        QTest::newRow("old .xls") << u"old.xls"_s << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12);
        // Plain comma-separated text under an .xlsx name must be refused the same way.
        QTest::newRow("text named .xlsx") << u"text.xlsx"_s << QByteArray("编号,姓名\nA1,张三\n");
    }
    void notAWorkbook()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        ScriptedUiService ui;
        // The refusal names the full path of the chosen file.
        auto w = windowWith(ui, path(name), u"“%1”不是Excel工作簿（.xlsx）"_s.arg(path(name)));
        QCOMPARE(ui.pending(), QStringList());
        // Only the template notice and the refusal were shown.
        QCOMPARE(ui.messages().size(), 2);
        QVERIFY(w->headings().isEmpty());
        QCOMPARE(child<QListWidget>(*w, u"clbSheets"_s)->count(), 0);
    }

    void mappingByHeadings()
    {
        const QStringList staff = snapshot(u"YG"_s);
        QVERIFY(writeImportWorkbook(path(u"m.xlsx"_s),
                                    {{u"一"_s, {{u"工号"_s, u"姓名"_s, QVariant(), u"部门"_s, u"备注"_s}}},
                                     {u"二"_s, {}},
                                     {u"三"_s, {}}}));
        ScriptedUiService ui;
        TFrmTranExcel w(u"yg"_s, u"yg"_s, true);
        auto *grid = child<QTableWidget>(w, u"sgField"_s);
        // Column 1 of the grid holds field captions and column 2 the chosen sheet heading.
        QCOMPARE(grid->item(0, 1)->text(), u"编号"_s);
        QCOMPARE(grid->item(1, 1)->text(), u"姓名"_s);
        ui.expectMessage(u"选择源Excel文件"_s);
        // Importing before a workbook is chosen only asks for a source file.
        importNow(w);

        ui.expectMessage(TemplateNotice);
        ui.expectFile(FileChoice{path(u"m.xlsx"_s), 1});
        child<QPushButton>(w, u"btnOpen"_s)->click();
        QCOMPARE(ui.openRequests().last().filter, u"Excel 工作表 (*.xlsx)|*.xlsx"_s);
        QCOMPARE(ui.openRequests().last().directory, ProgramFolder::path());
        // The empty third column is left out of the headings.
        QCOMPARE(w.headings(), (QStringList{u"工号"_s, u"姓名"_s, u"部门"_s, u"备注"_s}));
        // 编号 finds no heading named alike (the sheet has 工号), while 姓名 is matched by its equal
        // heading.
        QCOMPARE(grid->item(0, 2)->text(), QString());
        QCOMPARE(grid->item(1, 2)->text(), u"姓名"_s);
        // The key field, the first row of the mapping, must be mapped before import.
        ui.expectMessage(u"第一个字段是关键字段，不能为空！"_s);
        importNow(w);

        // the drop-down over the key's cell, then an empty choice clearing 姓名
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto *box = child<QComboBox>(w, u"cbExcelField"_s);
        // Clicking a heading cell places the drop-down exactly over it.
        Q_EMIT grid->cellClicked(0, 2);
        QVERIFY(box->isVisible());
        QCOMPARE(box->geometry(), grid->visualItemRect(grid->item(0, 2)));
        // One empty entry plus the four headings.
        QCOMPARE(box->count(), 5);
        box->hidePopup();
        box->setCurrentIndex(box->findText(u"工号"_s));
        Q_EMIT box->activated(box->currentIndex());
        QCOMPARE(grid->item(0, 2)->text(), u"工号"_s);
        // Choosing an entry writes it into the cell and hides the drop-down.
        QVERIFY(!box->isVisible());
        Q_EMIT grid->cellClicked(1, 2);
        box->hidePopup();
        box->setCurrentIndex(0);
        // The empty first entry clears the mapping of 姓名.
        Q_EMIT box->activated(0);
        QCOMPARE(grid->item(1, 2)->text(), QString());
        QCOMPARE(w.mapping().at(0).heading, u"工号"_s);
        QCOMPARE(w.mapping().at(1).heading, QString());

        auto *sheets = child<QListWidget>(w, u"clbSheets"_s);
        QCOMPARE(sheets->count(), 3);
        // Only the first sheet is ticked and current after opening.
        QCOMPARE(w.tickedSheets(), QStringList{u"一"_s});
        QCOMPARE(sheets->currentRow(), 0);
        auto *all = child<QCheckBox>(w, u"cbAll"_s);
        // cbAll ticks every sheet, and a second click unticks them all.
        all->click();
        QCOMPARE(w.tickedSheets(), (QStringList{u"一"_s, u"二"_s, u"三"_s}));
        // The screenshot shows the window with every sheet ticked.
        w.grab().save(hrScreenshot(u"tfrmtranexcel.png"_s));
        all->click();
        QCOMPARE(w.tickedSheets(), QStringList());
        QCOMPARE(ui.pending(), QStringList());
        QCOMPARE(snapshot(u"YG"_s), staff);
    }
};

LUMO_TEST(TestEmployeeImport)
#include "tst_employeeimport.moc"
