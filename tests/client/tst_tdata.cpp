/*
 * Exercises the TData module against a new ServerFixture for each test, starting from the module
 * the fixture returns already connected. The tests cover the single-instance rule, dataset lookup
 * by name without regard to case across the DataModuleCatalogue, the labels, formats and
 * visibility applied on open, packet sizes, running statements in a given dataset or a pooled one,
 * the lookups opened along with a dataset, computed wages, server-dated defaults on new records,
 * display texts for coded values, update errors, server methods, compaction and reconnecting.
 * Server rows are seeded and counted with the fixture's own execute and scalar calls, not through
 * the module.
 */
#include "datamodulecatalogue.h"
#include "displaytexts.h"
#include "dataseterror.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "tdata.h"
#include "testrunner.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Registers DisplayTexts::Kind as a metatype so a QTest data column can hold it.
Q_DECLARE_METATYPE(DisplayTexts::Kind)

namespace {
// The single quote means every SQL text built with this name must escape it; the fixture's YG
// table holds exactly one row with this XM.
const QString OBrien = u"Sean O'Brien"_s;
}

class TestTData : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<TData> data;

    // Short form of datasetByName, which throws DatasetError for an unknown name.
    ClientDataset &ds(const QString &name) { return data->datasetByName(name); }

    // The argument is added after "from ", so it holds the table and any condition, for example
    // "BM where ID = 901".
    int count(const QString &where) const
    {
        return server->scalar(u"select count(*) from "_s + where).toInt();
    }

    // Asks the server for its date over a new fixture connection; a reply not in yyyy-MM-dd form
    // gives an invalid QDate.
    QDate serverToday() const
    {
        return QDate::fromString(server->connect()->call(u"GetServerDate"_s).result.toString(), u"yyyy-MM-dd"_s);
    }

