/*
 * Tests ClientDataset against a ServerFixture reached through a RemoteConnection. It covers
 * scripted navigation and editing, the pending change log, packet fetching, typed field access and
 * display texts, fields defined before open, statements and server methods, refused operations,
 * calculated fields, and the signals a table model listens to. init starts a fresh server and a
 * new connection for every test, so rows written by one test never reach the next. Most data rows
 * open the departments through departments(), run a DatasetScript, and compare state, record
 * number, change letters or a log of signals.
 */
#include "clientdataset.h"
#include "dataseterror.h"
#include "datasetscript.h"
#include "fieldvalue.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <set>

namespace {
// The 18 departments of the demo, ordered by ID: 朗沐电子 (1), 总经理办公室 (2), 行政部 (3), 财务部 (4) … 软件研发组 (72).
constexpr int Departments = 18;
// Ordering by ID gives record numbers in the data rows fixed departments.
const QString DepartmentsSql = QStringLiteral("select * from BM order by ID");
// 60 × 60 × 18 combinations, cut to 5000
const QString FiveThousandSql = QStringLiteral("select top 5000 a.ID as A, b.ID as B, c.ID as C from YG a, YG b, BM c");
}

class TestClientDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;

    // Each call yields a new dataset owned by the caller, opened under provider pBm with the
    // ordered query.
    std::unique_ptr<ClientDataset> departments()
    {
        auto ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pBm"));
        ds->setCommandText(DepartmentsSql);
        ds->open();
        return ds;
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

    // recNo is 1-based; opening and first set bof, and last sets eof, while stepping onto an end
    // record with next or prior sets neither, and only a step against an end does.
    void navigation_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::newRow("opened") << QString() << 1 << true << false;
        QTest::newRow("next") << "next" << 2 << false << false;
        QTest::newRow("back to the first") << "next;prior" << 1 << false << false;
        QTest::newRow("before the first") << "prior" << 1 << true << false;
        QTest::newRow("first") << "next;next;first" << 1 << true << false;
        QTest::newRow("last") << "last" << Departments << false << true;
        // Record 17 plus next stands on the 18th record with eof still false.
        QTest::newRow("onto the last") << "rec:17;next" << Departments << false << false;
        QTest::newRow("past the last") << "last;next" << Departments << false << true;
        QTest::newRow("before the last") << "last;prior" << Departments - 1 << false << false;
        QTest::newRow("by five") << "by:5" << 6 << false << false;
        // A move past either end stops on the end record and sets the flag.
        QTest::newRow("by too many") << "by:100" << Departments << false << true;
        QTest::newRow("back too far") << "rec:10;by:-20" << 1 << true << false;
        QTest::newRow("record number") << "rec:10" << 10 << false << false;
    }
    void navigation()
    {
        QFETCH(QString, script);
        QFETCH(int, recNo);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        auto ds = departments();
        DatasetScript::run(*ds, script);
        QCOMPARE(ds->recNo(), recNo);
        QCOMPARE(ds->bof(), bof);
        QCOMPARE(ds->eof(), eof);
        // valueAt takes a 0-based row, hence recNo - 1.
        QCOMPARE(ds->value(QStringLiteral("ID")), ds->valueAt(recNo - 1, ds->fieldIndex(QStringLiteral("ID"))));
    }

    // changes lists pending kinds in the order of each record's first change, as changeKinds
    // prints them.
    void editing_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<ClientDataset::State>("state");
        QTest::addColumn<int>("records");
        QTest::addColumn<QString>("changes");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("name");
        using S = ClientDataset::State;
        QTest::newRow("edit") << "edit" << S::Edit << 18 << "" << 1 << "朗沐电子";
        QTest::newRow("edit and set") << "edit;MC=总办" << S::Edit << 18 << "" << 1 << "总办";
        QTest::newRow("post") << "edit;MC=总办;post" << S::Browse << 18 << "U" << 1 << "总办";
        QTest::newRow("cancel") << "edit;MC=总办;cancel" << S::Browse << 18 << "" << 1 << "朗沐电子";
        // Moving off an edited record posts it first.
        QTest::newRow("moving posts") << "edit;MC=总办;next" << S::Browse << 18 << "U" << 2 << "总经理办公室";
        QTest::newRow("unchanged edit leaves no change") << "edit;next" << S::Browse << 18 << "" << 2 << "总经理办公室";
        // A posted edit that leaves every value as it was logs no change.
        QTest::newRow("same value twice is no change") << "edit;MC=朗沐电子;post" << S::Browse << 18 << "" << 1 << "朗沐电子";
        // Two posted edits of one record fold into a single update.
        QTest::newRow("edited twice is one change") << "edit;MC=a;post;edit;MC=b;post" << S::Browse << 18 << "U" << 1 << "b";
        // insert places the new record at the current position and pushes record 2 down; MC stays
        // empty until set.
        QTest::newRow("insert before the current") << "next;insert" << S::Insert << 19 << "" << 2 << "";
        QTest::newRow("insert and post") << "next;insert;ID=900;MC=新部门;post" << S::Browse << 19 << "I" << 2 << "新部门";
        QTest::newRow("insert and cancel") << "next;insert;cancel" << S::Browse << 18 << "" << 2 << "总经理办公室";
        // An inserted record with nothing set is dropped when the cursor leaves it, landing on
        // what was record 3.
        QTest::newRow("untouched insert is dropped on moving") << "next;insert;next" << S::Browse << 18 << "" << 3 << "行政部";
        QTest::newRow("insert then delete") << "next;insert;delete" << S::Browse << 18 << "" << 2 << "总经理办公室";
        QTest::newRow("append") << "append;ID=901;MC=尾部;post" << S::Browse << 19 << "I" << 19 << "尾部";
        QTest::newRow("delete") << "delete" << S::Browse << 17 << "D" << 1 << "总经理办公室";
        // After deleting the 18th record the cursor stays on the new last one, 17.
        QTest::newRow("delete the last") << "last;delete" << S::Browse << 17 << "D" << 17 << "硬件研发组";
        QTest::newRow("delete a modified record") << "edit;MC=x;post;delete" << S::Browse << 17 << "D" << 1 << "总经理办公室";
        QTest::newRow("delete while editing") << "edit;MC=x;delete" << S::Browse << 17 << "D" << 1 << "总经理办公室";
        // Deleting a posted insert cancels both, so nothing is pending.
        QTest::newRow("posted insert deleted leaves nothing") << "insert;ID=902;MC=y;post;delete" << S::Browse << 18 << "" << 1 << "朗沐电子";
        // Editing a posted insert keeps it an insert.
        QTest::newRow("edit a posted insert") << "insert;ID=903;MC=z;post;edit;MC=w;post" << S::Browse << 19 << "I" << 1 << "w";
        // Update of department 2, delete of 行政部, insert at 1; the insert shifts department 2 to
        // record 3, so its second edit folds into the first update and the log stays U,D,I.
        QTest::newRow("order of first change") << "next;edit;MC=a;post;next;delete;first;insert;ID=904;MC=b;post;rec:3;edit;MC=c;post"
                                               << S::Browse << 18 << "U,D,I" << 3 << "c";
        // Deleting record 2 and inserting there, then cancelling, brings department 2 back at
        // record 2.
        QTest::newRow("cancel updates") << "edit;MC=a;post;next;delete;insert;ID=905;MC=q;post;cancelUpdates" << S::Browse << 18 << ""
                                        << 2 << "总经理办公室";
        // Two deletes at record 1 leave 行政部 current; cancelling restores the two records before
        // it, so the same record is now 3.
        QTest::newRow("cancel updates brings deletions back in place") << "delete;delete;cancelUpdates" << S::Browse << 18 << ""
                                                                       << 3 << "行政部";
        // revert undoes only the current record's update; the first record's stays.
        QTest::newRow("revert one record") << "edit;MC=a;post;next;edit;MC=b;post;revert" << S::Browse << 18 << "U" << 2
                                           << "总经理办公室";
    }
    void editing()
    {
        QFETCH(QString, script);
        QFETCH(ClientDataset::State, state);
        QFETCH(int, records);
        QFETCH(QString, changes);
        QFETCH(int, recNo);
        QFETCH(QString, name);
        auto ds = departments();
        DatasetScript::run(*ds, script);
        QCOMPARE(ds->state(), state);
        QCOMPARE(ds->recordCount(), records);
        QCOMPARE(DatasetScript::changeKinds(*ds), changes);
        // The pending count equals the number of letters.
        QCOMPARE(ds->changeCount(), int(changes.isEmpty() ? 0 : changes.split(QLatin1Char(',')).size()));
        QCOMPARE(ds->recNo(), recNo);
        QCOMPARE(ds->fieldByName(QStringLiteral("MC")).asString(), name);
    }

    void changeLogContents()
    {
        auto ds = departments();
        const int mc = ds->fieldIndex(QStringLiteral("MC"));
        // name is a reference held across moves, and setValue on it changes whichever record is
        // current.
        Field &name = ds->fieldByName(QStringLiteral("MC"));
        ds->setRecNo(2);
        ds->edit();
        name.setValue(QStringLiteral("总经理室"));
        ds->post();
        ds->insert();
        ds->setValue(QStringLiteral("ID"), 906);
        name.setValue(QStringLiteral("O'Brien部"));
        ds->post();
        QCOMPARE(ds->updateStatus(), ClientDataset::UpdateStatus::Inserted);
        // A record inserted here has no old value.
        QVERIFY(name.oldValue().isNull());
        QVERIFY(ds->locate(QStringLiteral("ID"), {4}));
        // An unchanged record reports its loaded value as oldValue.
        QCOMPARE(name.oldValue(), QVariant(QStringLiteral("财务部")));
        ds->deleteRecord();
        QVERIFY(ds->locate(QStringLiteral("ID"), {2}));
        ds->edit();
        name.setValue(QStringLiteral("总经理办"));
        // Although 总经理室 was posted earlier, oldValue still holds the value as loaded.
        QCOMPARE(name.oldValue(), QVariant(QStringLiteral("总经理办公室")));
        ds->post();
        QCOMPARE(ds->updateStatus(), ClientDataset::UpdateStatus::Modified);
        QCOMPARE(name.oldValue(), QVariant(QStringLiteral("总经理办公室")));

        // The update of ID 2 came before the insert and the deletion, and the second edit folded
        // into it, so there are three changes.
        const QVector<Change> changes = ds->pendingChanges();
        QCOMPARE(changes.size(), 3);
        const Change &update = changes.at(0);
        QCOMPARE(update.kind, Change::Kind::Update);
        QCOMPARE(update.oldValues.at(mc), QVariant(QStringLiteral("总经理办公室")));
        QCOMPARE(update.newValues.at(mc), QVariant(QStringLiteral("总经理办")));
        // Index 0 holds ID here.
        QCOMPARE(update.oldValues.at(0), QVariant(2));
        // changed flags only MC, the one column that differs from the loaded record.
        for (int i = 0; i < update.changed.size(); ++i)
            QCOMPARE(update.changed.at(i), i == mc);
        // Value vectors span every data field, not only the changed ones.
        QCOMPARE(update.newValues.size(), ds->dataFieldNames().size());
        const Change &insert = changes.at(1);
        QCOMPARE(insert.kind, Change::Kind::Insert);
        // An insert carries no old values, and a deletion carries the removed row's values.
        QVERIFY(insert.oldValues.isEmpty());
        QCOMPARE(insert.newValues.at(0), QVariant(906));
        QCOMPARE(insert.newValues.at(mc), QVariant(QStringLiteral("O'Brien部")));
        const Change &deletion = changes.at(2);
        QCOMPARE(deletion.kind, Change::Kind::Delete);
        QCOMPARE(deletion.oldValues.at(0), QVariant(4));
        QCOMPARE(deletion.oldValues.at(mc), QVariant(QStringLiteral("财务部")));
    }

    // 5000 rows arrive as 2000 + 2000 + 1000 as the cursor moves past the fetched ones, whatever packet size was set.
    void packetsOnDemand()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setPacketRecords(50);
        ds.setCommandText(FiveThousandSql);
        // The spy keeps each recordsInserted argument pair.
        QSignalSpy inserted(&ds, &ClientDataset::recordsInserted);
        ds.open();
        QCOMPARE(ds.recordCount(), 2000);
        QVERIFY(ds.canFetchMore());
        // Standing on the last fetched record does not fetch; only moving past it does.
        ds.setRecNo(2000);
        QCOMPARE(ds.recordCount(), 2000);
        QCOMPARE(inserted.size(), 0);
        ds.next();
        QCOMPARE(ds.recNo(), 2001);
        QCOMPARE(ds.recordCount(), 4000);
        QCOMPARE(inserted.size(), 1);
        // Rows in the signal are 0-based: records 2001 to 4000 are rows 2000 to 3999.
        QCOMPARE(inserted.at(0), (QVariantList{2000, 3999}));
        ds.setRecNo(4000);
        ds.next();
        QCOMPARE(ds.recordCount(), 5000);
        QVERIFY(!ds.canFetchMore());
        QCOMPARE(inserted.at(1), (QVariantList{4000, 4999}));
        // Now at 4002 of 5000 with nothing left to fetch, so next does not reach the end; last
        // goes to 5000 and sets eof.
        ds.next();
        QVERIFY(!ds.eof());
        ds.last();
        QVERIFY(ds.eof());
        QCOMPARE(ds.recNo(), 5000);
    }

    void walkingToTheEndFetchesEverything()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setCommandText(FiveThousandSql);
        ds.open();
        // 5000 distinct tuples show that no record came twice and none was skipped while next
        // fetched later pieces.
        std::set<std::tuple<int, int, int>> seen;
        for (ds.first(); !ds.eof(); ds.next())
            seen.emplace(ds.value(QStringLiteral("A")).toInt(), ds.value(QStringLiteral("B")).toInt(), ds.value(QStringLiteral("C")).toInt());
        QCOMPARE(int(seen.size()), 5000);
        QCOMPARE(ds.recordCount(), 5000);
    }

    void fetchMoreByPackets()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setCommandText(FiveThousandSql);
        ds.open();
        // open already holds 2000; fetchMore returns how many arrived, 2000 and then the last
        // 1000, and 0 once nothing is left.
        QCOMPARE(ds.fetchMore(), 2000);
        QCOMPARE(ds.fetchMore(), 1000);
        QVERIFY(!ds.canFetchMore());
        QCOMPARE(ds.fetchMore(), 0);
        // Fetching does not move the cursor.
        QCOMPARE(ds.recNo(), 1);
        // closing a dataset whose cursor the server still holds lets the server forget it
        ClientDataset partly(cn.get(), QStringLiteral("pTmp"));
        partly.setCommandText(FiveThousandSql);
        partly.open();
        // Closing with rows unfetched empties the dataset; a new open with fetchAll gets all 5000
        // again.
        partly.close();
        QVERIFY(!partly.isActive());
        QCOMPARE(partly.recordCount(), 0);
        partly.open();
        partly.fetchAll();
        QCOMPARE(partly.recordCount(), 5000);
    }

    void typedAccess_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        // an invalid expectation means the conversion is refused
        QTest::addColumn<QVariant>("integer");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QVariant>("boolean");
        QTest::addColumn<QVariant>("dateTime");
        // Text converts to nothing but text.
        QTest::newRow("text") << "XM" << "Zoë O'Brien" << QVariant() << QVariant() << QVariant() << QVariant();
        // asInteger rounds 1234.5 to 1235, and 1234.5 reads as true.
        QTest::newRow("float") << "JBGZ" << "1234.5" << QVariant(1235) << QVariant(1234.5) << QVariant(true) << QVariant();
        // True reads as 1 and as 1.0.
        QTest::newRow("boolean") << "LZ" << "True" << QVariant(1) << QVariant(1.0) << QVariant(true) << QVariant();
        QTest::newRow("date") << "RZRQ" << "2020-01-15" << QVariant() << QVariant() << QVariant()
                              << QVariant(QDateTime(QDate(2020, 1, 15), QTime(0, 0)));
        QTest::newRow("date-time") << "LZRQ" << "2024-03-01 17:30:00" << QVariant() << QVariant() << QVariant()
                                   << QVariant(QDateTime(QDate(2024, 3, 1), QTime(17, 30)));
        // F3 is not in the insert, so it is null and reads as zero, false and an invalid
        // QDateTime.
        QTest::newRow("null") << "F3" << "" << QVariant(0) << QVariant(0.0) << QVariant(false) << QVariant(QDateTime());
    }
    void typedAccess()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QVariant, integer);
        QFETCH(QVariant, number);
        QFETCH(QVariant, boolean);
        QFETCH(QVariant, dateTime);
        // SqlText builds the literals, so the quote, the date and the boolean reach the server in
        // its syntax.
        QCOMPARE(server->execute(QStringLiteral("insert into YG (ID, BH, XM, JBGZ, LZ, RZRQ, LZRQ, JSFF) values (%1, %2, %3, %4, %5, %6, %7, %8)")
                                     .arg(SqlText::literal(500), SqlText::quoted(QStringLiteral("0500")), SqlText::quoted(QStringLiteral("Zoë O'Brien")),
                                          SqlText::literal(1234.5), SqlText::literal(true), SqlText::literal(QDate(2020, 1, 15)),
                                          SqlText::literal(QDateTime(QDate(2024, 3, 1), QTime(17, 30))), SqlText::literal(2))),
                 1);
        ClientDataset ds(cn.get(), QStringLiteral("pYg"));
        ds.setCommandText(QStringLiteral("select * from YG where ID = 500"));
        ds.open();
        const Field &f = ds.fieldByName(field);
        QCOMPARE(f.asString(), text);
        QCOMPARE(f.isNull(), text.isEmpty());
        // The generic lambda takes each accessor as a callable, so one check serves all four
        // return types.
        auto check = [](auto read, const QVariant &expected) {
            if (!expected.isValid()) {
                QVERIFY_THROWS_EXCEPTION(DatasetError, read());
                return;
            }
            QCOMPARE(QVariant(read()), expected);
        };
        check([&] { return f.asInteger(); }, integer);
        check([&] { return f.asFloat(); }, number);
        check([&] { return f.asBoolean(); }, boolean);
        check([&] { return f.asDateTime(); }, dateTime);
    }

    void displayTexts()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pYg"));
        ds.open();
        Field &method = ds.fieldByName(QStringLiteral("JSFF"));
        QVERIFY(ds.locate(QStringLiteral("JSFF"), {2}));
        // The handler is asked with displayText true for showing and false for editing: showing
        // maps 1 and 2 to names, editing keeps the number as text.
        method.setTextHandler([](const Field &, const QVariant &value, bool displayText) {
            if (!displayText)
                return value.toString();
            return value.toInt() == 1 ? QStringLiteral("月薪") : value.toInt() == 2 ? QStringLiteral("计件") : QString();
        });
        QCOMPARE(method.displayText(), QStringLiteral("计件"));
        QCOMPARE(method.editText(), QStringLiteral("2"));
        QVERIFY(ds.locate(QStringLiteral("JSFF"), {1}));
        // displayTextAt reaches the same handler through row and field index.
        QCOMPARE(ds.displayTextAt(ds.currentRow(), method.index()), QStringLiteral("月薪"));
        // fields without a handler of their own go through the application's formatter, when it has one
        const Field &pay = ds.fieldByName(QStringLiteral("JBGZ"));
        const QString plain = pay.displayText();
        // setDefaultFormatter returns the formatter it replaced, which is put back below so later
        // tests see plain text.
        const Field::TextHandler previous = Field::setDefaultFormatter(
            [](const Field &f, const QVariant &value, bool displayText) -> QString { return (displayText ? QStringLiteral("¥") : QString()) + FieldValue::toText(value, f.type()); });
        QCOMPARE(pay.displayText(), QStringLiteral("¥") + plain);
        QCOMPARE(pay.editText(), plain);
        // A field's own handler wins over the default formatter.
        QCOMPARE(method.displayText(), QStringLiteral("月薪"));
        Field::setDefaultFormatter(previous);
        QCOMPARE(pay.displayText(), plain);
        // The numeric pay field aligns right, the text field left.
        QCOMPARE(pay.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        QCOMPARE(ds.fieldByName(QStringLiteral("XM")).alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    }

    void fieldsByNameAndDefinedBeforeOpen()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pBm"));
        // A field added before open is matched to the server column MC regardless of case, and
        // keeps its label and visibility.
        Field &name = ds.addField(QStringLiteral("mc"));
        name.setDisplayLabel(QStringLiteral("部门名称"));
        name.setVisible(false);
        ds.open();
        QCOMPARE(ds.findField(QStringLiteral("MC")), &name);
        QCOMPARE(&ds.fieldByName(QStringLiteral("Mc")), &name);
        // A field not defined in advance takes its name as label.
        QCOMPARE(ds.fieldByName(QStringLiteral("id")).displayLabel(), QStringLiteral("ID"));
        QCOMPARE(name.displayLabel(), QStringLiteral("部门名称"));
        QVERIFY(!name.isVisible());
        QVERIFY(ds.findField(QStringLiteral("nope")) == nullptr);
        try {
            ds.fieldByName(QStringLiteral("nope"));
            QFAIL("an unknown field was found");
        } catch (const DatasetError &e) {
            QCOMPARE(e.message(), QStringLiteral("Field 'nope' not found"));
        }
        // the joined name is read-only for editors, the key is flagged for finding rows
        QVERIFY(ds.fieldByName(QStringLiteral("ParentName")).isReadOnly());
        QVERIFY(!name.isReadOnly());
        QVERIFY(ds.fieldByName(QStringLiteral("ID")).providerFlags() & FieldDescription::Where);
        // After close the predefined field remains, while fields the server supplied are gone
        // until the next open.
        ds.close();
        QCOMPARE(ds.findField(QStringLiteral("MC")), &name);
        QVERIFY(ds.findField(QStringLiteral("ParentName")) == nullptr);
        ds.open();
        QCOMPARE(ds.findField(QStringLiteral("mc")), &name);
        QCOMPARE(name.displayLabel(), QStringLiteral("部门名称"));

        // a joined column defined before open is read-only as the server says, unless the module chose otherwise
        ClientDataset joined(cn.get(), QStringLiteral("pBm"));
        Field &parent = joined.addField(QStringLiteral("ParentName"));
        Field &key = joined.addField(QStringLiteral("ID"));
        joined.open();
        // The server's read-only flag also reaches predefined fields, until setReadOnly(false) is
        // called; that choice survives reopening.
        QVERIFY(parent.isReadOnly());
        QVERIFY(!key.isReadOnly());
        joined.close();
        parent.setReadOnly(false);
        joined.open();
        QVERIFY(!parent.isReadOnly());

        ClientDataset missing(cn.get(), QStringLiteral("pBm"));
        missing.addField(QStringLiteral("NOPE"));
        // A predefined field missing from the result makes open throw and leaves the dataset
        // inactive.
        QVERIFY_THROWS_EXCEPTION(DatasetError, missing.open());
        QVERIFY(!missing.isActive());
    }

    void executeAndServerMethods()
    {
        ClientDataset tmp(cn.get(), QStringLiteral("pTmp"));
        tmp.setCommandText(QStringLiteral("insert into BM (ID, MC, ParentCode, ZT) values (%1, %2, %3, %4)")
                               .arg(SqlText::literal(950), SqlText::quoted(QStringLiteral("O'Brien组")), SqlText::literal(1), SqlText::literal(false)));
        // execute returns the affected row count and does not open the dataset.
        QCOMPARE(tmp.execute(), 1);
        QVERIFY(!tmp.isActive());
        QCOMPARE(server->scalar(QStringLiteral("select MC from BM where ID = 950")), QVariant(QStringLiteral("O'Brien组")));
        // The server's date comes back as yyyy-MM-dd text and is compared with the local date.
        QCOMPARE(tmp.call(QStringLiteral("GetServerDate")).result.toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        // The same dataset opens a query after running a statement.
        tmp.setCommandText(QStringLiteral("select MC from BM where MC = %1").arg(SqlText::quoted(QStringLiteral("O'Brien组"))));
        tmp.open();
        QCOMPARE(tmp.recordCount(), 1);
    }

    void refusedOperations()
    {
        auto ds = departments();
        // setValue in Browse state throws; edit must come first.
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->setValue(QStringLiteral("MC"), QStringLiteral("x")));
        // Read-only refuses edit, insert and delete, and leaves state and records as they were.
        ds->setReadOnly(true);
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->edit());
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->insert());
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->deleteRecord());
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
        QCOMPARE(ds->recordCount(), Departments);
        ds->setReadOnly(false);
        Field &name = ds->fieldByName(QStringLiteral("MC"));
        name.setRequired(true);
        name.setDisplayLabel(QStringLiteral("部门名称"));
        ds->insert();
        ds->setValue(QStringLiteral("ID"), 960);
        try {
            ds->post();
            QFAIL("a record without its required field was posted");
        } catch (const DatasetError &e) {
            // The message names the field by its display label.
            QCOMPARE(e.message(), QStringLiteral("Field '部门名称' must have a value"));
        }
        // A failed post keeps the record in Insert state, so the value can still be supplied.
        QCOMPARE(ds->state(), ClientDataset::State::Insert);
        name.setValue(QStringLiteral("新部门"));
        ds->post();
        QCOMPARE(ds->changeCount(), 1);
        ClientDataset closed(cn.get(), QStringLiteral("pBm"));
        // A dataset never opened refuses navigation and applyUpdates.
        QVERIFY_THROWS_EXCEPTION(DatasetError, closed.next());
        QVERIFY_THROWS_EXCEPTION(DatasetError, closed.applyUpdates(0));
    }

    // An open's first packet comes in pieces, and later pieces are packed as they are read, unless a calc handler
    // wants QVariant rows: every record holds the same values whichever way it came, and a piece the quick reader
    // gives up halfway through (a text past 1 KiB) leaves no record twice and none out.
    void recordsAlikeWhicheverWayTheyCome_data()
    {
        QTest::addColumn<bool>("calculated");
        QTest::addColumn<bool>("longText");
        QTest::newRow("packed as read") << false << false;
        QTest::newRow("with a calc handler") << true << false;
        QTest::newRow("a piece given up halfway") << false << true;
    }
    void recordsAlikeWhicheverWayTheyCome()
    {
        QFETCH(bool, calculated);
        QFETCH(bool, longText);
        // id is the smallest employee ID and withLongText the largest.
        const int id = server->scalar(QStringLiteral("select min(ID) from YG")).toInt();
        const int employees = server->scalar(QStringLiteral("select count(*) from YG")).toInt();
        const int withLongText = server->scalar(QStringLiteral("select max(ID) from YG")).toInt();
        // The chosen employee gets awkward values: a quote, a leading 0xfeff character, non-ASCII
        // text, an empty string, a float, a boolean and a date.
        QCOMPARE(server->execute(QStringLiteral("update YG set XM='O''Brien', ZJM=%1, S2='Zoë', BZ='张三的备注', ZW='', "
                                                "JBGZ=1234.5, LZ=True, CSRQ=#1980-01-31# where ID=%2")
                                     .arg(SqlText::quoted(QChar(0xfeff) + QStringLiteral("x")))
                                     .arg(id)),
                 1);
        const QString longValue(1500, QChar(0x957f));
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        // The chosen employee joined with every employee and department gives employees × 18 rows
        // ordered by (B, C); BIG needs more than 32 bits, and T is 'x' except on the last
        // employee's rows when longText is set.
        ds.setCommandText(QStringLiteral("select a.*, a.ID + 10000000000 as BIG, b.ID as B, c.ID as C, %1 as T "
                                         "from YG a, YG b, BM c where a.ID = %2 order by b.ID, c.ID")
                              .arg(longText ? QStringLiteral("iif(b.ID = %1, %2, 'x')").arg(withLongText).arg(SqlText::quoted(longValue))
                                            : QStringLiteral("'x'"))
                              .arg(id));
        if (calculated) {
            ds.addCalculatedField(QStringLiteral("Twice"), FieldType::Float);
            ds.setCalcHandler([](DatasetRecord &r) { r.setValue(QStringLiteral("Twice"), 2 * r.asFloat(QStringLiteral("JBGZ"))); });
        }
        ds.open();
        const int expected = employees * Departments;
        // The rows fit one packet but span more than three opening pieces, so several pieces and
        // the later packed path are all used.
        QVERIFY(expected > 3 * ClientDataset::OpeningPiece && expected <= ClientDataset::PacketRecords);
        QCOMPARE(ds.recordCount(), expected);
        QVERIFY(!ds.canFetchMore());

        ds.first();
        QCOMPARE(ds.value(QStringLiteral("XM")), QVariant(QStringLiteral("O'Brien")));
        QCOMPARE(ds.value(QStringLiteral("ZJM")), QVariant(QChar(0xfeff) + QStringLiteral("x")));
        QCOMPARE(ds.value(QStringLiteral("S2")), QVariant(QStringLiteral("Zoë")));
        QCOMPARE(ds.value(QStringLiteral("BZ")), QVariant(QStringLiteral("张三的备注")));
        QCOMPARE(ds.value(QStringLiteral("ZW")), QVariant(QString()));
        QCOMPARE(ds.value(QStringLiteral("JBGZ")).toDouble(), 1234.5);
        QCOMPARE(ds.value(QStringLiteral("LZ")), QVariant(true));
        QCOMPARE(ds.value(QStringLiteral("CSRQ")), QVariant(QDate(1980, 1, 31)));
        QCOMPARE(ds.value(QStringLiteral("BIG")), QVariant(qlonglong(id) + 10000000000LL));
        // Every column except B, C and T comes from the one employee, so it must be equal on every
        // record.
        const QStringList same = ds.dataFieldNames().filter(QRegularExpression(QStringLiteral("^(?!B$|C$|T$)")));
        QVariantList first;
        for (const QString &name : same)
            first << ds.value(name);
        // At least one of these is null, so nulls are compared too.
        QVERIFY(first.contains(QVariant()));

        std::pair<int, int> before{0, 0};
        int seen = 0;
        for (; !ds.eof(); ds.next(), ++seen) {
            const std::pair<int, int> at{ds.value(QStringLiteral("B")).toInt(), ds.value(QStringLiteral("C")).toInt()};
            // Strictly increasing (B, C) pairs show no record repeated or missing.
            QVERIFY2(at > before, qPrintable(QStringLiteral("record %1 out of order").arg(ds.recNo())));
            before = at;
            for (qsizetype i = 0; i < same.size(); ++i) {
                const QVariant value = ds.value(same.at(i));
                // Value and type must both match the first record's.
                QVERIFY2(value == first.at(i) && value.typeId() == first.at(i).typeId(),
                         qPrintable(QStringLiteral("record %1, %2").arg(ds.recNo()).arg(same.at(i))));
            }
            QCOMPARE(ds.value(QStringLiteral("T")).toString(), at.first == withLongText && longText ? longValue : QStringLiteral("x"));
            if (calculated)
                QCOMPARE(ds.value(QStringLiteral("Twice")).toDouble(), 2469.0);
        }
        QCOMPARE(seen, expected);
    }

    // JE = F_DJ × F_SL + F_JBGZ on the piece-rate work records, kept current while a record is edited.
    void calculatedField()
    {
        // Each call opens a new dataset with JE defined as calculated before open.
        auto workRecords = [&] {
            auto ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pGz_JJGZ"));
            ds->addCalculatedField(QStringLiteral("JE"), FieldType::Float);
            ds->setCalcHandler([](DatasetRecord &r) {
                r.setValue(QStringLiteral("JE"), r.asFloat(QStringLiteral("F_DJ")) * r.asFloat(QStringLiteral("F_SL")) + r.asFloat(QStringLiteral("F_JBGZ")));
            });
            ds->open();
            return ds;
        };
        auto ds = workRecords();
        QVERIFY(ds->recordCount() > 0);
        for (ds->first(); !ds->eof(); ds->next()) {
            const double expected = ds->fieldByName(QStringLiteral("F_DJ")).asFloat() * ds->fieldByName(QStringLiteral("F_SL")).asFloat()
                                    + ds->fieldByName(QStringLiteral("F_JBGZ")).asFloat();
            QCOMPARE(ds->fieldByName(QStringLiteral("JE")).asFloat(), expected);
        }
        const int id = server->scalar(QStringLiteral("select max(ID) from Gz_JJGZ")).toInt() + 1;
        Field &amount = ds->fieldByName(QStringLiteral("JE"));
        QVERIFY(amount.isCalculated());
        // JE is not among the data fields.
        QVERIFY(!ds->dataFieldNames().contains(QStringLiteral("JE")));
        ds->append();
        ds->setValue(QStringLiteral("ID"), id);
        // With the factors null the handler reads them as 0, so JE is 0.
        QCOMPARE(amount.value(), QVariant(0.0));
        ds->setValue(QStringLiteral("F_DJ"), 2.5);
        ds->setValue(QStringLiteral("F_SL"), 4);
        // Recomputed on each setValue: 2.5 × 4 + 0 = 10.
        QCOMPARE(amount.asFloat(), 10.0);
        ds->setValue(QStringLiteral("F_JBGZ"), QStringLiteral("10"));
        // The text "10" converts, giving 2.5 × 4 + 10 = 20.
        QCOMPARE(amount.asFloat(), 20.0);
        // A calculated field refuses direct assignment.
        QVERIFY_THROWS_EXCEPTION(DatasetError, amount.setValue(1));
        ds->post();
        QCOMPARE(amount.asFloat(), 20.0);
        ds->append();
        ds->setValue(QStringLiteral("ID"), id + 1);
        ds->post();
        // The second record has only an ID, so JE stays 0.
        QCOMPARE(amount.value(), QVariant(0.0));
        QCOMPARE(ds->applyUpdates(0), 0);

        auto again = workRecords();
        QVERIFY(again->locate(QStringLiteral("ID"), {id}));
        // Reopened, JE is recomputed from the stored factors: 20 and then 0.
        QCOMPARE(again->fieldByName(QStringLiteral("JE")).asFloat(), 20.0);
        QVERIFY(again->locate(QStringLiteral("ID"), {id + 1}));
        QCOMPARE(again->fieldByName(QStringLiteral("JE")).value(), QVariant(0.0));
    }

    // What a table model hears, in order.
    void signalsForModels_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("heard");
        // Edit announces the state, then the 0-based row on each value set.
        QTest::newRow("edit") << "edit;MC=x" << QStringList{"state Edit", "changed 0"};
        QTest::newRow("post") << "edit;MC=x;post" << QStringList{"state Edit", "changed 0", "state Browse", "changed 0"};
        // Signal rows are 0-based: record 2 is row 1.
        QTest::newRow("move") << "next" << QStringList{"current 1"};
        // insert announces current, inserts row 1 in two steps, announces current 1 again, then
        // switches to Insert state.
        QTest::newRow("insert") << "next;insert" << QStringList{"current 1", "insert 1-1", "inserted 1-1", "current 1", "state Insert"};
        // Cancelling an insert returns to Browse before removing the row.
        QTest::newRow("insert and cancel") << "next;insert;cancel"
                                           << QStringList{"current 1", "insert 1-1", "inserted 1-1", "current 1", "state Insert",
                                                          "state Browse", "remove 1-1", "removed 1-1", "current 1"};
        // After deleting row 0, row 0 is current again, now the next department.
        QTest::newRow("delete") << "delete" << QStringList{"remove 0-0", "removed 0-0", "current 0"};
        // cancelUpdates is heard as a model reset followed by the current row.
        QTest::newRow("cancel updates") << "edit;MC=x;post;cancelUpdates"
                                        << QStringList{"state Edit", "changed 0", "state Browse", "changed 0", "reset?", "reset", "current 0"};
    }
    void signalsForModels()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, heard);
        auto ds = departments();
        QStringList log;
        connect(ds.get(), &ClientDataset::aboutToReset, this, [&] { log << "reset?"; });
        connect(ds.get(), &ClientDataset::reset, this, [&] { log << "reset"; });
        connect(ds.get(), &ClientDataset::recordsAboutToBeInserted, this, [&](int a, int b) { log << QStringLiteral("insert %1-%2").arg(a).arg(b); });
        connect(ds.get(), &ClientDataset::recordsInserted, this, [&](int a, int b) { log << QStringLiteral("inserted %1-%2").arg(a).arg(b); });
        connect(ds.get(), &ClientDataset::recordsAboutToBeRemoved, this, [&](int a, int b) { log << QStringLiteral("remove %1-%2").arg(a).arg(b); });
        connect(ds.get(), &ClientDataset::recordsRemoved, this, [&](int a, int b) { log << QStringLiteral("removed %1-%2").arg(a).arg(b); });
        connect(ds.get(), &ClientDataset::recordChanged, this, [&](int row) { log << QStringLiteral("changed %1").arg(row); });
        connect(ds.get(), &ClientDataset::currentChanged, this, [&](int row) { log << QStringLiteral("current %1").arg(row); });
        // States are logged by their enum key name through QMetaEnum, e.g. Edit.
        connect(ds.get(), &ClientDataset::stateChanged, this, [&](ClientDataset::State s) {
            log << QStringLiteral("state %1").arg(QLatin1String(QMetaEnum::fromType<ClientDataset::State>().valueToKey(int(s))));
        });
        DatasetScript::run(*ds, script);
        QCOMPARE(log, heard);
    }

    void frozenControlsHearOneReset()
    {
        auto ds = departments();
        QStringList log;
        int dataChanges = 0;
        connect(ds.get(), &ClientDataset::reset, this, [&] { log << "reset"; });
        connect(ds.get(), &ClientDataset::recordChanged, this, [&](int) { log << "changed"; });
        connect(ds.get(), &ClientDataset::recordsRemoved, this, [&](int, int) { log << "removed"; });
        connect(ds.get(), &ClientDataset::currentChanged, this, [&](int row) { log << QStringLiteral("current %1").arg(row); });
        // The data-change handler counts notifications outside the signals.
        ds->setDataChangeHandler([&](ClientDataset &, Field *) { ++dataChanges; });
        // disableControls nests: two calls need two enableControls before anything is heard.
        ds->disableControls();
        ds->disableControls();
        DatasetScript::run(*ds, QStringLiteral("edit;MC=x;post;next;delete;insert;ID=970;MC=y;post;last"));
        ds->enableControls();
        QVERIFY(ds->controlsDisabled());
        // Nothing is emitted while frozen, and the data-change handler is not called.
        QVERIFY(log.isEmpty());
        QCOMPARE(dataChanges, 0);
        ds->enableControls();
        QVERIFY(!ds->controlsDisabled());
        // Thawing sends one reset and the final current row: 18 records after the delete and
        // insert, so last is row 17.
        QCOMPARE(log, (QStringList{"reset", QStringLiteral("current %1").arg(Departments - 1)}));
        // The data-change handler fires once for everything done while frozen.
        QCOMPARE(dataChanges, 1);
        // nothing happened while frozen: nothing to hear
        log.clear();
        ds->disableControls();
        ds->enableControls();
        QVERIFY(log.isEmpty());
    }
};
LUMO_TEST(TestClientDataset)
#include "tst_clientdataset.moc"
