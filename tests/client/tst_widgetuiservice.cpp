/*
 * Drives the real Qt windows behind WidgetUiService, along with the ProgressDialog it hands out.
 * Blocking calls such as message boxes and file dialogs are handled by ModalWatcher, which gets
 * the next such window as it opens. The watcher records what the window shows, then presses or
 * clicks so the call returns, and the records are compared afterwards. The hourglass cursor, the
 * wait notice and the progress dialog are inspected directly. Cancelling the progress dialog is
 * confirmed through a ScriptedUiService that answers the follow-up question.
 */
#include "modalwatcher.h"
#include "progressdialog.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "waitnoticewindow.h"
#include "widgetuiservice.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Returns a file path in a screenshots folder beside the test binary, creating the folder first;
// mkpath also succeeds when the folder already exists.
QString screenshotPath(const QString &name)
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// Finds wait notices among the top-level widgets by their object name. Only visible ones count, so
// a hidden leftover window does not disturb the count.
QList<QWidget *> visibleNotices()
{
    QList<QWidget *> notices;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("FrmMsgdlg") && w->isVisible())
            notices << w;
    }
    return notices;
}
}

class TestWidgetUiService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A defaultButton of 0 asks for no default; expectedDefault is then what the box must
    // preselect, which is Yes or Ok in these rows. Escape answers No for Yes/No and Cancel for
    // OK/Cancel.
    void messageBox_data()
    {
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("expectedDefault");
        QTest::addColumn<QString>("press"); // a button's text, "enter" or "escape"
        QTest::addColumn<int>("answer");
        // Button sets are passed as ints made of QMessageBox flags and cast back in messageBox().
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        const int yesNoCancel = yesNo | QMessageBox::Cancel;
        const int okCancel = QMessageBox::Ok | QMessageBox::Cancel;
        QTest::newRow("information, OK") << int(QMessageBox::Information) << int(QMessageBox::Ok) << 0
                                         << int(QMessageBox::Ok) << "enter" << int(QMessageBox::Ok);
        QTest::newRow("error, OK") << int(QMessageBox::Critical) << int(QMessageBox::Ok) << 0 << int(QMessageBox::Ok)
                                   << "确定" << int(QMessageBox::Ok);
        // A destructive question passes No as the default, so pressing Enter answers No and keeps
        // the data.
        QTest::newRow("destructive question, Enter keeps the data")
            << int(QMessageBox::Question) << yesNo << int(QMessageBox::No) << int(QMessageBox::No) << "enter"
            << int(QMessageBox::No);
        QTest::newRow("destructive question, Yes clicked") << int(QMessageBox::Question) << yesNo
                                                           << int(QMessageBox::No) << int(QMessageBox::No) << "是(&Y)"
                                                           << int(QMessageBox::Yes);
        QTest::newRow("question without default: Yes first") << int(QMessageBox::Question) << yesNo << 0
                                                              << int(QMessageBox::Yes) << "enter"
                                                              << int(QMessageBox::Yes);
        QTest::newRow("Yes/No, Escape") << int(QMessageBox::Question) << yesNo << 0 << int(QMessageBox::Yes)
                                        << "escape" << int(QMessageBox::No);
        QTest::newRow("Yes/No/Cancel, Cancel clicked") << int(QMessageBox::Warning) << yesNoCancel
                                                       << int(QMessageBox::Cancel) << int(QMessageBox::Cancel) << "取消"
                                                       << int(QMessageBox::Cancel);
        QTest::newRow("Yes/No/Cancel, No clicked") << int(QMessageBox::Warning) << yesNoCancel << 0
                                                   << int(QMessageBox::Yes) << "否(&N)" << int(QMessageBox::No);
        QTest::newRow("OK/Cancel, Escape") << int(QMessageBox::Warning) << okCancel << 0 << int(QMessageBox::Ok)
                                           << "escape" << int(QMessageBox::Cancel);
    }
    void messageBox()
    {
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, expectedDefault);
        QFETCH(QString, press);
        QFETCH(int, answer);

        // Filled inside the watcher callback, because the box no longer exists once message() has
        // returned.
        struct Seen {
            QString title, text;
            int icon = -1;
            QStringList buttonTexts;
            QString defaultText;
        } seen;
        ModalWatcher watcher;
        watcher.onNext<QMessageBox>([&](QMessageBox *box) {
            seen.title = box->windowTitle();
            seen.text = box->text();
            seen.icon = box->icon();
            for (QAbstractButton *b : box->buttons())
                seen.buttonTexts << b->text();
            // defaultButton() may be null, so an empty text stands for no preselected button.
            seen.defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (press == QLatin1String("enter"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == QLatin1String("escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else {
                // Clicks every button whose text matches; the four expected texts are distinct, so
                // at most one button fires.
                for (QAbstractButton *b : box->buttons()) {
                    if (b->text() == press)
                        b->click();
                }
            }
        });
        WidgetUiService ui;
        const UiMessage message{QStringLiteral("确实要删除员工“张三”吗？"), QStringLiteral("询问"),
                                QMessageBox::Icon(icon), QMessageBox::StandardButtons(buttons),
                                QMessageBox::StandardButton(defaultButton)};
        const QMessageBox::StandardButton result = ui.message(message);
        QVERIFY(watcher.acted());
        QCOMPARE(int(result), answer);
        QCOMPARE(seen.title, message.title);
        QCOMPARE(seen.text, message.text);
        QCOMPARE(seen.icon, icon);
        QStringList expectedTexts;
        // The text each standard button must show; the & in the Yes and No texts marks their
        // keyboard mnemonics.
        const std::pair<int, QString> names[] = {{QMessageBox::Ok, QStringLiteral("确定")},
                                                 {QMessageBox::Yes, QStringLiteral("是(&Y)")},
                                                 {QMessageBox::No, QStringLiteral("否(&N)")},
                                                 {QMessageBox::Cancel, QStringLiteral("取消")}};
        for (const auto &[button, text] : names) {
            if (buttons & button)
                expectedTexts << text;
        }
        // Both lists are sorted, so the order in which the box lays out its buttons does not
        // matter.
        seen.buttonTexts.sort();
        expectedTexts.sort();
        QCOMPARE(seen.buttonTexts, expectedTexts);
        // Only the entry equal to expectedDefault is compared, so the preselected button must
        // carry exactly that text.
        for (const auto &[button, text] : names) {
            if (button == expectedDefault)
                QCOMPARE(seen.defaultText, text);
        }
    }

    void conveniencesShowTheirBoxes()
    {
        // the real boxes behind the shortcuts: title, icon and preselected button as the clerk sees them
        WidgetUiService ui;
        QString title;
        int icon = -1;
        QString defaultText;
        // Records the box and then presses Enter, so the answer is whatever was preselected.
        // defaultButton() is dereferenced here, so each shortcut must set a default.
        auto look = [&](QMessageBox *box) {
            title = box->windowTitle();
            icon = box->icon();
            defaultText = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        };
        {
            ModalWatcher watcher;
            watcher.onNext<QMessageBox>(look);
            // Enter on the preselected No makes confirmDestructive return false.
            QVERIFY(!ui.confirmDestructive(QStringLiteral("确实要删除吗？")));
            QCOMPARE(title, QStringLiteral("询问"));
            QCOMPARE(icon, int(QMessageBox::Question));
            QCOMPARE(defaultText, QStringLiteral("否(&N)"));
        }
        {
            ModalWatcher watcher;
            watcher.onNext<QMessageBox>(look);
            ui.inputError(QStringLiteral("'姓名'未录入, 请继续录入!"));
            QCOMPARE(title, QStringLiteral("录入错误"));
            QCOMPARE(icon, int(QMessageBox::Warning));
        }
    }

    // Creates a real file so the dialog can select it. The filter string holds description and
    // pattern pairs separated by pipes. filterIndex counts from 1, so 2 preselects the all-files
    // entry, and choosing the first filter comes back as 1.
    void fileDialog()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("导入数据.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FileRequest request;
        request.caption = QStringLiteral("打开");
        request.directory = dir.path();
        request.filter = QStringLiteral("文本文件(*.txt)|*.txt|所有文件|*.*");
        request.filterIndex = 2;
        QStringList shownFilters;
        QString preselected;
        ModalWatcher watcher;
        watcher.onNext<QFileDialog>([&](QFileDialog *dialog) {
            shownFilters = dialog->nameFilters();
            preselected = dialog->selectedNameFilter();
            dialog->selectNameFilter(shownFilters.value(0));
            dialog->selectFile(path);
            // Accepting the dialog this way closes it with the selected file, as pressing OK
            // would.
            QMetaObject::invokeMethod(dialog, "accept"); // protected in QFileDialog
        });
        const FileChoice choice = WidgetUiService().openFile(request);
        QVERIFY(watcher.acted());
        // Each pattern is listed again in upper case, and the description and the pattern list are
        // joined with a space.
        QCOMPARE(shownFilters, QStringList({QStringLiteral("文本文件 (*.txt *.TXT)"), QStringLiteral("所有文件 (*.*)")}));
        QCOMPARE(preselected, shownFilters.value(1));
        QCOMPARE(choice.fileName, path);
        QCOMPARE(choice.filterIndex, 1);
        QVERIFY(choice.accepted());
    }

    void fileDialogCancelled()
    {
        ModalWatcher watcher;
        watcher.onNext<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
        FileRequest request;
        request.filter = QStringLiteral("Excel(*.xls)|*.xls");
        // A rejected dialog yields a choice that is not accepted, with filterIndex 0 meaning no
        // filter was chosen.
        const FileChoice choice = WidgetUiService().saveFile(request);
        QVERIFY(watcher.acted());
        QVERIFY(!choice.accepted());
        QCOMPARE(choice.filterIndex, 0);
    }

    // Semicolon-separated patterns join one entry, and *.* gets no upper-case twin. An upper-case
    // pattern is listed with its lower-case form first. A pattern list already written into a
    // description is replaced, and a description without a pattern yields nothing.
    void nameFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("nameFilters");
        QTest::newRow("one entry") << "Excel(*.xls)|*.xls" << QStringList{"Excel (*.xls *.XLS)"};
        QTest::newRow("upper-case pattern") << "Microsoft Excel (*.xls)|*.XLS|Comma separated values (*.csv)|*.CSV"
                                            << QStringList{"Microsoft Excel (*.xls *.XLS)",
                                                           "Comma separated values (*.csv *.CSV)"};
        QTest::newRow("several patterns") << "图片|*.bmp;*.jpg" << QStringList{"图片 (*.bmp *.BMP *.jpg *.JPG)"};
        QTest::newRow("all files") << "所有文件|*.*" << QStringList{"所有文件 (*.*)"};
        QTest::newRow("no filter") << "" << QStringList{};
        QTest::newRow("description without pattern is dropped") << "文本文件" << QStringList{};
    }
    void nameFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, nameFilters);
        FileRequest request;
        request.filter = filter;
        QCOMPARE(request.nameFilters(), nameFilters);
    }

    // Hourglass scopes nest: the inner one ending leaves the wait cursor set, and finish() on the
    // outer one removes it early. Leaving the block afterwards leaves no override cursor behind.
    void hourglass()
    {
        WidgetUiService ui;
        QVERIFY(!QApplication::overrideCursor());
        {
            UiScope outer = ui.hourglass();
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            {
                UiScope inner = ui.hourglass();
                QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            }
            QVERIFY(QApplication::overrideCursor());
            outer.finish();
            QVERIFY(!QApplication::overrideCursor());
        }
        QVERIFY(!QApplication::overrideCursor());
    }

    // The notice of long operations: borderless on top, 312 × 65, centred on the main window.
    void waitNotice()
    {
        WidgetUiService ui;
        QMainWindow main;
        // A fixed main window geometry gives a known centre for the notice to be compared against.
        main.setGeometry(60, 40, 900, 600);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        {
            UiScope notice = ui.waitNotice(QStringLiteral("正在查询，请稍候..."));
            const QList<QWidget *> shown = visibleNotices();
            QCOMPARE(shown.size(), 1);
            QVERIFY(shown.first()->windowFlags() & Qt::FramelessWindowHint);
            QVERIFY(shown.first()->windowFlags() & Qt::WindowStaysOnTopHint);
            QCOMPARE(shown.first()->size(), QSize(312, 65));
            QCOMPARE(shown.first()->windowTitle(), QStringLiteral("数据正在处理，请稍等 "));
            // A two-pixel tolerance allows for rounding when the notice is centred.
            QVERIFY((shown.first()->frameGeometry().center() - main.frameGeometry().center()).manhattanLength() <= 2);
            QCOMPARE(shown.first()->findChild<QLabel *>(QStringLiteral("lblInfo"))->text(),
                     QStringLiteral("正在查询，请稍候..."));
            // The notice also sets the wait cursor, and both disappear when the scope ends at the
            // closing brace.
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(shown.first()->grab().save(screenshotPath(QStringLiteral("WaitNotice.png"))));
        }
        QVERIFY(visibleNotices().isEmpty());
        QVERIFY(!QApplication::overrideCursor());
    }

    void progressDialogAsShown()
    {
        // progress() returns the general Progress interface. The cast checks that the widget
        // service backs it with a ProgressDialog, already shown.
        std::unique_ptr<Progress> progress = WidgetUiService().progress(QStringLiteral("正在导入数据..."));
        auto *dialog = dynamic_cast<ProgressDialog *>(progress.get());
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("请稍候..."));
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(!(dialog->windowFlags() & Qt::WindowCloseButtonHint));
        auto *text = dialog->findChild<QLabel *>(QStringLiteral("MessageText"));
        auto *bar = dialog->findChild<QProgressBar *>(QStringLiteral("ProgressBar"));
        auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("btnCancel"));
        QVERIFY(text && bar && cancel);
        QCOMPARE(text->text(), QStringLiteral("正在导入数据..."));
        QCOMPARE(cancel->text(), QStringLiteral("取消(&C)"));

        // Fifteen steps over a range of 0 to 40 put the bar at 15, so each step adds one.
        progress->setRange(0, 40);
        for (int i = 0; i < 15; ++i)
            progress->step();
        QCOMPARE(bar->value(), 15);
        progress->setText(QStringLiteral("insert into YG(ID,XM,BMMC) Values(15,'王五','财务部')"));
        QCOMPARE(text->text(), QStringLiteral("insert into YG(ID,XM,BMMC) Values(15,'王五','财务部')"));
        QVERIFY(dialog->grab().save(screenshotPath(QStringLiteral("ProgressDialog.png"))));

        // a statement longer than the window is cut to one line
        const QString longLine = QStringLiteral("insert into YG(ID,XM) Values(1,'甲')\n") + QString(300, u'x');
        progress->setText(longLine);
        QVERIFY(!text->text().contains(u'\n'));
        // The text ends in U+2026, an ellipsis, where it was cut. dialog->text() still returns the
        // full string, so only the display is shortened.
        QVERIFY(text->text().endsWith(QChar(0x2026)));
        QCOMPARE(dialog->text(), longLine);
    }

    void progressDialogCancel_data()
    {
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("cancel button") << false;
        QTest::newRow("Escape key") << true;
    }
    // A press only raises cancelPressed. stopRequested then asks the confirmation question through
    // the UI service and clears the press, whichever way it is answered, so one press gives at
    // most one question.
    void progressDialogCancel()
    {
        QFETCH(bool, byEscape);
        ProgressDialog dialog;
        dialog.setRange(0, 10);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(!dialog.cancelPressed());
        QVERIFY(!dialog.stopRequested());
        if (byEscape)
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        QVERIFY(dialog.cancelPressed());
        // only the operation decides to stop: the window stays
        QVERIFY(dialog.isVisible());

        // The scripted service is created after the press but before stopRequested, so the
        // question is answered from its queue instead of a real box.
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("确实中断操作吗？"), QMessageBox::No);
        QVERIFY(!dialog.stopRequested());
        QVERIFY(!dialog.cancelPressed());
        QVERIFY(!dialog.stopRequested()); // no second question without a second press

        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel")), Qt::LeftButton);
        ui.expectMessage(QStringLiteral("确实中断操作吗？"), QMessageBox::Yes);
        QVERIFY(dialog.stopRequested());
        // Both questions were recorded, and an empty pending queue shows each scripted answer was
        // used.
        QCOMPARE(ui.messages().size(), 2);
        QCOMPARE(ui.messages().at(0).title, QStringLiteral("询问"));
        QCOMPARE(ui.messages().at(0).buttons, QMessageBox::Yes | QMessageBox::No);
        QVERIFY(ui.pending().isEmpty());
    }
};
LUMO_TEST(TestWidgetUiService)
#include "tst_widgetuiservice.moc"
