/*
 * Tests BillDrillDown::open, which takes a report caption and one row's values (LX, plus ZBID or
 * ID) and opens a modal window for them. The 费用开支 and 其它收入 rows open TfrmCashBill, and the
 * transfer rows open TfrmYhckqkView. Each case registers a ModalWatcher callback that records what
 * the opened window shows and then closes it, and the test asserts on that record afterwards. Rows
 * that cannot be opened must produce the cannotOpenText message with no dialog. Rows that are not
 * a drill-down at all must make open return false and show no message. The last test goes through
 * a TFrmRptModal double click instead of calling open directly.
 */
#include "billdrilldown.h"
#include "billsmodules.h"
#include "cashtesting.h"
#include "scripteduiservice.h"
#include "testrunner.h"
#include "tfrmrptmodal.h"
#include "tfrmyhckqkview.h"

#include <QPushButton>

using namespace Qt::StringLiterals;

// Rows of a detail report opening what they stand for: the demo's bills in view mode as single bills, its transfers
// in the transfer view, and the rows that open nothing.
class TestCashDrillDown : public QObject {
    Q_OBJECT

    std::unique_ptr<BillFixture> fx;

    static QString detailCaption() { return u"费用开支及其它收入明细表"_s; }
    // Bill numbers embed the server's year and month as yyyyMM, so expected numbers are built
    // relative to the server date instead of being fixed.
    QString lastMonth() const { return fx->data->serverDate().addMonths(-1).toString(u"yyyyMM"_s); }
    QString thisMonth() const { return fx->data->serverDate().toString(u"yyyyMM"_s); }
    // JE is always 1.0. An invalid zbid or id leaves the key out entirely, while an empty QString
    // is a valid QVariant and still adds the key; refused_data relies on that difference.
    static QVariantHash row(const QString &type, const QVariant &zbid, const QVariant &id = {})
    {
        QVariantHash values{{u"LX"_s, type}, {u"JE"_s, 1.0}};
        if (zbid.isValid())
            values.insert(u"ZBID"_s, zbid);
        if (id.isValid())
            values.insert(u"ID"_s, id);
        return values;
    }
    // mode defaults to Modify, so a bill that opened in any mode other than View fails the
    // comparison.
    struct BillSeen {
        bool shown = false;
        TfrmComDj::OpenMode mode = TfrmComDj::OpenMode::Modify;
        QString number;
        QString status;
        QStringList lines;
        QStringList enabled;
    };
    static void watchBill(ModalWatcher &watcher, BillSeen &seen)
    {
        watcher.onNext<TfrmCashBill>([&seen](TfrmCashBill *bill) {
            seen.shown = true;
            seen.mode = bill->openMode();
            seen.number = bill->headerDataset()->value(u"DJBH"_s).toString();
            seen.status = bill->statusText();
            ClientDataset &lines = *bill->detailDataset();
            // Each line becomes "HH aMC JE". arg(double) uses the shortest form, so amounts read
            // 1260 and 45.8, not 1260.00.
            for (int r = 0; r < lines.recordCount(); ++r)
                seen.lines << u"%1 %2 %3"_s.arg(lines.valueAt(r, lines.fieldIndex(u"HH"_s)).toInt())
                                  .arg(lines.valueAt(r, lines.fieldIndex(u"aMC"_s)).toString())
                                  .arg(lines.valueAt(r, lines.fieldIndex(u"JE"_s)).toDouble());
            // In view mode every one of these actions is expected to be disabled, so the collected
            // list must come out empty.
            for (const QString &action : {u"acPrior"_s, u"acNext"_s, u"acFirst"_s, u"acLast"_s, u"acNew"_s,
                                          u"acUnAudit"_s, u"acOperate"_s, u"acSave"_s})
                if (child<QAction>(*bill, action)->isEnabled())
                    seen.enabled << action;
            bill->grab().save(billScreenshot(u"CashDrillDown_%1.png"_s.arg(bill->kind().windowName)));
            // Closing the bill ends its modal loop, which lets BillDrillDown::open return.
            bill->close();
        });
    }

private Q_SLOTS:
    void init()
    {
        fx = std::make_unique<BillFixture>(true);
        QVERIFY(fx->connected);
    }
    void cleanup() { fx.reset(); }

