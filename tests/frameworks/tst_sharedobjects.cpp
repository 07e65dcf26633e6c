/*
 * Tests the objects that module windows share: TProcBlobObj storing and showing one employee
 * picture in yg_pict, the TProcAllButtonObj singleton's picker buttons and drop-down preparation,
 * and the TFrmMsgdlg waiting notice. Each test builds a fresh server, session and TData in init,
 * and cleanup drops them in reverse order. TProcAllButtonObj is one process-wide instance, so init
 * also clears the state it carries between tests. Dialogs are answered by ModalWatcher callbacks
 * that act on the next dialog of a given type. Expected messages are queued on ScriptedUiService,
 * and an empty pending list afterwards proves they were shown.
 */
#include "buttonedit.h"
#include "clientdataset.h"
#include "dataseterror.h"
#include "dbcombobox.h"
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "tdata.h"
#include "testrunner.h"
#include "tfrmmsgdlg.h"
#include "tglobal.h"
#include "tmultiselectfrm.h"
#include "tprocallbuttonobj.h"
#include "tprocblobobj.h"
#include "tsearchmodalfrm.h"

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The objects module windows share: picker buttons and drop-downs, employee photos, the waiting notice.
class TestSharedObjects : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    // The session holds the logged-in user and the rights object; it is rebuilt for each test.
    std::unique_ptr<TGlobal> session;
    // The connected data comes from the server fixture, so it has to be dropped before the server.
    std::unique_ptr<TData> data;
    // Holds the pictures that picture() writes; the directory is removed along with the test
    // object.
    QTemporaryDir files;

    // Writes a 40×30 image of one colour in the given format and returns its path. qFatal stops
    // the whole run when the file cannot be written, so a save test cannot fail for an unrelated
    // reason.
    QString picture(const QString &name, const char *format, Qt::GlobalColor colour)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        if (!image.save(path, format))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // Counts the employee's rows with a query sent directly to the server, not through the
    // datasets under test.
    int pictures(int employee) const
    {
        return server->scalar(u"select count(*) from yg_pict where YGID = %1"_s.arg(employee)).toInt();
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        session = std::make_unique<TGlobal>();
        data = server->connectedData();
        // Gives the rights object the same three scratch datasets that the objects under test work
        // through.
        session->FRights.setDatasets(&data->tmp(), &data->tmpf(), &data->tmpl());
        session->setUser(1, u"SYS"_s, u"系统管理员"_s, QString(), QString());
        // The singleton outlives each test. groupPick leaves FTargetDataSet pointing at a local
        // dataset, and departmentPick leaves a filter behind, so both are reset here.
        TProcAllButtonObj::instance().FFilterSQL.clear();
        TProcAllButtonObj::instance().FTargetDataSet = nullptr;
    }
    void cleanup()
    {
        // Reverse order of creation: the data and session go before the server they talk to.
        data.reset();
        session.reset();
        server.reset();
    }

    // One picture per employee; an extension in capitals is kept in lower case and the picture shows again.
    void pictures()
    {
        TProcBlobObj blobs(data->tmp(), data->datasetByName(u"Yg_Pict"_s));
        // Uses the lowest existing employee ID, so the picture belongs to a real row.
        const int employee = server->scalar(u"select min(ID) from YG"_s).toInt();
        // The file name has a capitalised .JPEG extension; the stored Ext is the lower-cased
        // ".jpeg", with the dot.
        QVERIFY(blobs.SavePicture(QString::number(employee), picture(u"photo.JPEG"_s, "JPG", Qt::red)));
        QCOMPARE(pictures(employee), 1);
        QCOMPARE(server->scalar(u"select Ext from yg_pict where YGID = %1"_s.arg(employee)).toString(), u".jpeg"_s);
        // A second save replaces the picture instead of adding one: the count stays 1 and Ext
        // becomes ".bmp".
        QVERIFY(blobs.SavePicture(QString::number(employee), picture(u"second.bmp"_s, "BMP", Qt::blue)));
        QCOMPARE(pictures(employee), 1);
        QCOMPARE(server->scalar(u"select Ext from yg_pict where YGID = %1"_s.arg(employee)).toString(), u".bmp"_s);
        QLabel image;
        blobs.ShowPicture(QString::number(employee), image);
        QVERIFY(!image.pixmap().isNull());
        // A blue pixel at (5,5) shows that the second picture is displayed, not the red first one.
        QCOMPARE(image.pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));
        // nothing stored: the image is cleared
        QLabel empty;
        // The label gets a non-null pixmap first, so the later null check proves that ShowPicture
        // cleared it.
        empty.setPixmap(QPixmap(10, 10));
        blobs.ShowPicture(u"999999"_s, empty);
        QVERIFY(empty.pixmap().isNull());
        blobs.DeletePictures(QString::number(employee));
        QCOMPARE(pictures(employee), 0);
        QVERIFY(!TProcBlobObj::isPictureFile(u"notes.txt"_s));
        // isPictureFile accepts the capitalised ".PNG" and refuses ".txt".
        QVERIFY(TProcBlobObj::isPictureFile(u"A.PNG"_s));
        // A file that does not exist and a key that is not a plain number both end in
        // DatasetError.
        QVERIFY_THROWS_EXCEPTION(DatasetError, blobs.SavePicture(QString::number(employee), files.filePath(u"missing.jpg"_s)));
        QVERIFY_THROWS_EXCEPTION(DatasetError, blobs.DeletePictures(u"1 or 1=1"_s));
    }

    // A refused new picture leaves the old one in place.
    void refusedPictureKeepsTheOldOne()
    {
        TProcBlobObj blobs(data->tmp(), data->datasetByName(u"Yg_Pict"_s));
        const int employee = server->scalar(u"select min(ID) from YG"_s).toInt();
        QVERIFY(blobs.SavePicture(QString::number(employee), picture(u"old.png"_s, "PNG", Qt::green)));
        {
            // The trigger goes directly into account 001's SQLite file. The block closes this
            // handle before the save runs.
            auto db = SqliteDatabase::open(ServerFolder::accountDatabase(server->home(), u"001"_s));
            db->execute(u"create trigger refuse_pictures before insert on yg_pict begin select raise(abort, 'refused'); end"_s);
        }
        // Exactly one message, the save failure text, is expected; the empty pending list
        // afterwards proves it appeared.
        ScriptedUiService ui;
        ui.expectMessage(u"保存图片失败！"_s);
        QVERIFY(!blobs.SavePicture(QString::number(employee), picture(u"new.jpg"_s, "JPG", Qt::red)));
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(pictures(employee), 1);
        QCOMPARE(server->scalar(u"select Ext from yg_pict where YGID = %1"_s.arg(employee)).toString(), u".png"_s);
    }

    // The row is inserted directly on the server, with bytes that are not a picture, for employee
    // 4242. ShowPicture throws DatasetError and leaves the tmp scratch dataset closed.
    void undecodablePicture()
    {
        QCOMPARE(server->execute(u"insert into yg_pict(ID, pict, Ext, YGID) values(77, 0x00010203, '.jpg', 4242)"_s), 1);
        TProcBlobObj blobs(data->tmp(), data->datasetByName(u"Yg_Pict"_s));
        QLabel image;
        QVERIFY_THROWS_EXCEPTION(DatasetError, blobs.ShowPicture(u"4242"_s, image));
        QVERIFY(!data->tmp().isActive());
    }

    // ButtonClick chooses its dialog by the editor's object name: here the group multi-select. The
    // hint already holds "(3)", the dialog ticks the item whose text ends in "(5)", and the result
    // merges both IDs. The target dataset is put into Edit with gID and gName written, and
    // cancel() keeps the change from being stored.
    void groupPick()
    {
        ClientDataset users(&data->cn(), u"pAppUser"_s);
        users.open();
        TProcAllButtonObj &buttons = TProcAllButtonObj::instance();
        buttons.FTargetDataSet = &users;
        ButtonEdit edit;
        edit.setObjectName(u"RzDBButtonEdit_Group"_s);
        edit.setHint(u"(3)"_s);
        ModalWatcher watcher;
        watcher.onNext<TMultiSelectFrm>([](TMultiSelectFrm *d) {
            auto *list = d->findChild<QListWidget *>(u"lstItems"_s);
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->text().endsWith(u"(5)"_s))
                    list->item(i)->setCheckState(Qt::Checked);
            }
            d->accept();
        });
        buttons.ButtonClick(edit);
        QVERIFY(watcher.acted());
        QCOMPARE(edit.hint(), u"(3,5)"_s);
        QVERIFY(edit.text().contains(u','));
        QCOMPARE(users.state(), ClientDataset::State::Edit);
        QCOMPARE(users.value(u"gID"_s).toString(), u"(3,5)"_s);
        QCOMPARE(users.value(u"gName"_s).toString(), edit.text());
        users.cancel();
    }

    void departmentPick()
    {
        // Takes a department that is the parent of another one ("top 1" is the server's row
        // limit). A stale filter is set beforehand so the test can prove it is replaced.
        const int parent = server->scalar(u"select top 1 ParentCode from BM where ParentCode > 1"_s).toInt();
        const QString name = server->scalar(u"select MC from BM where ID = %1"_s.arg(parent)).toString();
        ButtonEdit edit;
        edit.setObjectName(u"RzButtonEdit_Dept"_s);
        TProcAllButtonObj::instance().FFilterSQL = u"stale"_s;
        ModalWatcher watcher;
        watcher.onNext<TSearchModalFrm>([&](TSearchModalFrm *d) {
            auto *tree = d->findChild<QTreeWidget *>(u"tvTree"_s);
            // The node is chosen by its exact name. The hint then receives the department ID and
            // the text its name.
            tree->setCurrentItem(tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive).first());
            d->accept();
        });
        TProcAllButtonObj::instance().ButtonClick(edit);
        QVERIFY(watcher.acted());
        QCOMPARE(edit.hint(), QString::number(parent));
        QCOMPARE(edit.text(), name);
        const QString filter = TProcAllButtonObj::instance().FFilterSQL;
        // The fragment is written for a query that names BM as C. The count check shows that its
        // ID list covers the department plus the rows whose ParentCode is that department.
        QVERIFY2(filter.startsWith(u" and C.ID in ("_s + QString::number(parent) + u','), qPrintable(filter));
        // the fragment works in a department query
        QCOMPARE(server->scalar(u"select count(*) from BM C where 1=1"_s + filter).toInt(),
                 server->scalar(u"select count(*) from BM where ID = %1 or ParentCode = %1"_s.arg(parent)).toInt());

        // cancelled: the filter is gone, the field stays
        watcher.onNext<TSearchModalFrm>([](TSearchModalFrm *d) { d->reject(); });
        // A rejected dialog clears FFilterSQL but leaves the editor's text as it was.
        TProcAllButtonObj::instance().ButtonClick(edit);
        QVERIFY(TProcAllButtonObj::instance().FFilterSQL.isEmpty());
        QCOMPARE(edit.text(), name);
    }

    void dropDowns()
    {
        // Both combo boxes sit on one form. PrepareEditControls runs twice to show that preparing
        // again does no harm, and the list dataset it uses is tmpf.
        ClientDataset &yg = data->datasetByName(u"Yg"_s);
        yg.open();
        QWidget form;
        auto *mz = new DbComboBox(&yg, u"MZ"_s, {}, true, &form);
        mz->setObjectName(u"MZ"_s);
        auto *employees = new DbComboBox(&yg, u"XM"_s, {}, true, &form);
        employees->setObjectName(u"EMPLOYEE"_s);
        TProcAllButtonObj::instance().PrepareEditControls(&form);
        TProcAllButtonObj::instance().PrepareEditControls(&form);
        QCOMPARE(TProcAllButtonObj::instance().FListDataSet, &data->tmpf());
        // The MZ field stays writable after preparation.
        QVERIFY(!yg.fieldByName(u"MZ"_s).isReadOnly());
        // The lists fill when they open: MZ offers 汉族, and EMPLOYEE lists one entry for each YG
        // row. Once the popups are hidden, tmpf is closed again.
        mz->showPopup();
        QVERIFY(mz->findText(u"汉族"_s) >= 0);
        mz->hidePopup();
        employees->showPopup();
        QCOMPARE(employees->count(), server->scalar(u"select count(*) from YG"_s).toInt());
        employees->hidePopup();
        QVERIFY(!data->tmpf().isActive());
    }

    // Only one notice window exists at a time: a second ShowNotice reuses it and replaces the
    // text, and the size is fixed at 312×65.
    void notice()
    {
        QVERIFY(!TFrmMsgdlg::current());
        TFrmMsgdlg::ShowNotice(u"数据正在处理，请稍等 "_s);
        TFrmMsgdlg *first = TFrmMsgdlg::current();
        QVERIFY(first && first->isVisible());
        QCOMPARE(first->size(), QSize(312, 65));
        TFrmMsgdlg::ShowNotice(u"正在计算工资"_s);
        QCOMPARE(TFrmMsgdlg::current(), first);
        QCOMPARE(first->text(), u"正在计算工资"_s);
        TFrmMsgdlg::HideNotice();
        QVERIFY(!TFrmMsgdlg::current());
        // Calling HideNotice when no notice is shown does nothing harmful.
        TFrmMsgdlg::HideNotice();
        TFrmMsgdlg::ShowNotice(u"再一次"_s);
        // Closing the window itself also clears current(). QTRY waits because this happens through
        // event processing.
        TFrmMsgdlg::current()->close();
        QTRY_VERIFY(!TFrmMsgdlg::current());
    }
};

LUMO_TEST(TestSharedObjects)
#include "tst_sharedobjects.moc"
