/*
 * Tests TPub_ProjectFrm, the tree-and-grid editor of the Pub_Project code lists. Each test gets a
 * fresh HrFixture, opens the window and drives it through tree selections and tool buttons. A
 * ScriptedUiService answers the message boxes the test expects. Results are read three ways: from
 * the window's dataset state, from the tree nodes, and from scalar queries on the server.
 */
#include "commonroutines.h"
#include "datasetgrid.h"
#include "dblineedit.h"
#include "hrfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tpub_projectfrm.h"

#include <QAction>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The code-list window over the code lists the account set comes with.
class TestCodeLists : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;

    // Searches the whole tree by exact text. It returns the first match, or null, which the
    // deletion tests use to see that a node is gone.
    static QTreeWidgetItem *node(const TPub_ProjectFrm &w, const QString &text)
    {
        const auto found = w.tree()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Focuses the name editor and selects all of it, so the committed text replaces the old name
    // rather than adding to it.
    static void typeInto(const TPub_ProjectFrm &w, const QString &text)
    {
        auto *edit = child<DbLineEdit>(w, u"RzDBEdit_TypeName"_s);
        edit->setFocus();
        edit->selectAll();
        QInputMethodEvent typed;
        typed.setCommitString(text);
        QCoreApplication::sendEvent(edit, &typed);
    }
    // The window must be exposed before clicks and grabs act on it.
    static void open(TPub_ProjectFrm &w)
    {
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }
    QVariant serverValue(const QString &sql) const { return fx->server->scalar(sql); }
    // Counts every row of Pub_Project, including groups and list types, so an unchanged count
    // means nothing was stored.
    int entries() const { return serverValue(u"select count(*) from Pub_Project"_s).toInt(); }

private Q_SLOTS:
    void init()
    {
        // A fresh server and account set for each test, so entries added or deleted by one test
        // never reach the next.
        fx = std::make_unique<HrFixture>();
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // The levels: root, groups, list types, entries. With a mode the groups start closed.
    void levelsAndMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("no mode") << QString();
        QTest::newRow("lumohr") << u"lumohr"_s;
    }
    void levelsAndMode()
    {
        QFETCH(QString, mode);
        TPub_ProjectFrm w(mode);
        open(w);
        QCOMPARE(w.windowTitle(), u"基本资料"_s);
        // The tree has a single root, and it starts out chosen. Choosing it puts its own TypeName
        // into the dataset.
        QCOMPARE(w.tree()->topLevelItemCount(), 1);
        QTreeWidgetItem *root = w.tree()->topLevelItem(0);
        QCOMPARE(root->text(0), u"基本资料"_s);
        QCOMPARE(w.tree()->currentItem(), root);
        QVERIFY(w.FRootSelected);
        QCOMPARE(w.dataset().value(u"TypeName"_s).toString(), u"基本资料"_s);
        // nodeLevel counts depth from the root: group 1, list type 2, entry 3.
        QCOMPARE(w.nodeLevel(root), 0);
        QCOMPARE(w.nodeLevel(node(w, u"人事管理"_s)), 1);
        QCOMPARE(w.nodeLevel(node(w, u"民族"_s)), 2);
        QCOMPARE(w.nodeLevel(node(w, u"汉族"_s)), 3);
        QVERIFY(root->isExpanded());
        // Groups start open only when no mode is given. With lumohr they start closed.
        for (const QString &group : {u"常用基本信息"_s, u"人事管理"_s, u"客户管理"_s})
            QCOMPARE(node(w, group)->isExpanded(), mode.isEmpty());
        // list types have their own icon
        QVERIFY(node(w, u"民族"_s)->icon(0).cacheKey() != node(w, u"常用基本信息"_s)->icon(0).cacheKey());
        // Comparing icon cache keys tells list types apart from both groups and entries.
        QVERIFY(node(w, u"民族"_s)->icon(0).cacheKey() != node(w, u"汉族"_s)->icon(0).cacheKey());
        const auto *model = w.grid()->model();
        QStringList titles;
        for (int c = 0; c < model->columnCount(); ++c)
            titles << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{u"代码"_s, u"名称"_s, u"上级"_s}));
        // the widths the window gives its columns; the code takes the grid's own
        QCOMPARE(w.grid()->columnWidth(1), 182);
        QCOMPARE(w.grid()->columnWidth(2), 161);
        // The screenshot needs a group opened and a list type chosen, so it is taken only in the
        // mode that starts closed.
        if (!mode.isEmpty()) {
            node(w, u"人事管理"_s)->setExpanded(true);
            w.tree()->setCurrentItem(node(w, u"合同类型"_s));
            w.resize(820, 520);
            QTest::qWait(50);
            w.grab().save(hrScreenshot(u"CodeLists.png"_s));
        }
    }

    // An entry added under 民族 is stored and reaches the drop-down box that asks for 民族.
    void entryReachesTheDropDown()
    {
        ScriptedUiService ui;
        TPub_ProjectFrm w(u"lumohr"_s);
        open(w);
        // The key of the 民族 list type, which a new entry must carry as its ParentCode.
        const int type = serverValue(u"select ItemType from Pub_Project where TypeName = '民族'"_s).toInt();
        // The window proposes one past the highest ItemType as the new key. For example, a max of
        // 120 gives 121.
        const int next = serverValue(u"select max(ItemType) + 1 from Pub_Project"_s).toInt();
        w.tree()->setCurrentItem(node(w, u"民族"_s));
        child<QToolButton>(w, u"BtnNew"_s)->click();
        // BtnNew leaves the dataset in Insert and switches to the data page.
        QCOMPARE(w.dataset().state(), ClientDataset::State::Insert);
        QCOMPARE(w.pages()->currentWidget()->objectName(), u"TabSheetZL"_s);
        QCOMPARE(w.dataset().value(u"ItemType"_s).toInt(), next);
        QCOMPARE(w.dataset().value(u"ParentCode"_s).toInt(), type);
        // The parent is shown by name and cannot be edited.
        QCOMPARE(child<DbLineEdit>(w, u"RzDBEdit_ParentName"_s)->text(), u"民族"_s);
        QVERIFY(child<DbLineEdit>(w, u"RzDBEdit_ParentName"_s)->isReadOnly());
        typeInto(w, u"O'Brien族"_s);
        w.grab().save(hrScreenshot(u"CodeListEntry.png"_s));
        child<QToolButton>(w, u"btnSave"_s)->click();
        // No message at all means the save passed both the uniqueness and required checks.
        QVERIFY(ui.messages().isEmpty());
        // The doubled quote in the SQL literal matches the stored single quote of O'Brien族.
        QCOMPARE(serverValue(u"select ParentCode from Pub_Project where TypeName = 'O''Brien族'"_s).toInt(), type);
        // After saving, the tree gains the new node under 民族 and chooses it.
        QCOMPARE(node(w, u"O'Brien族"_s)->parent(), node(w, u"民族"_s));
        QCOMPARE(w.tree()->currentItem(), node(w, u"O'Brien族"_s));

        QComboBox mz;
        mz.setObjectName(u"MZ"_s);
        // FillCodeList fills a box named MZ from the data module's tmpf dataset. The box must
        // offer both an existing entry and the new one.
        CommonRoutines::FillCodeList(mz, fx->data->tmpf());
        QVERIFY(mz.findText(u"汉族"_s) >= 0);
        QVERIFY(mz.findText(u"O'Brien族"_s) >= 0);
    }

    // 新增 only below a list type: never a new list type or group.
    void newOnlyUnderAListType_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::newRow("root") << u"基本资料"_s;
        QTest::newRow("group") << u"常用基本信息"_s;
        QTest::newRow("entry") << u"汉族"_s;
    }
    void newOnlyUnderAListType()
    {
        QFETCH(QString, chosen);
        ScriptedUiService ui;
        TPub_ProjectFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, chosen));
        // The message is queued before the click. An empty pending list afterwards proves it was
        // shown.
        ui.expectMessage(u"请先在左边选择基本信息类别！"_s);
        child<QToolButton>(w, u"BtnNew"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        // A refused 新增 leaves the dataset browsing on the list page.
        QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        QCOMPARE(w.pages()->currentWidget()->objectName(), u"TabSheetLB"_s);
    }

    // Names are unique across every list; a row may keep its own name.
    void uniqueNames_data()
    {
        QTest::addColumn<QString>("row");     // the entry edited, or the list type a new entry goes under
        QTest::addColumn<bool>("adding");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("rename to another list's entry") << u"汉族"_s << false << u"本科"_s << u"已有同名，请重新设置名称"_s;
        QTest::newRow("rename to a list type") << u"汉族"_s << false << u"学历"_s << u"已有同名，请重新设置名称"_s;
        QTest::newRow("own name kept") << u"汉族"_s << false << u"汉族"_s << QString();
        QTest::newRow("rename freely") << u"汉族"_s << false << u"O'Brien族"_s << QString();
        QTest::newRow("new with a used name") << u"民族"_s << true << u"硕士"_s << u"已有同名，请重新设置名称"_s;
        QTest::newRow("new without a name") << u"民族"_s << true << QString() << u"字段 [TypeName] 不能为空！"_s;
    }
    void uniqueNames()
    {
        QFETCH(QString, row);
        QFETCH(bool, adding);
        QFETCH(QString, name);
        QFETCH(QString, message);
        ScriptedUiService ui;
        TPub_ProjectFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, row));
        // The count and key are taken before any edit, for comparing after a refusal.
        const int before = entries();
        const QVariant key = w.dataset().value(u"ItemType"_s);
        if (adding)
            child<QToolButton>(w, u"BtnNew"_s)->click();
        else
            child<QToolButton>(w, u"btnModify"_s)->click();
        // No name is typed for the required-field row, so the save meets an empty TypeName.
        if (!name.isEmpty())
            typeInto(w, name);
        // Typing the row's own name back changes nothing, so edit() puts the dataset in Edit
        // before the save.
        if (!adding && name == row)
            w.dataset().edit();
        if (!message.isEmpty())
            ui.expectMessage(message);
        child<QToolButton>(w, u"btnSave"_s)->click();
        // Any message still pending is listed in the failure text.
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.pending().join(u',')));
        if (message.isEmpty()) {
            QVERIFY(ui.messages().isEmpty());
            // An accepted save returns to Browse, and the server holds the new name under the same
            // key.
            QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
            QCOMPARE(serverValue(u"select TypeName from Pub_Project where ItemType = %1"_s.arg(key.toInt())).toString(), name);
        } else {
            // A refusal keeps the editors open, adds no row, and leaves an edited row's stored
            // name unchanged.
            QVERIFY(w.dataset().state() != ClientDataset::State::Browse);
            QCOMPARE(entries(), before);
            if (!adding)
                QCOMPARE(serverValue(u"select TypeName from Pub_Project where ItemType = %1"_s.arg(key.toInt())).toString(),
                         row);
        }
    }

    // A refused save keeps the entry in the editors; a new one keeps its proposed key, as there is no box for it.
    void refusedSaveKeepsTheEntry_data()
    {
        QTest::addColumn<bool>("adding");
        QTest::newRow("edited") << false;
        QTest::newRow("new") << true;
    }
    void refusedSaveKeepsTheEntry()
    {
        QFETCH(bool, adding);
        ScriptedUiService ui;
        TPub_ProjectFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, adding ? u"民族"_s : u"汉族"_s));
        const int before = entries();
        child<QToolButton>(w, adding ? u"BtnNew"_s : u"btnModify"_s)->click();
        const QVariant key = w.dataset().value(u"ItemType"_s);
        if (!adding)
            w.dataset().edit();
        // Sixty characters; the expected update error below shows that the server refuses this
        // name.
        const QString tooLong(60, u'长');
        w.dataset().setValue(u"TypeName"_s, tooLong);
        // The reconcile step answers the server's refusal with Skip, so the row stays in the
        // client as edited.
        ui.expectUpdateError(UpdateError::Action::Skip);
        child<QToolButton>(w, u"btnSave"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        // Insert or Edit is kept, with the long name and the proposed key, so a second save can
        // succeed.
        QCOMPARE(w.dataset().state(), adding ? ClientDataset::State::Insert : ClientDataset::State::Edit);
        QCOMPARE(w.dataset().value(u"TypeName"_s).toString(), tooLong);
        QCOMPARE(w.dataset().value(u"ItemType"_s), key);
        QCOMPARE(entries(), before);
        // A valid name on the same row then saves under the key kept from the first try.
        w.dataset().setValue(u"TypeName"_s, u"O'Brien族"_s);
        child<QToolButton>(w, u"btnSave"_s)->click();
        QCOMPARE(w.dataset().state(), ClientDataset::State::Browse);
        QCOMPARE(serverValue(u"select TypeName from Pub_Project where ItemType = %1"_s.arg(key.toInt())).toString(),
                 u"O'Brien族"_s);
    }

    void deleting_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("deleted");
        // List types and groups are refused with a message. Only an entry asks for confirmation.
        QTest::newRow("list type") << u"民族"_s << u"不能删除基本信息类别！"_s << false;
        QTest::newRow("group") << u"人事管理"_s << u"存在子节点，不能删除！"_s << false;
        QTest::newRow("entry") << u"回族"_s << u"确定要删除吗?"_s << true;
    }
    void deleting()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, message);
        QFETCH(bool, deleted);
        ScriptedUiService ui;
        TPub_ProjectFrm w;
        open(w);
        w.tree()->setCurrentItem(node(w, chosen));
        const int before = entries();
        // NoButton for the refusals, which only inform. Yes confirms the entry's deletion.
        ui.expectMessage(message, deleted ? QMessageBox::Yes : QMessageBox::NoButton);
        child<QToolButton>(w, u"btnDelete"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(entries(), deleted ? before - 1 : before);
        // The node disappears from the tree only when the row left the server.
        QCOMPARE(node(w, chosen) == nullptr, deleted);
    }

    // After a deletion the clerk stays where he was: the deleted entry's neighbour is chosen under the same list
    // type, and groups he left closed stay closed.
    void deletingKeepsThePlace()
    {
        ScriptedUiService ui;
        TPub_ProjectFrm w(u"lumohr"_s);
        open(w);
        QTreeWidgetItem *type = node(w, u"民族"_s);
        // The deleted entry must have a neighbour after it.
        QVERIFY(type && type->childCount() >= 3);
        // Ancestors are opened so the chosen entry sits in a visible branch.
        for (QTreeWidgetItem *a = type->parent(); a; a = a->parent())
            a->setExpanded(true);
        type->setExpanded(true);
        const QString middle = type->child(1)->text(0);
        const QString after = type->child(2)->text(0);
        QStringList closed;
        // Records which groups the lumohr mode left closed. There must be at least one, or the
        // last check would prove nothing.
        for (const QString &group : {u"常用基本信息"_s, u"人事管理"_s, u"客户管理"_s}) {
            if (!node(w, group)->isExpanded())
                closed << group;
        }
        QVERIFY(!closed.isEmpty());
        w.tree()->setCurrentItem(type->child(1));
        ui.expectMessage(u"确定要删除吗?"_s, QMessageBox::Yes);
        child<QToolButton>(w, u"btnDelete"_s)->click();
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!node(w, middle));
        QVERIFY(w.tree()->currentItem());
        // The entry that followed the deleted one becomes current, still under 民族.
        QCOMPARE(w.tree()->currentItem()->text(0), after);
        QCOMPARE(w.tree()->currentItem()->parent()->text(0), u"民族"_s);
        // The deletion must not reopen any group the clerk left closed.
        for (const QString &group : closed)
            QVERIFY2(!node(w, group)->isExpanded(), qPrintable(group));
    }
};

LUMO_TEST(TestCodeLists)
#include "tst_codelists.moc"
