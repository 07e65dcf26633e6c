/*
 * Exercises UpdateErrorDialog, the modal window that reports a failed row update and lets the user
 * skip the row or abort. A helper builds one sample employee error per kind: it fills old values
 * unless the row was inserted and new values unless it was deleted. Data-driven tests then check
 * several things. They check the labels, and the field table with its hidden value columns and
 * bold changed fields. They check which action and result each button, key or close produces. They
 * check the static ask entry point, both through a real dialog and through a ScriptedUiService.
 * Finally, they check how valueText renders each kind of QVariant.
 */
#include "modalwatcher.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "updateerrordialog.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

namespace {
// Field names shared by the error builder and the expected first table column; the old and new
// value lists below line up with them by position.
const QStringList Fields{QStringLiteral("ID"), QStringLiteral("XM"), QStringLiteral("F_beginDate"),
                         QStringLiteral("JBGZ"), QStringLiteral("BZ")};

// Builds the sample error. An inserted row gets no old values and a deleted row no new ones, so
// the dialog has nothing to show in the matching column.
UpdateError employeeError(UpdateError::Kind kind)
{
    UpdateError error;
    error.kind = kind;
    error.message = QStringLiteral("没有找到要修改的记录，它可能已被其他用户修改或删除。");
    error.fieldNames = Fields;
    if (kind != UpdateError::Kind::Inserted)
        error.oldValues = {12, QStringLiteral("张三"), QDate(2019, 3, 1), 3500.0, QVariant()};
    if (kind != UpdateError::Kind::Deleted)
        error.newValues = {12, QStringLiteral("张三丰"), QDate(2019, 3, 1), 4200.5, QStringLiteral("调薪")};
    return error;
}

// Collects one column's texts from top to bottom; every row must have an item in that column,
// since item() is dereferenced without a check.
QStringList column(QTableWidget *table, int col)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, col)->text();
    return texts;
}
}

class TestUpdateErrorDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a kind with the label it must produce and with which value columns stay
    // visible, matching the lists employeeError filled for that kind.
    void content_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("kindText");
        QTest::addColumn<bool>("oldShown");
        QTest::addColumn<bool>("newShown");
        QTest::newRow("modified") << int(UpdateError::Kind::Modified) << "修改 (Modified)" << true << true;
        QTest::newRow("inserted") << int(UpdateError::Kind::Inserted) << "新增 (Inserted)" << false << true;
        QTest::newRow("deleted") << int(UpdateError::Kind::Deleted) << "删除 (Deleted)" << true << false;
    }
    void content()
    {
        QFETCH(int, kind);
        QFETCH(QString, kindText);
        QFETCH(bool, oldShown);
        QFETCH(bool, newShown);
        const UpdateError error = employeeError(UpdateError::Kind(kind));
        UpdateErrorDialog dialog(error);
        dialog.show();
        // Waiting until the window is exposed makes layout and child widgets settle before their
        // texts and states are read.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Update Error"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("lblKind"))->text(), kindText);
        QCOMPARE(dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtMessage"))->toPlainText(), error.message);
        QVERIFY(dialog.findChild<QPlainTextEdit *>(QStringLiteral("txtMessage"))->isReadOnly());

        auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("tblFields"));
        QVERIFY(table);
        QCOMPARE(table->rowCount(), Fields.size());
        QCOMPARE(table->horizontalHeaderItem(0)->text(), QStringLiteral("字段"));
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("原值"));
        QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("新值"));
        QCOMPARE(column(table, 0), Fields);
        // All three columns exist for every kind and the unused one is only hidden, so visibility
        // is compared rather than the column count.
        QCOMPARE(!table->isColumnHidden(1), oldShown);
        QCOMPARE(!table->isColumnHidden(2), newShown);
        if (oldShown)
            QCOMPARE(column(table, 1), QStringList({"12", "张三", "2019-03-01", "3500", "(空)"}));
        if (newShown)
            QCOMPARE(column(table, 2), QStringList({"12", "张三丰", "2019-03-01", "4200.5", "调薪"}));
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);

        // changed fields stand out in a modification, and only there
        for (int row = 0; row < table->rowCount(); ++row) {
            // Rows 0 and 2 are ID and F_beginDate, which hold equal old and new values; the other
            // three differ, so only they are bold, and only for Modified.
            const bool changed = kind == int(UpdateError::Kind::Modified) && row != 0 && row != 2;
            QCOMPARE(table->item(row, 0)->font().bold(), changed);
        }
    }

    // Saves an image of the modified case in a screenshots folder beside the test binary; the test
    // fails only if the file cannot be written.
    void screenshot()
    {
        UpdateErrorDialog dialog(employeeError(UpdateError::Kind::Modified));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("screenshots"));
        QDir().mkpath(folder);
        QVERIFY(dialog.grab().save(QDir(folder).filePath(QStringLiteral("UpdateErrorDialog.png"))));
    }

    // Skip maps to Accepted and Abort to Rejected. Enter triggers Skip as the default, while
    // Escape and closing the window both count as Abort.
    void buttons_data()
    {
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("result");
        QTest::newRow("跳过") << "btnSkip" << int(UpdateError::Action::Skip) << int(QDialog::Accepted);
        QTest::newRow("中止") << "btnAbort" << int(UpdateError::Action::Abort) << int(QDialog::Rejected);
        QTest::newRow("Enter skips") << "enter" << int(UpdateError::Action::Skip) << int(QDialog::Accepted);
        QTest::newRow("Escape aborts") << "escape" << int(UpdateError::Action::Abort) << int(QDialog::Rejected);
        QTest::newRow("closing aborts") << "close" << int(UpdateError::Action::Abort) << int(QDialog::Rejected);
    }
    void buttons()
    {
        QFETCH(QString, press);
        QFETCH(int, action);
        QFETCH(int, result);
        UpdateErrorDialog dialog(employeeError(UpdateError::Kind::Modified));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnSkip"))->text(), QStringLiteral("跳过(&S)"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnAbort"))->text(), QStringLiteral("中止(&A)"));
        // The press column is either one of three pseudo actions or else the object name of the
        // button to click.
        if (press == QLatin1String("enter"))
            QTest::keyClick(&dialog, Qt::Key_Return);
        else if (press == QLatin1String("escape"))
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else if (press == QLatin1String("close"))
            dialog.close();
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(press), Qt::LeftButton);
        // Every way out hides the dialog, and action() still holds the choice afterwards.
        QVERIFY(!dialog.isVisible());
        QCOMPARE(int(dialog.action()), action);
        QCOMPARE(dialog.result(), result);
    }

    void askShowsTheRealDialog_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("action");
        QTest::newRow("skip") << "btnSkip" << int(UpdateError::Action::Skip);
        QTest::newRow("abort") << "btnAbort" << int(UpdateError::Action::Abort);
    }
    // With no scripted service alive, ask builds and runs a real UpdateErrorDialog. ModalWatcher
    // takes the next one that opens, reads its message and clicks the chosen button, so the modal
    // loop returns.
    void askShowsTheRealDialog()
    {
        QFETCH(QString, button);
        QFETCH(int, action);
        QString shownMessage;
        ModalWatcher watcher;
        watcher.onNext<UpdateErrorDialog>([&](UpdateErrorDialog *dialog) {
            shownMessage = dialog->findChild<QPlainTextEdit *>(QStringLiteral("txtMessage"))->toPlainText();
            dialog->findChild<QPushButton *>(button)->click();
        });
        // An insert with no old values and one new value, as a failed unique constraint would
        // report it.
        const UpdateError::Action answer =
            UpdateErrorDialog::ask(UpdateError::Kind::Inserted, QStringLiteral("UNIQUE constraint failed: YG.BH"),
                                   {QStringLiteral("BH")}, {}, {QStringLiteral("0012")});
        QVERIFY(watcher.acted());
        QCOMPARE(shownMessage, QStringLiteral("UNIQUE constraint failed: YG.BH"));
        QCOMPARE(int(answer), action);
    }

    // With a ScriptedUiService alive, ask is answered from the service's queued expectation
    // without opening a window, and the service records the error it was asked about.
    void askAnsweredByScript()
    {
        ScriptedUiService ui;
        ui.expectUpdateError(UpdateError::Action::Skip);
        QCOMPARE(UpdateErrorDialog::ask(UpdateError::Kind::Modified, QStringLiteral("Division by zero"),
                                        {QStringLiteral("JE")}, {1.0}, {2.0}),
                 UpdateError::Action::Skip);
        QCOMPARE(ui.updateErrors().size(), 1);
        QCOMPARE(ui.updateErrors().first().message, QStringLiteral("Division by zero"));
    }

    // Null and empty text must stay apart. Whole numbers keep every digit, and 9007199254740993
    // lies beyond the integers a double holds exactly. 0.1 + 0.2 must print as 0.3 rather than its
    // binary expansion. A datetime at midnight drops its time. Booleans become words, and a byte
    // array is summarised by its length instead of its contents.
    void valueText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("null") << QVariant() << "(空)";
        QTest::newRow("text") << QVariant(QStringLiteral("财务部")) << "财务部";
        QTest::newRow("empty text is no null") << QVariant(QStringLiteral("")) << "";
        QTest::newRow("integer") << QVariant(42) << "42";
        QTest::newRow("large integer") << QVariant(qlonglong(9007199254740993)) << "9007199254740993";
        QTest::newRow("money in full") << QVariant(1234.5) << "1234.5";
        QTest::newRow("sum of tenths") << QVariant(0.1 + 0.2) << "0.3";
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "2024-02-29";
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0))) << "2024-02-29";
        QTest::newRow("time of day") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(17, 30))) << "2024-02-29 17:30:00";
        QTest::newRow("true") << QVariant(true) << "是";
        QTest::newRow("false") << QVariant(false) << "否";
        QTest::newRow("photo") << QVariant(QByteArray(2048, 'x')) << "(二进制数据，2048 字节)";
    }
    void valueText()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(UpdateErrorDialog::valueText(value), text);
    }
};
LUMO_TEST(TestUpdateErrorDialog)
#include "tst_updateerrordialog.moc"