    // Both bill types open the stored bill with its lines, in view mode and alone; ZBID wins over ID.
    void bills_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("number"); // prefix, month ("last"/"this") and counter
        QTest::addColumn<bool>("idColumnOnly");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("expense by ZBID") << u"费用开支"_s << u"KZ last 0003"_s << false << u"已审核"_s
                                         << QStringList{u"1 差旅费 1260"_s, u"2 业务招待费 580"_s,
                                                        u"3 办公用品 45.8"_s};
        QTest::newRow("expense by ID") << u"费用开支"_s << u"KZ this 0002"_s << true << u"草稿"_s
                                       << QStringList{u"1 业务招待费 420"_s, u"2 通讯费 88"_s};
        QTest::newRow("income by ZBID") << u"其它收入"_s << u"SR last 0002"_s << false << u"已审核"_s
                                        << QStringList{u"1 废品收入 730.4"_s, u"2 废品收入 215"_s};
    }
    void bills()
    {
        QFETCH(QString, type);
        QFETCH(QString, number);
        QFETCH(bool, idColumnOnly);
        QFETCH(QString, status);
        QFETCH(QStringList, lines);
        const QStringList parts = number.split(u' ');
        // "KZ last 0003" becomes "KZ", then last month's yyyyMM, then "0003".
        const QString stored = parts.at(0) + (parts.at(1) == u"last"_s ? lastMonth() : thisMonth()) + parts.at(2);
        // Dropping the two-letter prefix gives the bill's numeric ID: the six month digits
        // followed by the four-digit counter.
        const qint64 id = stored.mid(2).toLongLong();
        ScriptedUiService ui;
        BillSeen seen;
        ModalWatcher watcher;
        watchBill(watcher, seen);
        // a row of the union carries the line's own ID beside its bill's: ZBID is the one that counts
        const QVariantHash values = idColumnOnly ? row(type, {}, id) : row(type, id, 1);
        QVERIFY(BillDrillDown::open(detailCaption(), values, nullptr));
        QVERIFY(seen.shown);
        QCOMPARE(seen.mode, TfrmComDj::OpenMode::View);
        QCOMPARE(seen.number, stored);
        QCOMPARE(seen.status, status);
        QCOMPARE(seen.lines, lines);
        QCOMPARE(seen.enabled, QStringList());
        QVERIFY(ui.messages().isEmpty());
    }

    // 帐户转入 and 帐户转出 open the transfer with its accounts' names and the amount formatted.
    void transfers_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("id");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("转入") << u"帐户转入"_s << 1 << QStringList{u"赵敏"_s,   u"现金"_s,     u"工行基本户"_s,
                                                                   u"XJ0001"_s, u"5,000.00"_s, u"现金存入工行"_s};
        QTest::newRow("转出") << u"帐户转出"_s << 3 << QStringList{u"赵敏"_s,   u"工行基本户"_s, u"建行一般户"_s,
                                                                   u"DH2201"_s, u"20,000.00"_s,  u"工行转建行"_s};
    }
    void transfers()
    {
        QFETCH(QString, type);
        QFETCH(int, id);
        QFETCH(QStringList, texts);
        ScriptedUiService ui;
        QStringList shown;
        QString date;
        ModalWatcher watcher;
        // Every transfer field must be read-only. Esc closes the view so the drill-down returns.
        watcher.onNext<TfrmYhckqkView>([&](TfrmYhckqkView *view) {
            date = child<QLineEdit>(*view, u"RzEdit_RQ"_s)->text();
            for (const QString &name : {u"JSR"_s, u"ZCZH"_s, u"ZRZH"_s, u"PH"_s, u"JE"_s, u"BZ"_s}) {
                auto *text = child<QLineEdit>(*view, u"RzEdit_"_s + name);
                QVERIFY(text->isReadOnly());
                shown << text->text();
            }
            view->grab().save(billScreenshot(u"CashTransferView.png"_s));
            QTest::keyClick(view, Qt::Key_Escape);
        });
        QVERIFY(BillDrillDown::open(detailCaption(), row(type, id), nullptr));
        QVERIFY(watcher.acted());
        QCOMPARE(shown, texts);
        // The date field is compared against the stored RQ, formatted as yyyy-MM-dd.
        QCOMPARE(date, fx->scalar(u"select RQ from YHCKQK where ID = %1"_s.arg(id)).toDate().toString(u"yyyy-MM-dd"_s));
        QVERIFY(ui.messages().isEmpty());
    }

    // Rows that stand for nothing that can be opened.
    void refused_data()
    {
        QTest::addColumn<QVariantHash>("values");
        QTest::newRow("unknown type") << row(u"采购入库"_s, 1);
        QTest::newRow("empty type") << row(QString(), 1);
        QTest::newRow("ID 0") << row(u"费用开支"_s, 0);
        QTest::newRow("empty ID") << row(u"帐户转入"_s, QString());
        // A null LongLong is a valid QVariant, so the ZBID key is present even though it holds no
        // value.
        QTest::newRow("null ID") << row(u"费用开支"_s, QVariant(QMetaType(QMetaType::LongLong)));
        QTest::newRow("injected ID") << row(u"帐户转入"_s, u"1 or 1=1"_s);
        QTest::newRow("fraction") << row(u"帐户转入"_s, 1.5);
        QTest::newRow("negative") << row(u"帐户转出"_s, -1);
        // 199901 is a well-formed ID that matches no stored bill.
        QTest::newRow("bill not stored") << row(u"其它收入"_s, 199901);
        QTest::newRow("transfer not stored") << row(u"帐户转出"_s, 99);
        // An empty ZBID is present, so the valid ID of 1 is not used as a fallback and the row is
        // refused.
        QTest::newRow("ZBID empty, ID set") << row(u"费用开支"_s, QString(), 1);
    }
    void refused()
    {
        QFETCH(QVariantHash, values);
        ScriptedUiService ui;
        ModalWatcher watcher;
        // Any dialog would be rejected here; acted() staying false proves that no dialog opened.
        watcher.onNext<QDialog>([](QDialog *dialog) { dialog->reject(); });
        ui.expectMessage(BillDrillDown::cannotOpenText());
        QVERIFY(BillDrillDown::open(detailCaption(), values, nullptr));
        QVERIFY(!watcher.acted());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().constLast().title, u"操作失败"_s);
    }

    // A report that is not a detail report, or a row without LX or an ID column, is not the drill-down's.
    void notADrillDown_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QVariantHash>("values");
        // A summary caption is not a detail report, so even a complete row returns false.
        QTest::newRow("summary") << u"费用开支及其它收入汇总表"_s << row(u"费用开支"_s, 1);
        QTest::newRow("no LX") << detailCaption() << QVariantHash{{u"ZBID"_s, 1}};
        QTest::newRow("no ID column") << detailCaption() << QVariantHash{{u"LX"_s, u"费用开支"_s}};
    }
    void notADrillDown()
    {
        QFETCH(QString, caption);
        QFETCH(QVariantHash, values);
        ScriptedUiService ui;
        QVERIFY(!BillDrillDown::open(caption, values, nullptr));
        QVERIFY(ui.messages().isEmpty());
    }

    // Through the report window: a double click on a row of a detail report over the bills and transfers.
    void throughTheReportWindow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("dialogClass");
        QTest::newRow("expense") << u"费用开支"_s << u"TfrmCashBill"_s;
        QTest::newRow("income") << u"其它收入"_s << u"TfrmCashBill"_s;
        QTest::newRow("transfer") << u"帐户转出"_s << u"TfrmYhckqkView"_s;
    }
    void throughTheReportWindow()
    {
        QFETCH(QString, type);
        QFETCH(QString, dialogClass);
        BillsModules::registerAll();
        ScriptedUiService ui;
        TFrmRptModal report;
        report.setWindowTitle(detailCaption());
        // Each source table is labelled with LX and its ID is aliased as ZBID, so the rows look
        // like the detail report's union.
        report.setReportSql(u"select '费用开支' as LX, ID as ZBID, DJBH, RQ, JE from FYKZZB"
                            " union all select '其它收入' as LX, ID as ZBID, DJBH, RQ, JE from QTSRZB"
                            " union all select '帐户转出' as LX, ID as ZBID, PH as DJBH, RQ, JE from YHCKQK"
                            " order by LX, ZBID"_s);
        report.show();
        QVERIFY(QTest::qWaitForWindowExposed(&report));
        QVERIFY(report.OpenDataSet());
        ClientDataset &rows = *report.dataset();
        int found = -1;
        // Takes the first row of the requested type; the query is ordered by LX and ZBID, so the
        // row chosen does not vary between runs.
        for (int r = 0; r < rows.recordCount() && found < 0; ++r) {
            if (rows.valueAt(r, rows.fieldIndex(u"LX"_s)).toString() == type)
                found = r;
        }
        QVERIFY(found >= 0);
        rows.moveTo(found);
        QString opened;
        ModalWatcher watcher;
        watcher.onNext<QDialog>([&opened](QDialog *dialog) {
            // The opened window is identified by its meta-object class name, which lets one
            // QDialog watcher cover bills and transfers alike.
            opened = QString::fromLatin1(dialog->metaObject()->className());
            dialog->close();
        });
        Q_EMIT report.grid()->rowDoubleClicked(found);
        // Clears the report's row opener after the double click, so it does not outlast this test.
        TFrmRptModal::setRowOpener({});
        QCOMPARE(opened, dialogClass);
        QVERIFY(ui.messages().isEmpty());
    }
};

LUMO_TEST(TestCashDrillDown)
#include "tst_cashdrilldown.moc"
