/*
 * Drives the employee edit dialog's photo controls against a fixture database and checks both the
 * yg_pict table and the photo frame. Each test gets a fresh HrFixture with employees added. It
 * opens the dialog on the reloaded Yg dataset, queues file choices and message answers in a
 * ScriptedUiService, presses buttons by object name, then reads yg_pict rows and the frame's
 * pixmap. Pictures are single-colour files written to a temporary directory, and only their centre
 * pixel is compared, with a tolerance, so lossy JPEG encoding does not matter. The opener hook set
 * in initTestCase records paths instead of opening them, and cleanupTestCase clears it.
 */
#include "dblookupcombobox.h"
#include "employeephoto.h"
#include "employeetesting.h"
#include "hrfixture.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmeemployee.h"
#include "tfrmemployeeedit.h"
#include "tprocblobobj.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;
using namespace EmployeeTesting;

// The photo of 员工信息: stored at once for an employee on file, after the save for a new one, refused files and
// refused rows, 清空, 放大, and the photo following 前一 and 后一.
class TestEmployeePhoto : public QObject {
    Q_OBJECT

    std::unique_ptr<HrFixture> fx;
    // Holds every picture a test writes; QTemporaryDir removes the directory when this object is
    // destroyed.
    QTemporaryDir files;
    // Paths handed to the photo opener hook, emptied in init so each test sees only its own
    // openings.
    QStringList opened;

