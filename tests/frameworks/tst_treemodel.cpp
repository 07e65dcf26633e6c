/*
 * Tests TTreeModelFrm through TreeWindow over the demo's departments (BM) and employees (YG). The
 * tests cover building the tree from key and parent fields, including broken parent chains,
 * keeping the tree node and the dataset row in step, and mode 1, where a separate tree dataset
 * drives a list that FilterByNode reloads. They also cover required-field checks, detail-page
 * widths, refused saves and closing, selection mode, placement through TShowMDIWindowObj, and
 * printing and exporting. Each test gets a fresh server and connection from init and creates its
 * own datasets on that connection. Prompts are scripted through ScriptedUiService and modal
 * dialogs through ModalWatcher.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "dblineedit.h"
#include "filechoice.h"
#include "formwidths.h"
#include "mainwindowfixture.h"
#include "modalwatcher.h"
#include "moduleplacement.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "testrunner.h"
#include "tshowmdiwindowobj.h"
#include "ttreemodelfrm.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {
// A tree window as a module makes one: mode 0 over one dataset, or mode 1 with the employees of the chosen
// department in the list.
class TreeWindow : public TTreeModelFrm {
public:
    // The title becomes the print caption and the file name offered on export. setTreeFields names
    // the columns for the node key, the parent key and the caption, and the master dataset is the
    // list.
    TreeWindow(ClientDataset *master, const QString &key, const QString &parent, const QString &shown)
    {
        setWindowTitle(u"树形窗口"_s);
        setTreeFields(key, parent, shown);
        setMasterDataset(master);
    }
    // Counts calls to FilterByNode, so a test can tell whether choosing a node reloaded the list.
    int filters = 0;

protected:
    // Reloads the list with the employees of the selected node's key: it closes the dataset, swaps
    // the query text and reopens it. A null key becomes -1, so the query still gets a number.
    void FilterByNode() override
    {
        ++filters;
        ClientDataset *list = masterDataset();
        const QVariant key = selectedKey();
        list->close();
        list->setCommandText(u"select ID, XM, BMID from YG where BMID = %1 order by ID"_s.arg(key.isNull() ? -1 : key.toInt()));
        list->open();
    }
};

// Counts items at every depth, because QTreeWidgetItemIterator walks the whole tree.
int countNodes(QTreeWidget *tree)
{
    int n = 0;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        ++n;
    return n;
}

// Returns null unless exactly one node has that text, so a row shown twice counts as not found.
QTreeWidgetItem *nodeNamed(QTreeWidget *tree, const QString &text)
{
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.first() : nullptr;
}
} // namespace

// The tree framework on its own, over departments and employees of the demo account set.
class TestTreeModel : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;

    void show(QWidget &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        cn = server->connect();
    }
    void cleanup()
    {
        cn.reset();
        server.reset();
    }

    // Parents that loop, point at the row itself or are missing: every row shows once, nothing hangs.
    void brokenParentsShowEveryRow()
    {
        // 9101 and 9102 name each other as parent, 9103's parent 9999 does not exist, 9104 is its
        // own parent, and 9105 hangs under 9103.
        for (const char *row : {"9101, '环甲', 9102", "9102, '环乙', 9101", "9103, '缺丙', 9999", "9104, '自丁', 9104",
                                "9105, '子戊', 9103"})
            QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(%1)"_s.arg(QString::fromUtf8(row))), 1);
        ClientDataset bm(cn.get(), u"pBm"_s);
        TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        show(w);
        // The node count matches both the dataset's rows and the server's count, so no row is
        // dropped or repeated.
        QCOMPARE(countNodes(w.tree()), bm.recordCount());
        QCOMPARE(countNodes(w.tree()), server->scalar(u"select count(*) from BM"_s).toInt());
        for (const QString &name : {u"环甲"_s, u"环乙"_s, u"缺丙"_s, u"自丁"_s, u"子戊"_s})
            QVERIFY2(nodeNamed(w.tree(), name), qPrintable(name));
        // the missing parent and the row that is its own parent are top nodes; the loop hangs once somewhere
        QVERIFY(!nodeNamed(w.tree(), u"缺丙"_s)->parent());
        QVERIFY(!nodeNamed(w.tree(), u"自丁"_s)->parent());
        QCOMPARE(nodeNamed(w.tree(), u"子戊"_s)->parent(), nodeNamed(w.tree(), u"缺丙"_s));
        QTreeWidgetItem *a = nodeNamed(w.tree(), u"环甲"_s);
        QTreeWidgetItem *b = nodeNamed(w.tree(), u"环乙"_s);
        QVERIFY(a && b);
        // Together these two checks mean that one of the looping pair is a top node and the other
        // hangs under it.
        QVERIFY(a->parent() == b || b->parent() == a);
        QVERIFY(!a->parent() || !b->parent());
        // levels count from the top rows
        QCOMPARE(w.nodeLevel(nodeNamed(w.tree(), u"子戊"_s)), 1);
        // A rebuild produces the same count, with nothing left over from the first build.
        w.rebuildTree();
        QCOMPARE(countNodes(w.tree()), bm.recordCount());
    }

    // The node keeps its row's key as a value: quotes in a key find their own row, never one that merely
    // looks like it after doubling.
    void quotedKeysFindTheirRow()
    {
        // 9202's name is 9201's name with the quote doubled, and 9202 hangs under 9201. A lookup
        // that doubled quotes in SQL text would hit the wrong row.
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(9201, 'O''Brien部', 1)"_s), 1);
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(9202, 'O''''Brien部', 9201)"_s), 1);
        ClientDataset named(cn.get(), u"pTmp"_s);
        // The key and parent key are department names, so the keys themselves contain quotes.
        named.setCommandText(
            u"select B.MC as K, P.MC as PK, B.MC as Caption, B.ID from BM B left join BM P on B.ParentCode = P.ID order by B.ID"_s);
        TreeWindow w(&named, u"K"_s, u"PK"_s, u"Caption"_s);
        // Adds a top node 公司 that stands for no row.
        w.setRootNode(true, u"公司"_s);
        show(w);
        QCOMPARE(w.tree()->topLevelItem(0)->text(0), u"公司"_s);
        QTreeWidgetItem *single = nodeNamed(w.tree(), u"O'Brien部"_s);
        QTreeWidgetItem *doubled = nodeNamed(w.tree(), u"O''Brien部"_s);
        QVERIFY(single && doubled);
        QCOMPARE(doubled->parent(), single);
        // Choosing a node moves the dataset to that node's row: 9202 for the doubled name and 9201
        // for the single one.
        w.tree()->setCurrentItem(doubled);
        QCOMPARE(named.value(u"ID"_s).toInt(), 9202);
        w.tree()->setCurrentItem(single);
        QCOMPARE(named.value(u"ID"_s).toInt(), 9201);
        // moving the list moves the tree
        named.first();
        QCOMPARE(w.tree()->currentItem()->text(0), named.value(u"Caption"_s).toString());
        // the root node stands for no row: choosing it leaves the list where it is
        const int row = named.currentRow();
        w.tree()->setCurrentItem(w.tree()->topLevelItem(0));
        QVERIFY(w.FRootSelected);
        QCOMPARE(named.currentRow(), row);
    }

    // Mode 1: the tree shows one dataset and the list the rows of the chosen node.
    void listFollowsTheNodeInModeOne()
    {
        ClientDataset bm(cn.get(), u"pBm"_s);
        ClientDataset yg(cn.get(), u"pTmp"_s);
        // `1 = 0` keeps the list empty until a node is chosen.
        yg.setCommandText(u"select ID, XM, BMID from YG where 1 = 0"_s);
        // In mode 1 the tree fields refer to the tree dataset bm, while yg, the master, is the
        // list.
        TreeWindow w(&yg, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        w.setTreeMode(1);
        w.setTreeDataset(&bm);
        w.setColumns({{u"ID"_s, u"编号"_s, 60}, {u"XM"_s, u"姓名"_s, 120}});
        show(w);
        // Showing the window opened the tree dataset, which the test never opens itself.
        QVERIFY(bm.isActive());
        QCOMPARE(countNodes(w.tree()), bm.recordCount());
        // Uses the department with the most employees, and requires more than one, so the row
        // count proves the filter.
        const int department = server->scalar(u"select top 1 BMID from YG group by BMID order by count(*) desc"_s).toInt();
        const int staff = server->scalar(u"select count(*) from YG where BMID = %1"_s.arg(department)).toInt();
        QVERIFY(staff > 1);
        const int before = w.filters;
        // nodeOf finds the node by key. Choosing it runs FilterByNode exactly once, and the grid
        // then shows that department's staff.
        w.tree()->setCurrentItem(w.nodeOf(department));
        QCOMPARE(w.filters, before + 1);
        QCOMPARE(yg.recordCount(), staff);
        QCOMPARE(w.grid()->model()->rowCount(), staff);
        // setColumns gives each column its title and width, in order: column 1 is 姓名, 120 wide.
        QCOMPARE(w.grid()->model()->headerData(1, Qt::Horizontal).toString(), u"姓名"_s);
        QCOMPARE(w.grid()->columnWidth(1), 120);
        w.resize(760, 420);
        QTest::qWait(50);
        w.grab().save(screenshotFile(u"TreeModeOne.png"_s));
    }

    void checkRequired_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("missing");
        QTest::newRow("empty text") << u"MC"_s << QVariant(u""_s) << true;
        QTest::newRow("blanks") << u"MC"_s << QVariant(u"  "_s) << true;
        QTest::newRow("null number") << u"ID"_s << QVariant() << true;
        QTest::newRow("text") << u"MC"_s << QVariant(u"O'Brien部"_s) << false;
        QTest::newRow("no such field") << u"XYZ"_s << QVariant() << false;
    }
    void checkRequired()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, missing);
        ClientDataset bm(cn.get(), u"pBm"_s);
        bm.open();
        bm.append();
        // The value is set only when the field exists, so the XYZ row leaves the new record
        // untouched.
        if (bm.findField(field))
            bm.setValue(field, value);
        QWidget window;
        // Focus starts on the other editor, so the test can see CheckRequired move it to the MC
        // editor when the field is missing.
        auto *editor = new DbLineEdit(&bm, u"MC"_s, &window);
        auto *other = new DbLineEdit(&bm, u"ID"_s, &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        other->setFocus();
        ScriptedUiService ui;
        // The message names the field. Exactly one is expected when the field is missing and none
        // otherwise.
        if (missing)
            ui.expectMessage(u"字段 [%1] 不能为空！"_s.arg(field));
        QCOMPARE(TTreeModelFrm::CheckRequired(bm, field, editor), missing);
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().size(), missing ? 1 : 0);
        // QTRY waits because the focus change arrives through events.
        if (missing)
            QTRY_VERIFY(editor->hasFocus());
    }

    // The editors a module puts on the detail page keep their natural width, however wide the window is made.
    void detailEditorsKeepTheirNaturalWidth()
    {
        ClientDataset bm(cn.get(), u"pBm"_s);
        TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        // The form is built on the detail page with one editor for each field.
        auto *form = new QFormLayout(w.detailPage());
        for (const QString &field : {u"ID"_s, u"MC"_s}) {
            auto *editor = new DbLineEdit(&bm, field, w.detailPage());
            editor->setObjectName(field);
            form->addRow(field, editor);
        }
        // At 1000 wide the page grows past 600. stretched() returns an empty string here, and
        // editorCount confirms that both editors were examined.
        w.resize(1000, 500);
        show(w);
        w.pages()->setCurrentWidget(w.detailPage());
        QCoreApplication::processEvents();
        QVERIFY(w.detailPage()->width() > 600);
        QCOMPARE(FormWidths::editorCount(*form), 2);
        QCOMPARE(FormWidths::stretched(*form), QString());
    }

    // A change the server refuses is shown, and every unsent change is dropped; the row stays as stored.
    void refusedSaveDropsTheChanges()
    {
        ClientDataset bm(cn.get(), u"pBm"_s);
        TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        show(w);
        // Row 2's stored name is kept to compare against after the refused save.
        QVERIFY(bm.locate(u"ID"_s, {2}));
        const QString stored = bm.value(u"MC"_s).toString();
        bm.edit();
        // wider than the column: the engine refuses it as Jet would
        bm.setValue(u"MC"_s, QString(60, u'长'));
        ScriptedUiService ui;
        // The update error is answered with Skip. save() then returns false, no change is left,
        // the dataset is back in Browse, and both the row and the server still hold the stored
        // name.
        ui.expectUpdateError(UpdateError::Action::Skip);
        QVERIFY(!w.save());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(bm.changeCount(), 0);
        QCOMPARE(bm.state(), ClientDataset::State::Browse);
        QVERIFY(bm.locate(u"ID"_s, {2}));
        QCOMPARE(bm.value(u"MC"_s).toString(), stored);
        QCOMPARE(server->scalar(u"select MC from BM where ID = 2"_s).toString(), stored);
    }

    // Closed by other means than 返回, the window asks nothing and stores nothing.
    void closingDropsUnsavedChanges()
    {
        ClientDataset bm(cn.get(), u"pBm"_s);
        const QString stored = server->scalar(u"select MC from BM where ID = 2"_s).toString();
        {
            // The inner block destroys the window before the server is checked.
            TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
            show(w);
            QVERIFY(bm.locate(u"ID"_s, {2}));
            bm.edit();
            bm.setValue(u"MC"_s, u"不存的名字"_s);
            ScriptedUiService ui;
            // close() with an edit pending shows no message, closes the dataset and stores
            // nothing.
            w.close();
            QVERIFY(ui.messages().isEmpty());
            QVERIFY(!bm.isActive());
        }
        QCOMPARE(server->scalar(u"select MC from BM where ID = 2"_s).toString(), stored);
        // 返回 without changes closes without asking
        TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        show(w);
        ScriptedUiService ui;
        // BtnExit is 返回. With no changes it hides the window without a message.
        w.findChild<QToolButton *>(u"BtnExit"_s)->click();
        QVERIFY(!w.isVisible());
        QVERIFY(ui.messages().isEmpty());
    }

    // 选中 only in selection mode; it closes the window with OK.
    void selectionMode()
    {
        ClientDataset bm(cn.get(), u"pBm"_s);
        TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        show(w);
        // The select button stays hidden until SelectMode(true); then BtnExit reads 取消退出. Clicking
        // select accepts the window and sets isSelected.
        auto *select = w.findChild<QToolButton *>(u"btnSelectExit"_s);
        QVERIFY(!select->isVisible());
        w.SelectMode(true);
        QVERIFY(select->isVisible());
        QCOMPARE(select->text(), u"选中退出"_s);
        QCOMPARE(w.findChild<QToolButton *>(u"BtnExit"_s)->text(), u"取消退出"_s);
        select->click();
        QVERIFY(w.isSelected());
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }

    // Opened through the window manager, the window takes the place the main window computed for a screen of
    // 1280 × 800: as a child window the child place, as a dialog the dialog place below the main window's menu.
    void placementThroughTheManager_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("child window") << false;
        QTest::newRow("modal dialog") << true;
    }
    void placementThroughTheManager()
    {
        QFETCH(bool, modal);
        ScriptedUiService ui;
        MainWindowFixture fixture;
        // The placement is computed from the two sizes and handed to the window manager before the
        // module opens.
        const ModulePlacement placement = ModulePlacement::compute(QSize(1280, 800), QSize(1280, 770));
        fixture.windows.setPlacement(placement);
        ClientDataset bm(cn.get(), u"pBm"_s);
        // The factory ignores its string argument and builds a TreeWindow over bm.
        TShowMDIWindowObj::registerClass(u"TTreeWindow"_s, [&bm](const QString &) {
            return new TreeWindow(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        });
        fixture.registered << u"TTreeWindow"_s;
        if (!modal) {
            // As a child window, the widget that wraps the module gets placement.child.
            QWidget *window = fixture.windows.showModule(u"TTreeWindow"_s, *fixture.main);
            QVERIFY(window);
            QCOMPARE(window->parentWidget()->geometry(), placement.child);
            return;
        }
        QRect shownAt;
        ModalWatcher watcher;
        // The callback records where the modal window appeared and then rejects it, so showModal
        // returns false. The expected spot is placement.modal shifted by the main window's frame
        // origin.
        watcher.onNext<TTreeModelFrm>([&shownAt](TTreeModelFrm *w) {
            shownAt = QRect(w->pos(), w->size());
            w->grab().save(screenshotFile(u"TreeModal.png"_s));
            w->reject();
        });
        QVERIFY(!fixture.windows.showModal(u"TTreeWindow"_s));
        QVERIFY(watcher.acted());
        QCOMPARE(shownAt, placement.modal.translated(fixture.main->frameGeometry().topLeft()));
    }

    // 打印 writes the list with the caption and page numbers; the exports write the rows, quotes and all.
    void printAndExport()
    {
        // The quote in this name checks that printing and every export keep it intact.
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(9301, 'O''Brien部', 1)"_s), 1);
        QTemporaryDir dir;
        ClientDataset bm(cn.get(), u"pBm"_s);
        TreeWindow w(&bm, u"ID"_s, u"ParentCode"_s, u"MC"_s);
        w.setColumns({{u"ID"_s, u"部门代码"_s, 60}, {u"MC"_s, u"部门名称"_s, 140}});
        show(w);
        ScriptedUiService ui;

        const QString pdf = dir.filePath(u"list.pdf"_s);
        // setPrintFile sends the print to a PDF. pdftotext -layout writes the PDF's text to
        // standard output ("-"), so the test needs pdftotext installed.
        w.setPrintFile(pdf);
        w.findChild<QToolButton *>(u"btnPrint"_s)->click();
        QVERIFY(QFile(pdf).size() > 0);
        QFile::remove(screenshotFile(u"TreeList.pdf"_s));
        QFile::copy(pdf, screenshotFile(u"TreeList.pdf"_s));
        QProcess text;
        text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
        QVERIFY(text.waitForFinished(10000));
        QCOMPARE(text.exitCode(), 0);
        const QString printed = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY(printed.contains(u"树形窗口"_s));
        QVERIFY(printed.contains(u"部门名称"_s));
        QVERIFY(printed.contains(u"O'Brien部"_s));
        // The page footer begins with 第1页，共.
        QVERIFY(printed.contains(u"第1页，共"_s));

        // 导出为Excel is the list window's: five formats, the caption proposed, the format's extension added
        ui.expectFile(FileChoice{dir.filePath(u"list"_s), 1});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(dir.filePath(u"list.xlsx"_s)));
        w.findChild<QAction *>(u"acExcel"_s)->trigger();
        QVERIFY(QFile(dir.filePath(u"list.xlsx"_s)).size() > 0);
        const FileRequest offered = ui.saveRequests().last();
        QCOMPARE(offered.fileName, u"树形窗口"_s);
        const QStringList entries = offered.nameFilters();
        const QStringList extensions{u"xlsx"_s, u"csv"_s, u"htm"_s, u"rtf"_s, u"txt"_s};
        QCOMPARE(entries.size(), extensions.size());
        for (int i = 0; i < extensions.size(); ++i)
            QVERIFY2(entries.at(i).contains(u"*."_s + extensions.at(i)), qPrintable(entries.at(i)));
        ui.expectFile(FileChoice{dir.filePath(u"list"_s), 5});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(dir.filePath(u"list.txt"_s)));
        w.findChild<QAction *>(u"acExcel"_s)->trigger();
        QFile written(dir.filePath(u"list.txt"_s));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(written.readAll()).contains(u"9301\tO'Brien部"_s));
        // A folder that does not exist produces the error message instead of a file.
        ui.expectFile(FileChoice{dir.filePath(u"missing/list"_s), 1});
        ui.expectMessage(u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s);
        w.findChild<QAction *>(u"acExcel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());

        // the SQL text needs a table name, then writes the table's script
        QVERIFY(!w.findChild<QAction *>(u"acSqlText"_s)->isVisible());
        w.setSqlExportVisible(true);
        ui.expectMessage(u"没有指定数据表的名称,数据不能导出为文本文件！"_s);
        w.findChild<QAction *>(u"acSqlText"_s)->trigger();
        w.setTableName(u"BM"_s);
        ui.expectFile(FileChoice{dir.filePath(u"bm"_s), 1});
        ui.expectMessage(u"导出完成！\n文件：%1"_s.arg(dir.filePath(u"bm.txt"_s)));
        w.findChild<QAction *>(u"acSqlText"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.saveRequests().last().filter, u"文本文件(*.txt)|*.txt"_s);
        QCOMPARE(ui.saveRequests().last().fileName, u"树形窗口"_s);
        QFile script(dir.filePath(u"bm.txt"_s));
        QVERIFY(script.open(QIODevice::ReadOnly));
        const QString lines = QString::fromUtf8(script.readAll());
        QVERIFY(lines.startsWith(u"delete from BM"_s));
        QVERIFY(lines.contains(u"'O''Brien部'"_s));

        // an empty list exports nothing
        bm.setFilter([](const DatasetRecord &) { return false; });
        bm.setFiltered(true);
        ui.expectMessage(u"没有数据,不能导出！"_s);
        w.findChild<QAction *>(u"acExcel"_s)->trigger();
        QVERIFY(ui.pending().isEmpty());
    }
};

LUMO_TEST(TestTreeModel)
#include "tst_treemodel.moc"
