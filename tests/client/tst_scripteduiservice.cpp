/*
 * Exercises ScriptedUiService, the test double that, while an instance lives, stands in as
 * UiService::current(). It answers message boxes, file dialogs, update-error prompts and progress
 * cancel presses from queues filled beforehand with expectMessage, expectFile, expectUpdateError
 * and pressCancelAt. Each call is recorded, so a test can check afterwards what client code
 * showed. A call with no matching expectation is logged as a critical message, kept for
 * takeUnexpected and thrown as UnexpectedUiCall. Expectations still queued are reported in a
 * warning when the service is destroyed, and nested instances each restore the service that was
 * current before them.
 */
#include "scripteduiservice.h"
#include "testrunner.h"
#include "unexpecteduicall.h"
#include "updateerrordialog.h"
#include "widgetuiservice.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// The shortcuts client code calls, so that one table covers what each puts into the box.
enum Call { Information, Warning, Error, InputError, YesNo, ConfirmDestructive, YesNoCancel, OkCancel };

// Runs the shortcut named by which on the current service and turns its outcome into a QMessageBox
// button value, so every data row compares one int: the four notices that return nothing report
// Ok, the yes/no shortcuts map true to Yes and false to No, and question() passes its button
// straight through.
int call(Call which, const QString &text)
{
    UiService &ui = UiService::current();
    switch (which) {
    case Information:
        ui.information(text);
        return QMessageBox::Ok;
    case Warning:
        ui.warning(text);
        return QMessageBox::Ok;
    case Error:
        ui.error(text);
        return QMessageBox::Ok;
    case InputError:
        ui.inputError(text);
        return QMessageBox::Ok;
    case YesNo:
        return ui.yesNo(text) ? QMessageBox::Yes : QMessageBox::No;
    case ConfirmDestructive:
        return ui.confirmDestructive(text) ? QMessageBox::Yes : QMessageBox::No;
    case YesNoCancel:
        // No default button is given, so the recorded default stays NoButton, which the data table
        // checks as 0.
        return ui.question(text, QStringLiteral("保存"), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    case OkCancel:
        // Cancel is the default here, so an answer of NoButton (Enter) yields Cancel, as the
        // "ok/cancel, Enter" row expects.
        return ui.question(text, QStringLiteral("确认"), QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel);
    }
    // Reached only for a value outside the enum; no row uses one.
    return QMessageBox::NoButton;
}
}