    // A picture file of one colour in the format given.
    QString picture(const QString &name, const char *format, Qt::GlobalColor colour)
    {
        // A 40×50 image, so colourOf samples the pixel at (20, 25).
        QImage image(40, 50, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = files.filePath(name);
        // A failed save only warns, so the test fails later, when the dialog cannot load the
        // returned path.
        if (!image.save(path, format))
            qWarning("cannot write %s", qPrintable(path));
        return path;
    }
    // Samples the single centre pixel; for the 40×50 pictures above that is (20, 25).
    static QColor colourOf(const QImage &image) { return image.pixelColor(image.width() / 2, image.height() / 2); }
    // Near enough for a JPEG's colours.
    static bool looksLike(const QColor &seen, Qt::GlobalColor colour)
    {
        const QColor wanted(colour);
        // Each channel must differ by less than 40: for red (255,0,0), (220,30,10) passes but
        // (200,0,0) fails on red by 55.
        return qAbs(seen.red() - wanted.red()) < 40 && qAbs(seen.green() - wanted.green()) < 40
               && qAbs(seen.blue() - wanted.blue()) < 40;
    }
    QColor storedColour(int employee) const
    {
        // Decodes the stored blob itself, so the check covers what the server holds rather than
        // what the dialog shows; only used where a row is expected.
        const QByteArray bytes =
            fx->server->scalar(u"select pict from yg_pict where YGID = %1"_s.arg(employee)).toByteArray();
        return colourOf(QImage::fromData(bytes));
    }
    static QColor frameColour(const TfrmEmployeeEdit &dialog)
    {
        // The frame's current pixmap, converted to an image so the same centre-pixel check
        // applies.
        return colourOf(dialog.photo().frame()->pixmap().toImage());
    }
    // A null pixmap is how an empty frame is detected.
    static bool frameEmpty(const TfrmEmployeeEdit &dialog) { return dialog.photo().frame()->pixmap().isNull(); }
    int photos(int employee) const
    {
        // Counting rows, rather than testing existence, shows that an upload replaces the photo
        // instead of adding a second row.
        return fx->server->scalar(u"select count(*) from yg_pict where YGID = %1"_s.arg(employee)).toInt();
    }
    QString storedExtension(int employee) const
    {
        return fx->server->scalar(u"select Ext from yg_pict where YGID = %1"_s.arg(employee)).toString();
    }
    void storeYellowFor(int employee)
    {
        // Stores a yellow PNG through TProcBlobObj keyed by the employee ID as text, so the stored
        // extension is ".png" and later replacements or refusals can be told apart by colour and
        // extension.
        TProcBlobObj store(fx->data->tmp(), fx->data->datasetByName(u"Yg_Pict"_s));
        QVERIFY(store.SavePicture(QString::number(employee), picture(u"yellow.png"_s, "PNG", Qt::yellow)));
    }
    void refusePhotos() const
    {
        // A SQLite trigger that aborts every insert into yg_pict with an error, so any new photo
        // fails while rows already stored stay in place.
        fx->executeNative(
            u"create trigger refuse_photos before insert on yg_pict begin select raise(abort, '照片被拒绝'); end"_s);
    }

    std::unique_ptr<TfrmEmployeeEdit> openDialog(const QString &mode, int employee = 0)
    {
        ClientDataset *yg = fx->data->dataset(u"Yg"_s);
        // Closing and reopening reloads Yg from the server with the list query narrowed by
        // searchFilter("T91"), so rows written earlier in the test are seen.
        yg->close();
        yg->setCommandText(TfrmEemployee::listQuery(u" BM C "_s, TfrmEemployee::searchFilter(u"T91"_s)));
        yg->open();
        // With employee 0 no locate happens and the row left current by open is used; a failed
        // locate only warns.
        if (employee && !yg->locate(u"ID"_s, {employee}))
            qWarning("no employee %d", employee);
        auto dialog = std::make_unique<TfrmEmployeeEdit>(yg);
        // The tests use "M" for an employee on file and "A" for a new one; the mode is set before
        // show so the dialog starts in it.
        dialog->FMode = mode;
        dialog->show();
        dialog->activateWindow();
        // Clicks and the double click later need the dialog to be the active window; failure only
        // warns.
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("the dialog is not active");
        return dialog;
    }
    static void press(const QWidget &dialog, const QString &button) { child<QPushButton>(dialog, button)->click(); }
    static void fillNewEmployee(const QWidget &dialog, const QString &name)
    {
        typeInto(child<QLineEdit>(dialog, u"RzDBEdit_Name"_s), name);
        auto *box = child<DbLookupComboBox>(dialog, u"RzDBLookupComboBox_BMID"_s);
        // Picks the department by its shown text; findText returns -1 if it is missing, which
        // clears the choice.
        box->setCurrentIndex(box->findText(u"人事科"_s));
        // Emitted by hand because setCurrentIndex does not emit activated, which Qt sends only for
        // user choices.
        Q_EMIT box->activated(box->currentIndex());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(files.isValid());
        // Every open request is captured in opened, so no external viewer is started during the
        // run.
        EmployeePhoto::setOpener([this](const QString &fileName) { opened << fileName; });
    }
    // Clears the hook so it cannot reach opened after this object is gone.
    void cleanupTestCase() { EmployeePhoto::setOpener({}); }
    void init()
    {
        // A fresh fixture per test keeps rows and the refusing trigger from one test out of the
        // next.
        fx = std::make_unique<HrFixture>();
        // Stops the test here if the fixture could not connect.
        QVERIFY(fx->connected);
        addEmployees(*fx->server);
        opened.clear();
    }
    // Dropping the fixture here releases its database before the next init builds a new one.
    void cleanup() { fx.reset(); }

    // 上传 on an employee on file replaces his photo at once, whatever becomes of the dialog; .jpeg and capitals
    // are stored as the lower-case extension and shown again.
    void uploadStoresAtOnce_data()
    {
        // Columns: the file name to write, the Qt writer format for it, and the extension expected
        // in yg_pict.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<QString>("extension");
        QTest::newRow("jpg") << u"red.jpg"_s << QByteArray("JPG") << u".jpg"_s;
        // A capitalised ".JPEG" name must be stored as ".jpeg", lower-cased but not turned into
        // ".jpg".
        QTest::newRow("JPEG in capitals") << u"red.JPEG"_s << QByteArray("JPG") << u".jpeg"_s;
        QTest::newRow("bmp") << u"red.bmp"_s << QByteArray("BMP") << u".bmp"_s;
    }
    void uploadStoresAtOnce()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, format);
        QFETCH(QString, extension);
        // A yellow photo first, so the red upload is seen to replace it while the row count stays
        // 1.
        storeYellowFor(9101);
        ScriptedUiService ui;
        const QString path = picture(file, format.constData(), Qt::red);
        {
            const auto dialog = openDialog(u"M"_s, 9101);
            QVERIFY(looksLike(frameColour(*dialog), Qt::yellow));
            // Queues this path as the answer to the next file dialog.
            ui.expectFile({path, 1});
            press(*dialog, u"btnLoadPhoto"_s);
            // An empty pending list means every queued answer was consumed, so the file dialog
            // really opened.
            QVERIFY(ui.pending().isEmpty());
            // The dialog's filter, in pipe-separated description/pattern pairs, offering .jpg,
            // .jpeg and .bmp.
            QCOMPARE(ui.openRequests().last().filter,
                     u"all(*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp|*.jpg;*.jpeg|*.jpg;*.jpeg|*.bmp|*.bmp"_s);
            // Checked while the dialog is still open, so the photo is on the server before any
            // save.
            QCOMPARE(photos(9101), 1);
            QCOMPARE(storedExtension(9101), extension);
            QVERIFY(looksLike(frameColour(*dialog), Qt::red));
            // Rejected inside the block; the dialog is destroyed at the closing brace, before the
            // checks below.
            dialog->reject();
        }
        // cancelling the dialog keeps the photo; opened again, it shows
        QCOMPARE(photos(9101), 1);
        QFile stored(path);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        // The stored bytes equal the file byte for byte, so the upload stores the file as it is.
        QCOMPARE(fx->server->scalar(u"select pict from yg_pict where YGID = 9101"_s).toByteArray(), stored.readAll());
        const auto again = openDialog(u"M"_s, 9101);
        QVERIFY(looksLike(frameColour(*again), Qt::red));
        QVERIFY(ui.messages().isEmpty());
    }

    // A photo the server refuses is said so, and the frame shows what is stored, not the refused picture.
    void refusedUploadShowsWhatIsStored()
    {
        storeYellowFor(9101);
        // From here on no photo can be inserted, while the yellow one stays.
        refusePhotos();
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 9101);
        ui.expectFile({picture(u"red.jpg"_s, "JPG", Qt::red), 1});
        ui.expectMessage(u"保存图片失败！"_s);
        press(*dialog, u"btnLoadPhoto"_s);
        QVERIFY(ui.pending().isEmpty());
        // The frame goes back to the stored yellow picture instead of keeping the refused red one.
        QVERIFY(looksLike(frameColour(*dialog), Qt::yellow));
        QCOMPARE(photos(9101), 1);
        QCOMPARE(storedExtension(9101), u".png"_s);
    }

    // A file that is no picture of its kind is refused before anything is stored; the frame keeps what it showed.
    void notAPicture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        // Text saved under a .jpg name.
        QTest::newRow("text") << u"notes.jpg"_s << QByteArray("这不是图片");
        // A zero-byte file.
        QTest::newRow("empty") << u"empty.bmp"_s << QByteArray();
        QImage png(8, 8, QImage::Format_RGB32);
        png.fill(Qt::green);
        QByteArray pngBytes;
        QBuffer buffer(&pngBytes);
        buffer.open(QIODevice::WriteOnly);
        png.save(&buffer, "PNG");
        // Valid PNG data under a .jpg name, so content that does not match its extension is
        // refused too.
        QTest::newRow("a PNG named .jpg") << u"green.jpg"_s << pngBytes;
    }
    void notAPicture()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFile out(files.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        storeYellowFor(9101);
        ScriptedUiService ui;
        // Run in both modes; wasEmpty records whatever the frame showed on opening in that mode.
        for (const QString &mode : {u"M"_s, u"A"_s}) {
            const auto dialog = openDialog(mode, 9101);
            const bool wasEmpty = frameEmpty(*dialog);
            ui.expectFile({out.fileName(), 1});
            ui.expectMessage(u"不支持图片格式！"_s);
            press(*dialog, u"btnLoadPhoto"_s);
            QVERIFY(ui.pending().isEmpty());
            QCOMPARE(frameEmpty(*dialog), wasEmpty);
            // Nothing is left waiting to be stored at the save.
            QVERIFY(dialog->photo().pendingFile().isEmpty());
            dialog->reject();
        }
        // After both modes the yellow PNG row is untouched.
        QCOMPARE(photos(9101), 1);
        QCOMPARE(storedExtension(9101), u".png"_s);
    }

    // A new employee's photo waits for the save: 确定 stores it under the saved key, 新增 too and then starts
    // afresh; 取消 and 清空 drop it, and so does a refused photo row, which leaves the employee saved.
    void newEmployee_data()
    {
        // Steps are split on ';' and run in order; stored says whether a photo row must exist for
        // the new employee at the end.
        QTest::addColumn<QString>("steps");
        QTest::addColumn<bool>("stored");
        QTest::newRow("确定") << u"upload;ok"_s << true;
        QTest::newRow("新增") << u"upload;new"_s << true;
        QTest::newRow("取消") << u"upload;cancel"_s << false;
        QTest::newRow("清空 then 确定") << u"upload;clear yes;ok"_s << false;
        QTest::newRow("清空 answered No") << u"upload;clear no;ok"_s << true;
        QTest::newRow("chosen twice") << u"upload;upload;ok"_s << true;
    }
    void newEmployee()
    {
        QFETCH(QString, steps);
        QFETCH(bool, stored);
        // The employee count before the test, for checking that an unsaved dialog adds no row.
        const int employees = fx->server->scalar(u"select count(*) from YG"_s).toInt();
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        // The ID proposed for the new record before anything is saved; the photo must end up under
        // this key.
        const int id = fx->data->dataset(u"Yg"_s)->value(u"ID"_s).toInt();
        QVERIFY(frameEmpty(*dialog));
        // The apostrophe in the name exercises quoting on the save.
        fillNewEmployee(*dialog, u"O'Neil"_s);
        bool saved = false;
        for (const QString &step : steps.split(u';')) {
            if (step == u"upload"_s) {
                ui.expectFile({picture(u"blue.jpg"_s, "JPG", Qt::blue), 1});
                press(*dialog, u"btnLoadPhoto"_s);
                QVERIFY(looksLike(frameColour(*dialog), Qt::blue));
                // No row yet: in add mode the photo only waits for the save.
                QCOMPARE(photos(id), 0);
            } else if (step.startsWith(u"clear"_s)) {
                const bool yes = step.endsWith(u"yes"_s);
                ui.expectMessage(u"确实要删除图片吗？"_s, yes ? QMessageBox::Yes : QMessageBox::No);
                press(*dialog, u"btnClearPhoto"_s);
                QCOMPARE(ui.messages().last().title, u"询问"_s);
                QCOMPARE(ui.messages().last().buttons, QMessageBox::Yes | QMessageBox::No);
                // The frame empties only when the question is answered Yes.
                QCOMPARE(frameEmpty(*dialog), yes);
            } else if (step == u"ok"_s) {
                press(*dialog, u"btnOk_New"_s);
                saved = true;
            } else if (step == u"new"_s) {
                press(*dialog, u"btnInsert_New"_s);
                saved = true;
                // the next employee starts without a photo, on the first page
                QVERIFY(frameEmpty(*dialog));
                QVERIFY(dialog->photo().pendingFile().isEmpty());
                // Besides the empty photo, the dialog returns to the first tab for the next
                // employee.
                QCOMPARE(child<QTabWidget>(*dialog, u"RzPageClient"_s)->currentIndex(), 0);
                const int next = fx->data->dataset(u"Yg"_s)->value(u"ID"_s).toInt();
                // The next proposed ID follows the saved one by exactly one.
                QCOMPARE(next, id + 1);
                fillNewEmployee(*dialog, u"王'六"_s);
                press(*dialog, u"btnOk_New"_s);
                // The photo chosen for the first employee must not carry over to the second.
                QCOMPARE(photos(next), 0);
            } else if (step == u"cancel"_s) {
                press(*dialog, u"btnCancel_New"_s);
            }
        }
        // On failure, the answers never consumed are listed in the message.
        QVERIFY2(ui.pending().isEmpty(), qPrintable(ui.pending().join(u',')));
        QVERIFY(!dialog->isVisible());
        // Every step list ends with the dialog closed, so saved decides whether the proposed ID
        // exists in YG.
        QCOMPARE(fx->server->scalar(u"select count(*) from YG where ID = %1"_s.arg(id)).toInt(), saved ? 1 : 0);
        QCOMPARE(photos(id), stored ? 1 : 0);
        if (stored) {
            QCOMPARE(storedExtension(id), u".jpg"_s);
            QVERIFY(looksLike(storedColour(id), Qt::blue));
        }
        // A cancelled dialog adds no employee at all.
        if (!saved)
            QCOMPARE(fx->server->scalar(u"select count(*) from YG"_s).toInt(), employees);
    }

    // A deleted employee's photo under the key a new employee is proposed is no photo of his.
    void newEmployeeShowsNoStrayPhoto()
    {
        // The ID the dialog is expected to propose, confirmed below; a yellow row is stored under
        // it beforehand.
        const int next = fx->server->scalar(u"select max(ID) from YG"_s).toInt() + 1;
        storeYellowFor(next);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        QCOMPARE(fx->data->dataset(u"Yg"_s)->value(u"ID"_s).toInt(), next);
        QVERIFY(frameEmpty(*dialog));
        // 清空 forgets nothing on the server for him
        ui.expectMessage(u"确实要删除图片吗？"_s, QMessageBox::Yes);
        press(*dialog, u"btnClearPhoto"_s);
        // Clearing in add mode only empties the frame; the row already under that key stays.
        QCOMPARE(photos(next), 1);
        dialog->reject();
    }

    // A photo the server refuses for a new employee is said so; the employee is saved all the same.
    void refusedPhotoOfANewEmployee()
    {
        refusePhotos();
        ScriptedUiService ui;
        const auto dialog = openDialog(u"A"_s);
        const int id = fx->data->dataset(u"Yg"_s)->value(u"ID"_s).toInt();
        fillNewEmployee(*dialog, u"赵七"_s);
        ui.expectFile({picture(u"blue.jpg"_s, "JPG", Qt::blue), 1});
        // The photo is only held here, and the refusal is reported when the save tries to store
        // it.
        press(*dialog, u"btnLoadPhoto"_s);
        ui.expectMessage(u"保存图片失败！"_s);
        press(*dialog, u"btnOk_New"_s);
        QVERIFY(ui.pending().isEmpty());
        // The employee row is committed despite the failed photo insert.
        QCOMPARE(fx->server->scalar(u"select XM from YG where ID = %1"_s.arg(id)).toString(), u"赵七"_s);
        QCOMPARE(photos(id), 0);
    }

    // 清空 asks first; Yes deletes the stored photo, No keeps it.
    void clearStored_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("Yes") << true;
        QTest::newRow("No") << false;
    }
    void clearStored()
    {
        QFETCH(bool, yes);
        storeYellowFor(9101);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 9101);
        ui.expectMessage(u"确实要删除图片吗？"_s, yes ? QMessageBox::Yes : QMessageBox::No);
        press(*dialog, u"btnClearPhoto"_s);
        QVERIFY(ui.pending().isEmpty());
        // Yes is the default button of the question whichever answer is scripted.
        QCOMPARE(ui.messages().last().effectiveDefault(), QMessageBox::Yes);
        QCOMPARE(photos(9101), yes ? 0 : 1);
        QCOMPARE(frameEmpty(*dialog), yes);
    }

    // 前一 and 后一 show each employee's own photo.
    void priorAndNextShowTheirPhotos()
    {
        storeYellowFor(9101);
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 9101);
        QVERIFY(looksLike(frameColour(*dialog), Qt::yellow));
        press(*dialog, u"btnNext_New"_s);
        QCOMPARE(fx->data->dataset(u"Yg"_s)->value(u"ID"_s).toInt(), 9102);
        // Employee 9102 has no photo, so the yellow one must not stay in the frame.
        QVERIFY(frameEmpty(*dialog));
        press(*dialog, u"btnPrior_New"_s);
        QCOMPARE(fx->data->dataset(u"Yg"_s)->value(u"ID"_s).toInt(), 9101);
        QVERIFY(looksLike(frameColour(*dialog), Qt::yellow));
        // Gives the dialog time to paint before the screenshot is grabbed.
        QTest::qWait(50);
        dialog->grab().save(hrScreenshot(u"EmployeeEdit_Photo.png"_s));
        QVERIFY(ui.messages().isEmpty());
    }

    // 放大 and a double click open a copy in a temporary file of this user's, with the picture's extension.
    void enlarge()
    {
        // No storeYellowFor here, so 9101 starts without a photo in this fresh fixture.
        ScriptedUiService ui;
        const auto dialog = openDialog(u"M"_s, 9101);
        press(*dialog, u"btnZoomPhoto"_s);
        QVERIFY(opened.isEmpty()); // no photo, nothing to open
        ui.expectFile({picture(u"blue.JPEG"_s, "JPG", Qt::blue), 1});
        press(*dialog, u"btnLoadPhoto"_s);
        press(*dialog, u"btnZoomPhoto"_s);
        // The double click on the frame is the second way to open the picture, after the zoom
        // button.
        QTest::mouseDClick(dialog->photo().frame(), Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        // Each opening writes its own file rather than reusing one path.
        QVERIFY(opened.at(0) != opened.at(1));
        for (const QString &file : std::as_const(opened)) {
            const QFileInfo info(file);
            // The copy takes the stored lower-case extension, "jpeg", though the uploaded file was
            // named blue.JPEG.
            QCOMPARE(info.suffix(), u"jpeg"_s);
            QCOMPARE(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            QVERIFY(info.isReadable());
            // Other users get neither read nor write permission on the copy.
            QCOMPARE(info.permissions() & (QFile::ReadOther | QFile::WriteOther), QFile::Permissions());
            QVERIFY(looksLike(colourOf(QImage(file)), Qt::blue));
        }
        QVERIFY(ui.messages().isEmpty());
    }
};

// Registers the test class; the moc include below is needed because a Q_OBJECT class is declared
// in this .cpp file.
LUMO_TEST(TestEmployeePhoto)
#include "tst_employeephoto.moc"