private Q_SLOTS:
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        // connectedData returns a module already connected to this fixture, so each test starts
        // with it as the registered instance.
        data = server->connectedData();
    }
    void cleanup()
    {
        data.reset();
        server.reset();
    }

    // A second TData built while one exists does not take over instance(); once the first is
    // destroyed, instance() is null and Data() throws std::logic_error.
    void oneModulePerProgram()
    {
        QCOMPARE(TData::instance(), data.get());
        QCOMPARE(&Data(), data.get());
        {
            TData second;
            QCOMPARE(TData::instance(), data.get());
        }
        data.reset();
        QCOMPARE(TData::instance(), nullptr);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, Data());
    }

    // There is exactly one dataset per catalogue entry; each uses the module's connection, has
    // design packets of 2000 records and has a reconcile handler.
    void datasetsByNameWithoutRegardToCase()
    {
        QCOMPARE(data->datasets().size(), DataModuleCatalogue::all().size());
        QCOMPARE(data->dataset(u"yg"_s), data->dataset(u"YG"_s));
        QVERIFY(data->dataset(u"Yg"_s));
        QCOMPARE(data->dataset(u"Yg"_s)->providerName(), u"pYg"_s);
        QCOMPARE(data->dataset(u"cdspub"_s)->providerName(), u"pPub"_s);
        QCOMPARE(data->dataset(u"cdsQryPub"_s)->providerName(), u"pQryPub"_s);
        QCOMPARE(&data->tmp(), data->dataset(u"TMP"_s));
        QCOMPARE(data->tmpf().providerName(), u"pTmpf"_s);
        QCOMPARE(data->tmpl().providerName(), u"pTmpl"_s);
        // For an unknown name, dataset() returns null, while datasetByName throws.
        QCOMPARE(data->dataset(u"NoSuchSet"_s), nullptr);
        QVERIFY_THROWS_EXCEPTION(DatasetError, data->datasetByName(u"NoSuchSet"_s));
        for (ClientDataset *d : data->datasets()) {
            QCOMPARE(d->connection(), &data->cn());
            QCOMPARE(d->designPacketRecords(), 2000);
            QVERIFY2(d->reconcileHandler(), qPrintable(d->objectName()));
        }
    }

    // Every field the catalogue names arrives from the provider's own query with its label and format.
    void everyDescribedDatasetOpens()
    {
        // Entries without a table or without field definitions are skipped; at least 29 must open,
        // so a shorter catalogue fails the test.
        int opened = 0;
        for (const DatasetDef &def : DataModuleCatalogue::all()) {
            if (def.table.isEmpty() || def.fields.isEmpty())
                continue;
            ClientDataset &d = ds(def.name);
            try {
                // An exception from open is turned into a test failure naming the dataset and the
                // error.
                d.open();
            } catch (const std::exception &e) {
                QFAIL(qPrintable(def.name + u": "_s + QString::fromUtf8(e.what())));
            }
            for (const FieldDef &f : def.fields) {
                const Field *field = d.findField(f.name);
                QVERIFY2(field, qPrintable(def.name + u" has no field "_s + f.name));
                // An empty label in the catalogue means the field's own name is its label.
                QCOMPARE(field->displayLabel(), f.label.isEmpty() ? field->name() : f.label);
                if (!f.displayFormat.isEmpty())
                    QCOMPARE(field->displayFormat(), f.displayFormat);
            }
            d.close();
            ++opened;
        }
        QVERIFY(opened >= 29);
    }

    void employeeLabelsAndFormats_data()
    {
        // display and edit are the expected format strings; an empty string means the field has no
        // format.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("edit");
        QTest::newRow("name") << "XM" << "姓名" << "" << "";
        QTest::newRow("basic salary") << "JBGZ" << "基本工资" << "#,0.00" << "#0.00";
        QTest::newRow("key: a number") << "ID" << "ID" << "#,0.##" << "#0.##";
        QTest::newRow("years of service") << "GL" << "工龄" << "#,0.##" << "#0.##";
        QTest::newRow("joined") << "aBMMC" << "部门" << "" << "";
        QTest::newRow("address") << "ZZ" << "住址" << "" << "";
        QTest::newRow("flag and its text") << "aLZ" << "是否已离职" << "" << "";
        QTest::newRow("wage method") << "JSFF" << "工资计算方法" << "#,0.##" << "#0.##";
    }
    void employeeLabelsAndFormats()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, display);
        QFETCH(QString, edit);
        ClientDataset &yg = ds(u"Yg"_s);
        yg.open();
        const Field &f = yg.fieldByName(field);
        QCOMPARE(f.displayLabel(), label);
        QCOMPARE(f.displayFormat(), display);
        QCOMPARE(f.editFormat(), edit);
        // the same after closing and opening again
        yg.close();
        yg.open();
        QCOMPARE(yg.fieldByName(field).displayLabel(), label);
    }

    void numbersShowThroughTheirFormats()
    {
        // Sets JBGZ to 12345.5 on the single row with this name; execute reports 1 changed row.
        QCOMPARE(server->execute(u"update YG set JBGZ = 12345.5 where XM = "_s + SqlText::quoted(OBrien)), 1);
        ClientDataset &yg = ds(u"Yg"_s);
        yg.open();
        QVERIFY(yg.locate(u"XM"_s, {OBrien}));
        // #,0.00 groups thousands and keeps two decimals, so 12345.5 shows as 12,345.50; #0.00
        // gives 12345.50 without grouping.
        QCOMPARE(yg.fieldByName(u"JBGZ"_s).displayText(), u"12,345.50"_s);
        QCOMPARE(yg.fieldByName(u"JBGZ"_s).editText(), u"12345.50"_s);
    }

    // Client code sends its own column lists through the module's datasets all the time.
    void fewColumnsStillOpen()
    {
        ClientDataset &yg = ds(u"Yg"_s);
        // A command text with only two columns still opens, and its fields still get the module's
        // labels.
        yg.setCommandText(u"select ID, XM from YG where XM = "_s + SqlText::quoted(OBrien));
        yg.open();
        QCOMPARE(yg.recordCount(), 1);
        QCOMPARE(yg.dataFieldNames(), (QStringList{u"ID"_s, u"XM"_s}));
        QCOMPARE(yg.fieldByName(u"XM"_s).displayLabel(), u"姓名"_s);
        QCOMPARE(yg.fieldByName(u"XM"_s).asString(), OBrien);
        yg.close();
        // An empty command text brings back the provider's own query, with all of its fields and
        // formats.
        yg.setCommandText(QString());
        yg.open();
        QCOMPARE(yg.fieldByName(u"JBGZ"_s).displayFormat(), u"#,0.00"_s);
        QCOMPARE(yg.fieldByName(u"aBMMC"_s).displayLabel(), u"部门"_s);
        // the client's own columns this edition never fills are carried but not shown
        QVERIFY(!yg.fieldByName(u"cBMMC"_s).isVisible());
        QVERIFY(!yg.fieldByName(u"cYGLBMC"_s).isVisible());
        QVERIFY(yg.fieldByName(u"XM"_s).isVisible());
    }

    // A field a form defines before open is its own: the module leaves its settings alone.
    void fieldsDefinedByAFormKeepTheirSettings()
    {
        ClientDataset &yg = ds(u"Yg"_s);
        // A field added before open is the form's own: the module keeps the label the form gave
        // it, while fields the form did not add, such as BH, still get the module's labels.
        Field &xm = yg.addField(u"XM"_s);
        xm.setDisplayLabel(u"员工姓名"_s);
        yg.open();
        QCOMPARE(yg.fieldByName(u"XM"_s).displayLabel(), u"员工姓名"_s);
        QCOMPARE(yg.fieldByName(u"BH"_s).displayLabel(), u"编号"_s);
    }

    void packetsOfTwoThousandWhateverTheDesign()
    {
        ClientDataset &yg = ds(u"Yg"_s);
        // The packet size of 50 set here is overridden: the cross join supplies the 2500 rows,
        // open brings 2000 of them, and fetchMore brings the other 500.
        yg.setPacketRecords(50);
        yg.setCommandText(u"select top 2500 a.ID, a.XM from YG a, YG b, BM c"_s);
        yg.open();
        QCOMPARE(yg.recordCount(), 2000);
        QVERIFY(yg.canFetchMore());
        QCOMPARE(yg.fetchMore(), 500);
    }

    void runStatement_data()
    {
        QTest::addColumn<QString>("sql");
        // open says whether the dataset stays active afterwards, which holds only for a statement
        // that returns records; departments is the number of BM rows with ID 901 expected
        // afterwards.
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("open");
        QTest::addColumn<int>("departments");
        QTest::newRow("select") << "select * from BM" << true << true << 0;
        QTest::newRow("select after a comment") << "-- all\n  SELECT * from BM" << true << true << 0;
        QTest::newRow("insert") << "insert into BM(ID, MC, ParentCode) values(901, 'O''Brien部', 1)" << true << false << 1;
        QTest::newRow("bad select") << "select * from NoSuchTable" << false << false << 0;
        QTest::newRow("bad command") << "insert into NoSuchTable values(1)" << false << false << 0;
        QTest::newRow("refused by the command watch") << "update BM" << false << false << 0;
    }
    void runStatement()
    {
        QFETCH(QString, sql);
        QFETCH(bool, succeeds);
        QFETCH(bool, open);
        QFETCH(int, departments);
        // Messages and update errors are captured here and must stay empty: runStatement reports
        // failure only through its result.
        ScriptedUiService ui;
        ClientDataset &tmp = data->tmp();
        // The dataset is active before each row, so the row also shows whether it is left open or
        // closed.
        QVERIFY(TData::runStatement(tmp, u"select * from YG"_s));
        QVERIFY(tmp.isActive());
        QCOMPARE(TData::runStatement(tmp, sql), succeeds);
        QCOMPARE(tmp.isActive(), open);
        // The new command text is kept even when the statement fails.
        QCOMPARE(tmp.commandText(), sql);
        QCOMPARE(count(u"BM where ID = 901"_s), departments);
        QVERIFY(ui.messages().isEmpty());
        QVERIFY(ui.updateErrors().isEmpty());
    }

    // Closing would throw away what the clerk changed: the statement is not run.
    void runStatementKeepsUnappliedChanges()
    {
        ClientDataset &bm = ds(u"Bm"_s);
        bm.open();
        bm.edit();
        bm.setValue(u"MC"_s, u"O'Brien部"_s);
        // Refused while the edit is still in progress, and the typed value stays.
        QVERIFY(!TData::runStatement(bm, u"select * from BM"_s));
        QCOMPARE(bm.fieldByName(u"MC"_s).asString(), u"O'Brien部"_s);
        bm.post();
        // Still refused after post, because the change is only held in the cache, as changeCount 1
        // shows.
        QVERIFY(!TData::runStatement(bm, u"select * from BM"_s));
        QCOMPARE(bm.changeCount(), 1);
        bm.cancelUpdates();
        // Once cancelUpdates drops the cache, the statement runs, and the single field shows that
        // the dataset reopened with the new text.
        QVERIFY(TData::runStatement(bm, u"select ID from BM"_s));
        QCOMPARE(bm.fieldCount(), 1);
    }

    void runPooled_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<int>("departments");
        QTest::newRow("insert") << "insert into BM(ID, MC, ParentCode) values(902, 'O''Brien部', 1)" << true << 1;
        QTest::newRow("bad") << "insert into BM(NoSuchColumn) values(1)" << false << 0;
        // ID 1 already exists in the fixture's BM, so the insert fails.
        QTest::newRow("duplicate key") << "insert into BM(ID, MC) values(1, 'x')" << false << 0;
    }
    void runPooled()
    {
        QFETCH(QString, sql);
        QFETCH(bool, succeeds);
        QFETCH(int, departments);
        ScriptedUiService ui;
        QString failure;
        // tryPooled reports failure both by its result and through the failure text, without
        // showing a message; runPooled shows that same text to the clerk.
        QCOMPARE(data->tryPooled(sql, &failure), succeeds);
        QCOMPARE(failure.isEmpty(), succeeds);
        QCOMPARE(count(u"BM where ID = 902"_s), departments);
        // The statement uses the single pooled dataset TMP0, which is closed again afterwards
        // whether it succeeded or failed.
        QCOMPARE(data->poolSize(), 1);
        QVERIFY(!data->dataset(u"TMP0"_s)->isActive());
        QVERIFY(ui.messages().isEmpty());
        if (succeeds)
            return;
        // the same failure, shown to the clerk
        ui.expectMessage(failure);
        QVERIFY(!data->runPooled(sql));
        QVERIFY(ui.pending().isEmpty());
        QVERIFY(!data->dataset(u"TMP0"_s)->isActive());
    }

    void poolGrowsWhenEveryDatasetIsOpen()
    {
        // poolDataset returns the first pooled dataset that is not active and creates TMPn with
        // the next number when all are open; the first uses the pTmp provider.
        ClientDataset &first = data->poolDataset();
        QCOMPARE(first.objectName(), u"TMP0"_s);
        QCOMPARE(first.providerName(), u"pTmp"_s);
        // TMP0 is still closed, so asking again returns it instead of a new one.
        QCOMPARE(&data->poolDataset(), &first);
        QVERIFY(TData::runStatement(first, u"select * from BM"_s));
        ClientDataset &second = data->poolDataset();
        QCOMPARE(second.objectName(), u"TMP1"_s);
        QVERIFY(TData::runStatement(second, u"select * from YG"_s));
        ClientDataset &third = data->poolDataset();
        QCOMPARE(third.objectName(), u"TMP2"_s);
        QCOMPARE(data->poolSize(), 3);
        // Pooled datasets are found by name without regard to case, and a new one gets 2000-record
        // packets and a reconcile handler like the catalogue's.
        QCOMPARE(data->dataset(u"tmp2"_s), &third);
        QCOMPARE(third.designPacketRecords(), 2000);
        QVERIFY(third.reconcileHandler());
        // a pooled dataset is free again once closed
        first.close();
        QCOMPARE(&data->poolDataset(), &first);
        QCOMPARE(data->poolSize(), 3);
        // a pooled statement takes a free one and leaves it free
        QVERIFY(data->runPooled(u"update BM set MC = MC where ID = 1"_s));
        QCOMPARE(data->poolSize(), 3);
    }

    void openingOpensWhatTheLookUpsNeed_data()
    {
        QTest::addColumn<QString>("dataset");
        // opened lists the datasets that opening the given dataset must also open for its lookups.
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("piece-rate") << "GZ_JJGZ" << QStringList{u"Gz_GXu"_s};
        QTest::newRow("hourly") << "GZ_JSGZ" << QStringList{u"Gz_GongZ"_s};
        QTest::newRow("payment methods") << "Sfkfs" << QStringList{u"Zh"_s};
        QTest::newRow("transfers") << "Yhckqk" << QStringList{u"Zh"_s};
        QTest::newRow("expense bills") << "Fykzzb" << QStringList{u"Sfkfs"_s, u"Zh"_s};
        QTest::newRow("income bills") << "Qtsrzb" << QStringList{u"Sfkfs"_s, u"Zh"_s};
    }
    void openingOpensWhatTheLookUpsNeed()
    {
        QFETCH(QString, dataset);
        QFETCH(QStringList, opened);
        for (const QString &name : opened)
            QVERIFY(!ds(name).isActive());
        ds(dataset).open();
        for (const QString &name : opened)
            QVERIFY2(ds(name).isActive(), qPrintable(name));
        if (opened.contains(u"Zh"_s))
            QCOMPARE(ds(u"Zh"_s).commandText(), u"select  *, '现金类'  as aYHL  from ZH order by MC"_s);
    }

    // An open account list is left as it is; only its text changes for the next open.
    void openAccountsAreNotReopened()
    {
        // beside the demo's accounts
        QCOMPARE(server->execute(u"insert into ZH(ID, MC, YHL) values(99, '工行', True)"_s), 1);
        // Zh opens with its own query first, where the bank row inserted above shows the aYHL text
        // checked here.
        ClientDataset &zh = ds(u"Zh"_s);
        zh.open();
        QVERIFY(zh.locate(u"ID"_s, {99}));
        QCOMPARE(zh.fieldByName(u"aYHL"_s).asString(), u"银行存款类"_s);
        // Opening Sfkfs changes Zh's command text to CashAccountsSql but neither closes nor
        // reopens the active Zh, so the row keeps its aYHL text.
        ds(u"Sfkfs"_s).open();
        QVERIFY(zh.isActive());
        QCOMPARE(zh.fieldByName(u"aYHL"_s).asString(), u"银行存款类"_s);
        QCOMPARE(zh.commandText(), TData::CashAccountsSql);
    }

    void wageIsComputed_data()
    {
        // JE is price times quantity plus overtime, with empty inputs taken as 0: 2.5 * 4.0 + 10.0
        // = 20.0, and 3.0 with no quantity plus 7.0 gives 7.0.
        QTest::addColumn<QVariant>("price");
        QTest::addColumn<QVariant>("quantity");
        QTest::addColumn<QVariant>("overtime");
        QTest::addColumn<double>("amount");
        QTest::newRow("all given") << QVariant(2.5) << QVariant(4.0) << QVariant(10.0) << 20.0;
        QTest::newRow("all empty") << QVariant() << QVariant() << QVariant() << 0.0;
        QTest::newRow("no overtime") << QVariant(3.0) << QVariant(1.5) << QVariant() << 4.5;
        QTest::newRow("no quantity") << QVariant(3.0) << QVariant() << QVariant(7.0) << 7.0;
    }
    void wageIsComputed()
    {
        QFETCH(QVariant, price);
        QFETCH(QVariant, quantity);
        QFETCH(QVariant, overtime);
        QFETCH(double, amount);
        // Both work datasets compute JE the same way and label it the same way.
        for (const QString &name : {u"GZ_JJGZ"_s, u"GZ_JSGZ"_s}) {
            ClientDataset &work = ds(name);
            work.open();
            work.append();
            work.setValue(u"F_DJ"_s, price);
            work.setValue(u"F_SL"_s, quantity);
            work.setValue(u"F_JBGZ"_s, overtime);
            QCOMPARE(work.fieldByName(u"JE"_s).asFloat(), amount);
            QCOMPARE(work.fieldByName(u"JE"_s).displayLabel(), u"合计"_s);
            // cancel drops the appended row, so nothing is posted.
            work.cancel();
        }
    }

    void storedWorkShowsItsWage()
    {
        // A stored row computes JE on open as well: 2.5 * 4 + 10 = 20, shown as "20" without
        // decimals.
        QCOMPARE(server->execute(u"insert into Gz_JJGZ(ID, F_DJ, F_SL, F_JBGZ) values(90001, 2.5, 4, 10)"_s), 1);
        ClientDataset &work = ds(u"GZ_JJGZ"_s);
        work.open();
        QVERIFY(work.locate(u"ID"_s, {90001}));
        QCOMPARE(work.fieldByName(u"JE"_s).asFloat(), 20.0);
        QCOMPARE(work.fieldByName(u"JE"_s).displayText(), u"20"_s);
        // a column list without the inputs still opens, and the wage stays empty
        work.close();
        work.setCommandText(u"select ID, RQ from Gz_JJGZ where ID = 90001"_s);
        work.open();
        // Without F_DJ, F_SL and F_JBGZ among the columns, JE still exists but stays null.
        QVERIFY(work.fieldByName(u"JE"_s).isNull());
    }

    // The office tables have no table on the server in this edition; a command text of the same columns stands in.
    void newLeaveTakesTheServerDate()
    {
        ClientDataset &leave = ds(u"Oa_Leave"_s);
        leave.setCommandText(u"select ID, RQ as F_BillDate, RQ as F_StartDate, RQ as F_EndDate from Gz_JJGZ where 1 = 0"_s);
        leave.open();
        // The server date is read before and after append, so a day change between the two reads
        // still passes.
        const QDate before = serverToday();
        leave.append();
        const QDate after = serverToday();
        const QDate date = leave.fieldByName(u"F_BillDate"_s).asDate();
        QVERIFY(date == before || date == after);
        // The new record starts at 9:00 and ends at 17:30 on that date, and its ID is left null.
        QCOMPARE(leave.fieldByName(u"F_StartDate"_s).asDateTime(), QDateTime(date, QTime(9, 0)));
        QCOMPARE(leave.fieldByName(u"F_EndDate"_s).asDateTime(), QDateTime(date, QTime(17, 30)));
        QVERIFY(leave.fieldByName(u"ID"_s).isNull());
    }

    void newOfficeRecordsTakeTheServerDate_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("overtime") << "Oa_OverTime" << QStringList{u"F_BillDate"_s, u"F_StartDate"_s, u"F_EndDate"_s};
        QTest::newRow("keys") << "Oa_Keys" << QStringList{u"F_BillDate"_s, u"F_BorrowDate"_s, u"F_ReturnDate"_s};
        QTest::newRow("passes") << "Oa_Pass" << QStringList{u"F_BillDate"_s, u"F_PassDate"_s};
        QTest::newRow("visits") << "Oa_Visit" << QStringList{u"F_BillDate"_s, u"F_VisitDate"_s};
        QTest::newRow("houses") << "Oa_House" << QStringList{u"F_BillDate"_s};
        QTest::newRow("contacts") << "Oa_Linkman" << QStringList{u"F_BillDate"_s};
    }
    void newOfficeRecordsTakeTheServerDate()
    {
        QFETCH(QString, dataset);
        QFETCH(QStringList, fields);
        // Each field is an alias of RQ, and "where 1 = 0" returns columns but no rows, so the
        // dataset holds exactly the date fields under test.
        QStringList columns;
        for (const QString &f : fields)
            columns << u"RQ as "_s + f;
        ClientDataset &d = ds(dataset);
        d.setCommandText(u"select ID, %1 from Gz_JJGZ where 1 = 0"_s.arg(columns.join(u", "_s)));
        d.open();
        d.append();
        const QDate today = serverToday();
        for (const QString &f : fields)
            QCOMPARE(d.fieldByName(f).asDateTime(), today.startOfDay());
    }

    void wageMethodAndBillStateShowTheirNames()
    {
        // JSFF 3 on this row is a method without a name.
        QCOMPARE(server->execute(u"update YG set JSFF = 3 where XM = "_s + SqlText::quoted(OBrien)), 1);
        ClientDataset &yg = ds(u"Yg"_s);
        yg.open();
        QStringList seen;
        for (yg.first(); !yg.eof(); yg.next()) {
            const QString text = yg.fieldByName(u"JSFF"_s).displayText();
            const int method = yg.fieldByName(u"JSFF"_s).asInteger();
            // Only 1 and 2 have names; any other value shows as empty text.
            QCOMPARE(text, method == 1 ? u"月薪"_s : method == 2 ? u"计件"_s : QString());
            if (!seen.contains(text))
                seen << text;
        }
        // Three distinct texts: the two names and the empty text that JSFF 3 gives.
        QCOMPARE(seen.size(), 3);

        // Two bills with uFlag 0 and 1, which open in that order.
        QCOMPARE(server->execute(u"insert into FYKZZB(ID, DJBH, uFlag) values(1, 'KZ2026010001', 0)"_s), 1);
        QCOMPARE(server->execute(u"insert into FYKZZB(ID, DJBH, uFlag) values(2, 'KZ2026010002', 1)"_s), 1);
        ClientDataset &bills = ds(u"Fykzzb"_s);
        bills.open();
        QCOMPARE(bills.fieldByName(u"uFlag"_s).displayText(), u"草稿"_s);
        bills.next();
        QCOMPARE(bills.fieldByName(u"uFlag"_s).displayText(), u"审核"_s);
        QCOMPARE(bills.fieldByName(u"uFlag"_s).asInteger(), 1);
    }

    void displayTexts_data()
    {
        QTest::addColumn<DisplayTexts::Kind>("kind");
        QTest::addColumn<QVariant>("value");
        // display false asks for the edit text instead of the display text.
        QTest::addColumn<bool>("display");
        QTest::addColumn<QString>("text");
        using K = DisplayTexts::Kind;
        QTest::newRow("draft") << K::BillState << QVariant(0) << true << "草稿";
        QTest::newRow("audited") << K::BillState << QVariant(1) << true << "审核";
        // States other than 0 and 1 show the number itself.
        QTest::newRow("second audit level") << K::BillState << QVariant(2) << true << "2";
        QTest::newRow("bill state empty") << K::BillState << QVariant() << true << "";
        QTest::newRow("bank account") << K::AccountKind << QVariant(true) << true << "银行存款类";
        QTest::newRow("cash") << K::AccountKind << QVariant(false) << true << "现金类";
        QTest::newRow("income") << K::IncomeKind << QVariant(true) << true << "收入类";
        QTest::newRow("expense") << K::IncomeKind << QVariant(false) << true << "支出类";
        QTest::newRow("monthly") << K::WageMethod << QVariant(1) << true << "月薪";
        // Asked for its edit text, a known method still gives its name.
        QTest::newRow("piece-rate") << K::WageMethod << QVariant(2) << false << "计件";
        QTest::newRow("unknown method") << K::WageMethod << QVariant(3) << true << "";
        // A non-integer such as 1.5 shows empty and is not rounded to 1.
        QTest::newRow("method 1.5") << K::WageMethod << QVariant(1.5) << true << "";
        QTest::newRow("receipt") << K::StockChangeKind << QVariant(true) << true << "入库类";
        QTest::newRow("issue") << K::StockChangeKind << QVariant(false) << true << "出库类";
        QTest::newRow("return needed") << K::ReturnNeeded << QVariant(true) << true << "需要";
        QTest::newRow("no return") << K::ReturnNeeded << QVariant(false) << true << "不需要";
        QTest::newRow("tax rate") << K::TaxRate << QVariant(17) << true << "17%";
        // The edit text of a tax rate leaves out the percent sign.
        QTest::newRow("tax rate edited") << K::TaxRate << QVariant(17) << false << "17";
        QTest::newRow("goods") << K::GoodsAttribute << QVariant(1) << true << "库存商品";
        QTest::newRow("service") << K::GoodsAttribute << QVariant(2) << true << "服务/劳务";
        QTest::newRow("other income") << K::GoodsAttribute << QVariant(3) << true << "其它收入";
        QTest::newRow("other expense") << K::GoodsAttribute << QVariant(4) << true << "其它支出";
        QTest::newRow("discount") << K::GoodsAttribute << QVariant(5) << true << "折扣";
        // Attributes above 5 show the number itself.
        QTest::newRow("attribute 6") << K::GoodsAttribute << QVariant(6) << true << "6";
    }
    void displayTexts()
    {
        QFETCH(DisplayTexts::Kind, kind);
        QFETCH(QVariant, value);
        QFETCH(bool, display);
        QFETCH(QString, text);
        // a field of the generic dataset: its numbers carry no format of the module
        QVERIFY(TData::runStatement(data->tmp(), u"select ID from BM"_s));
        const Field &field = data->tmp().fieldByName(u"ID"_s);
        QCOMPARE(DisplayTexts::text(kind, field, value, display), text);
        // The handler returned for a kind gives the same text as DisplayTexts::text.
        QCOMPARE(DisplayTexts::handler(kind)(field, value, display), text);
    }

    void accountAndCategoryKindsOnTheirDatasets()
    {
        // beside the demo's accounts and categories
        QCOMPARE(server->execute(u"insert into ZH(ID, MC, YHL) values(91, '工行', True)"_s), 1);
        QCOMPARE(server->execute(u"insert into ZH(ID, MC, YHL) values(92, '现金', False)"_s), 1);
        QCOMPARE(server->execute(u"insert into SRZCLB(ID, BH, MC, SRL) values(91, '01', '销售', True)"_s), 1);
        ClientDataset &zh = ds(u"Zh"_s);
        zh.open();
        QVERIFY(zh.locate(u"ID"_s, {91}));
        QCOMPARE(zh.fieldByName(u"YHL"_s).displayText(), u"银行存款类"_s);
        QCOMPARE(zh.fieldByName(u"YHL"_s).displayLabel(), u"类别"_s);
        QVERIFY(zh.locate(u"ID"_s, {92}));
        QCOMPARE(zh.fieldByName(u"YHL"_s).displayText(), u"现金类"_s);
        // QMJE is read-only on Zh.
        QVERIFY(zh.fieldByName(u"QMJE"_s).isReadOnly());
        ClientDataset &categories = ds(u"Srzclb"_s);
        categories.open();
        QVERIFY(categories.locate(u"ID"_s, {91}));
        QCOMPARE(categories.fieldByName(u"SRL"_s).displayText(), u"收入类"_s);
    }

    void refusedChangesReachTheUpdateErrorDialog()
    {
        ClientDataset &yg = ds(u"Yg"_s);
        yg.open();
        QVERIFY(yg.locate(u"XM"_s, {OBrien}));
        yg.edit();
        // wider than the column allows
        yg.setValue(u"XB"_s, u"男女男"_s);
        yg.post();
        ScriptedUiService ui;
        // Skip is the answer queued for the update-error dialog; applyUpdates(0) returns 1, the
        // error is of kind Modified with a message, and the change stays in the cache.
        ui.expectUpdateError(UpdateError::Action::Skip);
        QCOMPARE(yg.applyUpdates(0), 1);
        QCOMPARE(ui.updateErrors().size(), 1);
        QCOMPARE(ui.updateErrors().at(0).kind, UpdateError::Kind::Modified);
        QVERIFY(!ui.updateErrors().at(0).message.isEmpty());
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(yg.changeCount(), 1);
    }

    void serverMethods()
    {
        const QDate before = serverToday();
        // serverDate is read between two direct reads, so it matches one of them.
        const QDate date = data->serverDate();
        QVERIFY(date == before || date == serverToday());
        const QDateTime now = data->serverDateTime();
        // serverDateTime must be within 60 seconds of the local clock, since the fixture runs on
        // the same machine.
        QVERIFY(qAbs(now.secsTo(QDateTime::currentDateTime())) < 60);
        const QStringList tables = data->tableNames();
        QVERIFY(tables.contains(u"YG"_s, Qt::CaseInsensitive));
        QVERIFY(tables.contains(u"Gz_Month"_s, Qt::CaseInsensitive));
        // connectAccount returns false, without throwing, for a code holding "../" and for an
        // empty code.
        QVERIFY(!data->connectAccount(0, u"../001"_s));
        QVERIFY(!data->connectAccount(0, QString()));
    }

    // Nobody else holds the file: the module's own connection is closed first, and the datasets open again.
    void compaction()
    {
        ClientDataset &yg = ds(u"Yg"_s);
        yg.open();
        const int employees = yg.recordCount();
        // Closed before compaction; afterwards the dataset reopens with the same number of rows.
        yg.close();
        QVERIFY(data->compactDatabase());
        yg.open();
        QCOMPARE(yg.recordCount(), employees);
    }

    void reconnectsToAnotherHost()
    {
        data->setHost(u"127.0.0.1:1"_s);
        // connectToServer throws RemoteError for this host and leaves the connection closed.
        QVERIFY_THROWS_EXCEPTION(RemoteError, data->connectToServer());
        QVERIFY(!data->cn().isConnected());
        data->setHost(u"127.0.0.1:%1"_s.arg(server->port()));
        // The same module connects again once the fixture's host is set.
        data->connectToServer();
        QVERIFY(data->cn().isConnected());
        QVERIFY(data->connectAccount(0, u"001"_s));
        QVERIFY(TData::runStatement(data->tmp(), u"select * from BM"_s));
        // Binding account 001 leaves cnBb unconnected.
        QVERIFY(!data->cnBb().isConnected());
        // disconnectFromServer closes the connection.
        data->disconnectFromServer();
        QVERIFY(!data->cn().isConnected());
    }
};

LUMO_TEST(TestTData)
#include "tst_tdata.moc"