class TestScriptedUiService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the shortcut, the queued answer, the value call() must return, and the title,
    // icon, buttons and default button the recorded box must carry. An answer of 0 takes the box's
    // default, so the Enter rows pin each shortcut's default: Yes for yesNo, No for
    // confirmDestructive, Cancel for the Ok/Cancel question.
    void messagesAreRecordedAndAnswered_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("answer"); // NoButton: as Enter would
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("defaultButton");
        const int ok = QMessageBox::Ok;
        const int yesNo = QMessageBox::Yes | QMessageBox::No;
        QTest::newRow("information") << int(Information) << 0 << ok << "信息" << int(QMessageBox::Information) << ok << ok;
        QTest::newRow("warning") << int(Warning) << 0 << ok << "警告" << int(QMessageBox::Warning) << ok << ok;
        // Answering Ok explicitly ends the same way as answering 0, since Ok is both the only
        // button and the default.
        QTest::newRow("error") << int(Error) << ok << ok << "错误" << int(QMessageBox::Critical) << ok << ok;
        QTest::newRow("input error") << int(InputError) << 0 << ok << "录入错误" << int(QMessageBox::Warning) << ok << ok;
        QTest::newRow("yes/no, Enter") << int(YesNo) << 0 << int(QMessageBox::Yes) << "询问"
                                       << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes);
        QTest::newRow("yes/no, No") << int(YesNo) << int(QMessageBox::No) << int(QMessageBox::No) << "询问"
                                    << int(QMessageBox::Question) << yesNo << int(QMessageBox::Yes);
        // A destructive confirmation defaults to No, so Enter keeps the data and call() returns
        // No.
        QTest::newRow("destructive, Enter keeps") << int(ConfirmDestructive) << 0 << int(QMessageBox::No) << "询问"
                                                  << int(QMessageBox::Question) << yesNo << int(QMessageBox::No);
        QTest::newRow("destructive, Yes") << int(ConfirmDestructive) << int(QMessageBox::Yes) << int(QMessageBox::Yes)
                                          << "询问" << int(QMessageBox::Question) << yesNo << int(QMessageBox::No);
        QTest::newRow("yes/no/cancel, Cancel") << int(YesNoCancel) << int(QMessageBox::Cancel)
                                               << int(QMessageBox::Cancel) << "保存" << int(QMessageBox::Question)
                                               << (yesNo | QMessageBox::Cancel) << 0;
        QTest::newRow("ok/cancel, Enter") << int(OkCancel) << 0 << int(QMessageBox::Cancel) << "确认"
                                          << int(QMessageBox::Question) << (ok | QMessageBox::Cancel)
                                          << int(QMessageBox::Cancel);
    }
    // One answer is queued for the shared text; the test checks the returned button and all the
    // recorded fields, and the empty queue afterwards proves that the single expectation was
    // consumed.
    void messagesAreRecordedAndAnswered()
    {
        QFETCH(int, which);
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, title);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        QFETCH(int, defaultButton);
        ScriptedUiService ui;
        const QString text = QStringLiteral("'姓名'未录入, 请继续录入!");
        ui.expectMessage(text, QMessageBox::StandardButton(answer));
        QCOMPARE(call(Call(which), text), result);
        QCOMPARE(ui.messages().size(), 1);
        const UiMessage &shown = ui.messages().first();
        QCOMPARE(shown.text, text);
        QCOMPARE(shown.title, title);
        QCOMPARE(int(shown.icon), icon);
        // buttons is a flags value, so it is turned into an int to match the table's masks, such
        // as Yes|No for yesNo.
        QCOMPARE(int(shown.buttons.toInt()), buttons);
        QCOMPARE(int(shown.defaultButton), defaultButton);
        QVERIFY(ui.pending().isEmpty());
    }

    // The same text is queued twice with different answers, and the first confirmation gets Yes
    // while the second gets No. Expectations are therefore consumed in queue order, not looked up
    // by text.
    void answersComeInOrder()
    {
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("确实要删除吗？"), QMessageBox::Yes);
        ui.expectMessage(QStringLiteral("删除成功！"));
        ui.expectMessage(QStringLiteral("确实要删除吗？"), QMessageBox::No);
        QVERIFY(UiService::current().confirmDestructive(QStringLiteral("确实要删除吗？")));
        UiService::current().information(QStringLiteral("删除成功！"));
        QVERIFY(!UiService::current().confirmDestructive(QStringLiteral("确实要删除吗？")));
        QCOMPARE(ui.messageTexts(),
                 QStringList({"确实要删除吗？", "删除成功！", "确实要删除吗？"}));
        QVERIFY(ui.pending().isEmpty());
    }

    // The three rows are three ways a shown box can miss the queue: nothing is queued, a different
    // text is queued, or the answer names a button the box lacks. The complaint column is the
    // exact text that is both logged and thrown.
    void unexpectedMessageFailsLoudly_data()
    {
        QTest::addColumn<QString>("expected"); // empty: nothing expected
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("complaint");
        QTest::newRow("nothing expected") << "" << 0 << "unexpected message box \"导入完成！\" (title \"信息\")";
        QTest::newRow("another text expected")
            << "没有数据,不能导出！" << 0
            << "unexpected message box \"导入完成！\" (title \"信息\") where \"没有数据,不能导出！\" was expected";
        QTest::newRow("answer the box does not offer")
            << "导入完成！" << int(QMessageBox::Yes) << "message box \"导入完成！\" (title \"信息\") offers no Yes button";
    }
    void unexpectedMessageFailsLoudly()
    {
        QFETCH(QString, expected);
        QFETCH(int, answer);
        QFETCH(QString, complaint);
        ScriptedUiService ui;
        if (!expected.isEmpty())
            ui.expectMessage(expected, QMessageBox::StandardButton(answer));
        // Declaring the critical message asserts that it is emitted with the service's name as
        // prefix, and keeps it out of the test output.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("ScriptedUiService: ") + complaint));
        try {
            UiService::current().information(QStringLiteral("导入完成！"));
            // Reached only if information() returns normally, which would mean the unexpected box
            // passed quietly.
            QFAIL("an unexpected message passed quietly");
        } catch (const UnexpectedUiCall &e) {
            QCOMPARE(QString::fromUtf8(e.what()), complaint);
        }
        QCOMPARE(ui.takeUnexpected(), QStringList{complaint});
        // The box is recorded even though it was refused, so the log shows what client code tried
        // to show.
        QCOMPARE(ui.messageTexts(), QStringList{QStringLiteral("导入完成！")});
        // A different queued text stays pending under the form message "text", and the warning
        // about it comes when ui is destroyed at the end of this function.
        if (!expected.isEmpty() && expected != QStringLiteral("导入完成！")) {
            QCOMPARE(ui.pending(), QStringList{QStringLiteral("message \"%1\"").arg(expected)});
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("expected but never shown")));
        }
    }

    // Each kind of unconsumed expectation appears in one warning, in the order queued here and
    // joined by semicolons. The count of four is checked while ui still lives, and the warning
    // comes when ui is destroyed.
    void expectationsNeverShownAreReported()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             "ScriptedUiService: expected but never shown: message \"确实要删除吗？\"; "
                             "file dialog answered \"/tmp/a.txt\"; update error answered Abort; cancel press at 3");
        ScriptedUiService ui;
        ui.expectMessage(QStringLiteral("确实要删除吗？"), QMessageBox::Yes);
        ui.expectFile(FileChoice{QStringLiteral("/tmp/a.txt"), 1});
        ui.expectUpdateError(UpdateError::Action::Abort);
        ui.pressCancelAt(3);
        QCOMPARE(ui.pending().size(), 4);
    }

    // Save and open dialogs draw from one file queue, so the first answer goes to saveFile and the
    // second to openFile. A default FileChoice counts as cancelled, and requests are kept
    // separately per dialog kind.
    void fileDialogsFromTheQueue()
    {
        ScriptedUiService ui;
        ui.expectFile(FileChoice{QStringLiteral("/tmp/员工.xls"), 2});
        ui.expectFile(FileChoice{});
        FileRequest request;
        request.caption = QStringLiteral("导出");
        request.fileName = QStringLiteral("员工档案");
        request.filter = QStringLiteral("Microsoft Excel (*.xls)|*.XLS|Comma separated values (*.csv)|*.CSV");
        const FileChoice saved = UiService::current().saveFile(request);
        QCOMPARE(saved.fileName, QStringLiteral("/tmp/员工.xls"));
        QCOMPARE(saved.filterIndex, 2);
        const FileChoice opened = UiService::current().openFile(FileRequest{});
        QVERIFY(!opened.accepted());
        QCOMPARE(ui.saveRequests().size(), 1);
        QCOMPARE(ui.saveRequests().first().fileName, QStringLiteral("员工档案"));
        QCOMPARE(ui.saveRequests().first().filter, request.filter);
        QCOMPARE(ui.openRequests().size(), 1);

        // With the queue empty, a third dialog is refused, and the complaint names the dialog kind
        // and its caption.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("unexpected open dialog \"导入\"")));
        request.caption = QStringLiteral("导入");
        QVERIFY_THROWS_EXCEPTION(UnexpectedUiCall, UiService::current().openFile(request));
        QCOMPARE(ui.takeUnexpected().size(), 1);
    }

    // UpdateErrorDialog::ask goes through the current service, so the queued actions answer it in
    // order. Each call is kept with its kind, message, field names and old and new values.
    void updateErrorsFromTheQueue()
    {
        ScriptedUiService ui;
        ui.expectUpdateError(UpdateError::Action::Skip);
        ui.expectUpdateError(UpdateError::Action::Abort);
        const QStringList names{QStringLiteral("ID"), QStringLiteral("XM")};
        QCOMPARE(UpdateErrorDialog::ask(UpdateError::Kind::Modified, QStringLiteral("记录已被其他用户修改"), names,
                                        {1, QStringLiteral("张三")}, {1, QStringLiteral("张四")}),
                 UpdateError::Action::Skip);
        QCOMPARE(UpdateErrorDialog::ask(UpdateError::Kind::Deleted, QStringLiteral("找不到记录"), names,
                                        {2, QStringLiteral("李四")}, {}),
                 UpdateError::Action::Abort);
        QCOMPARE(ui.updateErrors().size(), 2);
        const UpdateError &first = ui.updateErrors().first();
        QCOMPARE(first.kind, UpdateError::Kind::Modified);
        QCOMPARE(first.message, QStringLiteral("记录已被其他用户修改"));
        QCOMPARE(first.fieldNames, names);
        QCOMPARE(first.oldValues, QVariantList({1, QStringLiteral("张三")}));
        QCOMPARE(first.newValues, QVariantList({1, QStringLiteral("张四")}));
        QCOMPARE(ui.updateErrors().at(1).kind, UpdateError::Kind::Deleted);

        // The complaint shows the kind as a label followed by its enum name in parentheses.
        QTest::ignoreMessage(QtCriticalMsg,
                             "ScriptedUiService: unexpected update error \"违反唯一约束\" (新增 (Inserted))");
        QVERIFY_THROWS_EXCEPTION(UnexpectedUiCall, UpdateErrorDialog::ask(UpdateError::Kind::Inserted,
                                                                          QStringLiteral("违反唯一约束"), names, {},
                                                                          {3, QStringLiteral("王五")}));
        QCOMPARE(ui.takeUnexpected().size(), 1);
    }

    // A UiScope closes its hourglass or notice once, either on finish() or at the end of its
    // scope. A moved-from scope owns nothing, so busy.finish() after the move leaves the depth at
    // 1, and only moved.finish() brings it to 0.
    void hourglassAndNotice()
    {
        ScriptedUiService ui;
        {
            UiScope busy = UiService::current().hourglass();
            QCOMPARE(ui.hourglassDepth(), 1);
            UiScope notice = UiService::current().waitNotice();
            QCOMPARE(ui.openNotices(), 1);
            UiScope moved = std::move(busy); // still one hourglass, ended once
            QCOMPARE(ui.hourglassDepth(), 1);
            busy.finish();
            QCOMPARE(ui.hourglassDepth(), 1);
            moved.finish();
            QCOMPARE(ui.hourglassDepth(), 0);
        }
        QCOMPARE(ui.openNotices(), 0);
        // hourglassCount counts the hourglasses started, while hourglassDepth counts those still
        // open; the move started no second one.
        QCOMPARE(ui.hourglassCount(), 1);
        // waitNotice called without text records its default notice text.
        QCOMPARE(ui.notices(), QStringList{QStringLiteral("数据正在处理，请稍等 ")});
    }

    // An import loop as client code writes it: step, ask for a stop between lines.
    void progressCancelWithQuestion_data()
    {
        QTest::addColumn<QList<int>>("presses");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("linesDone");
        // presses lists the progress values at which Cancel is pressed, and answers are queued, in
        // order, for the confirmation each press brings. With one stop check before each of the
        // ten steps, a press at 4 is seen after four lines, so a Yes there leaves linesDone at 4.
        // A No lets the loop go on to the next press or to 10.
        QTest::newRow("never cancelled") << QList<int>{} << QList<int>{} << 10;
        QTest::newRow("cancel confirmed") << QList<int>{4} << QList<int>{QMessageBox::Yes} << 4;
        QTest::newRow("cancel withdrawn, then confirmed")
            << QList<int>{3, 6} << QList<int>{QMessageBox::No, QMessageBox::Yes} << 6;
        QTest::newRow("cancel withdrawn") << QList<int>{2} << QList<int>{QMessageBox::No} << 10;
    }
    void progressCancelWithQuestion()
    {
        QFETCH(QList<int>, presses);
        QFETCH(QList<int>, answers);
        QFETCH(int, linesDone);
        ScriptedUiService ui;
        for (int at : presses)
            ui.pressCancelAt(at);
        for (int answer : answers)
            ui.expectMessage(QStringLiteral("确实中断操作吗？"), QMessageBox::StandardButton(answer));
        int done = 0;
        {
            // The run is recorded from creation, and its first text is the caption passed here.
            std::unique_ptr<Progress> progress = UiService::current().progress(QStringLiteral("导入"));
            progress->setRange(0, 10);
            for (int line = 0; line < 10; ++line) {
                if (progress->stopRequested())
                    break;
                progress->step();
                progress->setText(QStringLiteral("line %1").arg(line));
                ++done;
            }
            // The recorded run stays open while the Progress object lives; destroying it at the
            // end of this block closes the run.
            QVERIFY(!ui.progressRuns().first().closed);
        }
        QCOMPARE(done, linesDone);
        QCOMPARE(ui.messages().size(), answers.size());
        QVERIFY(ui.pending().isEmpty());
        const ScriptedUiService::ProgressRun &run = ui.progressRuns().first();
        QVERIFY(run.closed);
        QCOMPARE(run.maximum, 10);
        QCOMPARE(run.value, linesDone);
        // There is one text per line done plus the caption: with four lines done, five texts.
        QCOMPARE(run.texts.size(), linesDone + 1);
        QCOMPARE(run.texts.first(), QStringLiteral("导入"));
    }

    // The default service is the widget one. Each ScriptedUiService installs itself on
    // construction and puts back the previous service when destroyed, so nested instances unwind
    // like a stack.
    void installedWhileAlive()
    {
        UiService *before = &UiService::current();
        QVERIFY(dynamic_cast<WidgetUiService *>(before));
        {
            ScriptedUiService outer;
            QCOMPARE(&UiService::current(), &outer);
            {
                ScriptedUiService inner;
                QCOMPARE(&UiService::current(), &inner);
            }
            QCOMPARE(&UiService::current(), &outer);
        }
        QCOMPARE(&UiService::current(), before);
    }
};
LUMO_TEST(TestScriptedUiService)
#include "tst_scripteduiservice.moc"
