/*
 * Tests the multi-select dialog and the tree pickers against a fresh demo server per test
 * function. init builds the server, a connection and a scratch ClientDataset that the dialogs are
 * given, and cleanup drops them in reverse order, so rows one test inserts do not reach the next.
 * The static helpers find an item of the list named lstItems or a node of the tree named tvTree by
 * exact text, or collect the checked items. Expected messages are queued on a ScriptedUiService
 * before the click that should show them, and ModalWatcher drives a dialog that a static picker
 * call opens modally.
 */
#include "clientdataset.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "testrunner.h"
#include "tmultiselectfrm.h"
#include "tsearchmodalfrm.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The multi-select dialog and the tree picker over the demo account set.
class TestPickers : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;
    std::unique_ptr<ClientDataset> tmp;

    // Returns the first item whose text equals text exactly, or nullptr when none does.
    static QListWidgetItem *line(QWidget &dialog, const QString &text)
    {
        auto *list = dialog.findChild<QListWidget *>(u"lstItems"_s);
        const auto found = list->findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    static QStringList checked(QWidget &dialog)
    {
        QStringList lines;
        auto *list = dialog.findChild<QListWidget *>(u"lstItems"_s);
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                lines << list->item(i)->text();
        }
        return lines;
    }
    // MatchRecursive makes the search cover nested nodes, not only the top level.
    static QTreeWidgetItem *node(QWidget &dialog, const QString &text)
    {
        auto *tree = dialog.findChild<QTreeWidget *>(u"tvTree"_s);
        const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Reads the name straight from the server, so the expected item text (name followed by the ID
    // in brackets) does not depend on the demo data.
    QString groupName(int id) const { return server->scalar(u"select gName from AppUserGroup where ID = %1"_s.arg(id)).toString(); }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        cn = server->connect();
        tmp = std::make_unique<ClientDataset>(cn.get(), u"pTmp"_s);
    }
    void cleanup()
    {
        tmp.reset();
        cn.reset();
        server.reset();
    }

    void groupsPreCheckedAndChosen()
    {
        const auto kind = TMultiSelectFrm::kind(u"group"_s);
        QVERIFY(kind);
        TMultiSelectFrm dialog(*kind, u"(3,5)"_s, *tmp);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"请选择用户组"_s);
        const QString three = groupName(3) + u"(3)"_s;
        const QString five = groupName(5) + u"(5)"_s;
        QCOMPARE(checked(dialog), (QStringList{three, five}));
        // The dialog has filled its list by now and left the scratch dataset closed.
        QVERIFY(!tmp->isActive());

        // 所有(0) and the other lines exclude each other
        line(dialog, u"所有(0)"_s)->setCheckState(Qt::Checked);
        // Checking 所有(0) clears every other item.
        QCOMPARE(checked(dialog), QStringList{u"所有(0)"_s});
        ScriptedUiService ui;
        ui.expectMessage(u"不能选择【所有(0)】"_s);
        dialog.findChild<QPushButton *>(u"btnOk"_s)->click();
        // With only 所有(0) checked, OK is refused under the dialog's own title and the dialog stays
        // open.
        QCOMPARE(ui.messages().last().title, u"请选择用户组"_s);
        QVERIFY(dialog.isVisible());

        line(dialog, u"所有(0)"_s)->setCheckState(Qt::Unchecked);
        // With nothing checked, the message text is the dialog title and its title is 信息.
        ui.expectMessage(u"请选择用户组"_s);
        dialog.findChild<QPushButton *>(u"btnOk"_s)->click();
        QCOMPARE(ui.messages().last().title, u"信息"_s);
        QVERIFY(dialog.isVisible());

        line(dialog, u"所有(0)"_s)->setCheckState(Qt::Checked);
        line(dialog, three)->setCheckState(Qt::Checked);
        line(dialog, five)->setCheckState(Qt::Checked);
        // Checking a group after 所有(0) clears 所有(0) in turn, so only the two groups remain.
        QCOMPARE(checked(dialog), (QStringList{three, five}));
        dialog.findChild<QPushButton *>(u"btnOk"_s)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.ids(), u"(3,5)"_s);
        // ids keep the bracketed form the dialog was given. names are joined with a bare comma in
        // the same order.
        QCOMPARE(dialog.names(), groupName(3) + u',' + groupName(5));
        QVERIFY(ui.pending().isEmpty());
    }

    // Other kinds may answer 所有(0); an unknown kind is said plainly.
    void otherKinds()
    {
        // The doubled quote is SQL for one apostrophe. With this one warehouse, the list holds two
        // items: 所有(0) and it.
        QCOMPARE(server->execute(u"insert into CK(ID, MC, BMID) values(1, 'O''Brien库', 1)"_s), 1);
        // Seeded so the test sees MultiSelect overwrite it.
        QString ids = u"unchanged"_s;
        QString names;
        ModalWatcher watcher;
        // The callback runs once the next TMultiSelectFrm is open, while MultiSelect waits for it
        // to close.
        watcher.onNext<TMultiSelectFrm>([](TMultiSelectFrm *d) {
            QCOMPARE(d->windowTitle(), u"请选择仓库"_s);
            QCOMPARE(d->findChild<QListWidget *>(u"lstItems"_s)->count(), 2);
            // The first item is 所有(0), which this kind accepts, giving ids (0) and names 所有.
            d->findChild<QListWidget *>(u"lstItems"_s)->item(0)->setCheckState(Qt::Checked);
            d->accept();
        });
        QVERIFY(TMultiSelectFrm::MultiSelect(u"STOCK"_s, QString(), *tmp, ids, names));
        QCOMPARE(ids, u"(0)"_s);
        QCOMPARE(names, u"所有"_s);

        watcher.onNext<TMultiSelectFrm>([](TMultiSelectFrm *d) { d->findChild<QPushButton *>(u"btnCancel"_s)->click(); });
        // Cancel makes MultiSelect return false and leaves ids as the previous call set them, even
        // with (1) preselected.
        QVERIFY(!TMultiSelectFrm::MultiSelect(u"STOCK"_s, u"(1)"_s, *tmp, ids, names));
        QCOMPARE(ids, u"(0)"_s);

        ScriptedUiService ui;
        ui.expectMessage(u"未知的选择类别：HP"_s);
        // An unknown kind gives false with a message naming it, and no dialog is opened.
        QVERIFY(!TMultiSelectFrm::MultiSelect(u"HP"_s, QString(), *tmp, ids, names));
    }

    void departmentParent()
    {
        ClientDataset bm(cn.get(), u"pBm"_s);
        const QString root = server->scalar(u"select MC from BM where ID = 1"_s).toString();
        const QString child = server->scalar(u"select MC from BM where ParentCode = 1 order by ID"_s).toString();
        // The first child of the root by ID. The first dialog below is opened for the root itself,
        // ID 1.
        const int childId = server->scalar(u"select ID from BM where ParentCode = 1 order by ID"_s).toInt();
        ScriptedUiService ui;
        {
            // the root's own parent: neither itself nor anything below it
            const auto kind = TSearchModalFrm::kind(u"DEPART"_s);
            TSearchModalFrm dialog(*kind, 1, bm);
            dialog.show();
            QCOMPARE(dialog.windowTitle(), u"选择上级部门"_s);
            auto *tree = dialog.findChild<QTreeWidget *>(u"tvTree"_s);
            QCOMPARE(tree->topLevelItemCount(), 1);
            QCOMPARE(tree->currentItem()->text(0), root);
            // The tree has a single top node, and the current item starts on the edited node,
            // expanded.
            QVERIFY(tree->currentItem()->isExpanded());
            const QDir folder(QDir(QCoreApplication::applicationDirPath()).filePath(u"screenshots"_s));
            // mkpath(".") creates the screenshots folder beside the test executable if it is
            // missing.
            QVERIFY(folder.mkpath(u"."_s));
            QVERIFY(dialog.grab().save(folder.filePath(u"searchmodal.png"_s)));
            ui.expectMessage(u"不能选择自己作为上级节点！"_s);
            // The edited node itself is refused as its own parent.
            dialog.findChild<QPushButton *>(u"btnSelect"_s)->click();
            tree->setCurrentItem(node(dialog, child));
            ui.expectMessage(u"不能选择下级节点作为上级节点！"_s);
            dialog.findChild<QPushButton *>(u"btnSelect"_s)->click();
            // Both refusals leave the dialog open. Its dataset stays open until the dialog is
            // destroyed at the end of this block.
            QVERIFY(dialog.isVisible());
            QVERIFY(bm.isActive());
        }
        QVERIFY(!bm.isActive());

        QVariant key;
        QString caption;
        ModalWatcher watcher;
        // The pick is made for childId, so the root is an allowed parent. The double-click on the
        // root's row is what chooses it.
        watcher.onNext<TSearchModalFrm>([&](TSearchModalFrm *d) {
            auto *tree = d->findChild<QTreeWidget *>(u"tvTree"_s);
            QTreeWidgetItem *item = node(*d, root);
            tree->setCurrentItem(item);
            const QRect rect = tree->visualItemRect(item);
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, rect.center());
        });
        // The kind is given in lower case here and is still found. The key and caption come back
        // through the reference arguments.
        QVERIFY(TSearchModalFrm::PickTreeNode(u"depart"_s, childId, bm, key, caption));
        QCOMPARE(key.toInt(), 1);
        QCOMPARE(caption, root);
        QVERIFY(ui.pending().isEmpty());
    }

    // Without an own record, the 全部 node is refused; parents that loop or are missing still show every node.
    void allNodeAndBrokenParents()
    {
        // 全部 sits at the top with ParentCode 0. 902 and 903 name each other as parent, and 904
        // points at a parent that does not exist.
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(901, '全部', 0)"_s), 1);
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(902, '环一', 903)"_s), 1);
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(903, '环二', 902)"_s), 1);
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(904, '孤儿', 999)"_s), 1);
        const int departments = server->scalar(u"select count(*) from BM"_s).toInt();
        ClientDataset bm(cn.get(), u"pBm"_s);
        // An empty QVariant as the own key means there is no record being edited.
        TSearchModalFrm dialog(*TSearchModalFrm::kind(u"depart"_s), QVariant(), bm);
        dialog.show();
        auto *tree = dialog.findChild<QTreeWidget *>(u"tvTree"_s);
        int nodes = 0;
        // The iterator visits items at every depth. Equal counts mean neither the loop nor the
        // missing parent dropped a department row.
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            ++nodes;
        QCOMPARE(nodes, departments);
        QVERIFY(node(dialog, u"环一"_s) && node(dialog, u"环二"_s) && node(dialog, u"孤儿"_s));
        ScriptedUiService ui;
        tree->setCurrentItem(node(dialog, u"全部"_s));
        // Without an own record, the 全部 node is refused by name.
        ui.expectMessage(u"不能选择【全部】节点！"_s);
        dialog.findChild<QPushButton *>(u"btnSelect"_s)->click();
        QVERIFY(dialog.isVisible());
        tree->setCurrentItem(node(dialog, u"孤儿"_s));
        dialog.findChild<QPushButton *>(u"btnSelect"_s)->click();
        // The orphan is an ordinary choice, and its ID comes back as the key.
        QCOMPARE(dialog.key().toInt(), 904);
        QVERIFY(ui.pending().isEmpty());
    }

    void goodsCategories()
    {
        QCOMPARE(server->execute(u"insert into Pub_ItemType(ItemType, TypeName, ParentCode) values(1, '电器', 0)"_s), 1);
        QCOMPARE(server->execute(u"insert into Pub_ItemType(ItemType, TypeName, ParentCode) values(2, '冰箱', 1)"_s), 1);
        QCOMPARE(server->execute(u"insert into Pub_ItemType(ItemType, TypeName, ParentCode) values(3, '彩电', 1)"_s), 1);
        ClientDataset types(cn.get(), u"pItemType"_s);
        TSearchItemTypeFrm dialog(2, types);
        dialog.show();
        QCOMPARE(dialog.windowTitle(), u"选择上级货品类别"_s);
        QTreeWidgetItem *top = node(dialog, u"电器"_s);
        QVERIFY(top);
        // Both children of 电器 are listed under it. Choosing 电器 returns its ItemType as key and its
        // TypeName as caption.
        QCOMPARE(top->childCount(), 2);
        // sorted by the shown name in Chinese order: 冰箱 (bing) before 彩电 (cai)
        QCOMPARE(top->child(0)->text(0), u"冰箱"_s);
        dialog.findChild<QTreeWidget *>(u"tvTree"_s)->setCurrentItem(top);
        dialog.findChild<QPushButton *>(u"btnSelect"_s)->click();
        QCOMPARE(dialog.key().toInt(), 1);
        QCOMPARE(dialog.caption(), u"电器"_s);
    }
};

LUMO_TEST(TestPickers)
#include "tst_pickers.moc"
