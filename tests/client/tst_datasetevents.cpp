/*
 * Pins down the order in which ClientDataset fires its events and data-change notifications for
 * moves, edits, posts, cancels, inserts, deletions, open and apply. Tests either log every event
 * through listen, drive the dataset with DatasetScript and compare the log, or install single
 * handlers. Those cover that setHandler hands back the previous handler, that an exception from
 * BeforePost, BeforeEdit, NewRecord or BeforeOpen undoes the step, and that defaults set in
 * NewRecord do not make a record worth keeping. initTestCase starts one server and connection for
 * all the tests in the class.
 */
#include "clientdataset.h"
#include "datasetabort.h"
#include "dataseterror.h"
#include "datasetscript.h"
#include "serverfixture.h"
#include "testrunner.h"

#include <QTest>

namespace {
using Event = ClientDataset::Event;
// Lists each of the thirteen enumerators eventName covers, so listen hooks every event.
const Event AllEvents[] = {Event::BeforeOpen,  Event::AfterOpen,   Event::NewRecord,    Event::AfterInsert, Event::BeforeEdit,
                           Event::BeforePost,  Event::AfterPost,   Event::AfterCancel,  Event::BeforeDelete, Event::AfterDelete,
                           Event::BeforeScroll, Event::AfterScroll, Event::AfterApply};

QString eventName(Event e)
{
    switch (e) {
    case Event::BeforeOpen: return QStringLiteral("BeforeOpen");
    case Event::AfterOpen: return QStringLiteral("AfterOpen");
    case Event::NewRecord: return QStringLiteral("NewRecord");
    case Event::AfterInsert: return QStringLiteral("AfterInsert");
    case Event::BeforeEdit: return QStringLiteral("BeforeEdit");
    case Event::BeforePost: return QStringLiteral("BeforePost");
    case Event::AfterPost: return QStringLiteral("AfterPost");
    case Event::AfterCancel: return QStringLiteral("AfterCancel");
    case Event::BeforeDelete: return QStringLiteral("BeforeDelete");
    case Event::AfterDelete: return QStringLiteral("AfterDelete");
    case Event::BeforeScroll: return QStringLiteral("BeforeScroll");
    case Event::AfterScroll: return QStringLiteral("AfterScroll");
    case Event::AfterApply: return QStringLiteral("AfterApply");
    }
    // Reached only for a value outside the listed enumerators.
    return QString();
}

// Every event and data change goes into log: "AfterPost", "data" (whole record), "data:MC" (one field).
void listen(ClientDataset &ds, QStringList &log)
{
    for (Event e : AllEvents)
        ds.setHandler(e, [&log, e](ClientDataset &) { log << eventName(e); });
    ds.setDataChangeHandler([&log](ClientDataset &, Field *field) { log << (field ? QStringLiteral("data:") + field->name() : QStringLiteral("data")); });
}
}

class TestDatasetEvents : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;

    // Opens BM ordered by ID, so the cursor starts on ID 1 and the 18 fixture rows are loaded.
    std::unique_ptr<ClientDataset> departments()
    {
        auto ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pBm"));
        ds->setCommandText(QStringLiteral("select * from BM order by ID"));
        ds->open();
        return ds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        cn = server->connect();
    }
    void cleanupTestCase()
    {
        cn.reset();
        server.reset();
    }

    void order_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("heard");
        QTest::newRow("move") << "next" << QStringList{"BeforeScroll", "AfterScroll", "data"};
        // The cursor is already on record 1, so moving there fires nothing.
        QTest::newRow("no move") << "rec:1" << QStringList{};
        QTest::newRow("edit") << "edit" << QStringList{"BeforeEdit"};
        QTest::newRow("set a field") << "edit;MC=x" << QStringList{"BeforeEdit", "data:MC"};
        QTest::newRow("post") << "edit;MC=x;post" << QStringList{"BeforeEdit", "data:MC", "BeforePost", "AfterPost"};
        // Cancelling an edit reports the whole record as changed, because the field values revert.
        QTest::newRow("cancel") << "edit;MC=x;cancel" << QStringList{"BeforeEdit", "data:MC", "AfterCancel", "data"};
        // Moving while editing posts the edit first, and only then scrolls.
        QTest::newRow("moving posts first") << "edit;MC=x;next"
                                            << QStringList{"BeforeEdit", "data:MC", "BeforePost", "AfterPost", "BeforeScroll", "AfterScroll", "data"};
        QTest::newRow("insert") << "insert" << QStringList{"BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll", "data"};
        // Cancelling an insert drops the new record and scrolls back, so AfterScroll and the data
        // notification fire a second time.
        QTest::newRow("cancel an insert") << "insert;cancel"
                                          << QStringList{"BeforeScroll", "NewRecord", "AfterInsert", "AfterScroll", "data", "AfterCancel",
                                                         "AfterScroll", "data"};
        QTest::newRow("delete") << "delete" << QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll", "data"};
        QTest::newRow("cancel updates") << "delete;cancelUpdates"
                                        << QStringList{"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll", "data", "data"};
    }
    void order()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, heard);
        auto ds = departments();
        QStringList log;
        listen(*ds, log);
        DatasetScript::run(*ds, script);
        QCOMPARE(log, heard);
    }

    void openAndApply()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pBm"));
        QStringList log;
        listen(ds, log);
        ds.open();
        // Opening lands on the first record, so AfterScroll and a data notification follow
        // AfterOpen.
        QCOMPARE(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll", "data"}));
        log.clear();
        ds.edit();
        ds.setValue(QStringLiteral("S1"), QStringLiteral("x"));
        ds.post();
        log.clear();
        QCOMPARE(ds.applyUpdates(0), 0);
        // A successful apply fires AfterApply and then refreshes the record's data.
        QCOMPARE(log, (QStringList{"AfterApply", "data"}));
    }

    // A window hooks an event, and gives the dataset's own handler back when it closes.
    void handlersAreGivenBack()
    {
        auto ds = departments();
        QStringList log;
        ds->setHandler(Event::AfterScroll, [&](ClientDataset &) { log << "module"; });
        // setHandler returns the handler it replaces, here the module's.
        const ClientDataset::Handler previous = ds->setHandler(Event::AfterScroll, [&](ClientDataset &) { log << "window"; });
        QVERIFY(previous);
        ds->next();
        QCOMPARE(log, QStringList{"window"});
        // Restoring returns the window's handler, so the result is non-empty.
        QVERIFY(ds->setHandler(Event::AfterScroll, previous));
        ds->next();
        QCOMPARE(log, (QStringList{"window", "module"}));
        ds->setHandler(Event::AfterScroll, {});
        QVERIFY(!ds->handler(Event::AfterScroll));
        // departments() installs no data-change handler, so the one returned here is empty.
        const ClientDataset::DataChangeHandler none = ds->setDataChangeHandler([](ClientDataset &, Field *) {});
        QVERIFY(!none);
        QVERIFY(ds->dataChangeHandler());
    }

    void beforePostMayAbort()
    {
        auto ds = departments();
        bool refuse = true;
        ds->setHandler(Event::BeforePost, [&](ClientDataset &) {
            if (refuse)
                throw DatasetAbort();
        });
        ds->edit();
        ds->setValue(QStringLiteral("MC"), QStringLiteral("未保存"));
        // An abort in BeforePost leaves the dataset editing, with nothing added to the pending
        // changes.
        QVERIFY_THROWS_EXCEPTION(DatasetAbort, ds->post());
        QCOMPARE(ds->state(), ClientDataset::State::Edit);
        QCOMPARE(ds->changeCount(), 0);
        // next tries to post first, so the same abort keeps the cursor on record 1 and the unsaved
        // value in place.
        QVERIFY_THROWS_EXCEPTION(DatasetAbort, ds->next());
        QCOMPARE(ds->recNo(), 1);
        QCOMPARE(ds->value(QStringLiteral("MC")), QVariant(QStringLiteral("未保存")));
        refuse = false;
        // With the handler letting the post through, next posts the edit and moves on, leaving one
        // pending change.
        ds->next();
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->changeCount(), 1);
    }

    void beforeEditAndNewRecordMayAbort()
    {
        auto ds = departments();
        ds->setHandler(Event::BeforeEdit, [](ClientDataset &) { throw DatasetAbort(); });
        QVERIFY_THROWS_EXCEPTION(DatasetAbort, ds->edit());
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
        ds->setHandler(Event::NewRecord, [](ClientDataset &) { throw DatasetError(QStringLiteral("no new records")); });
        // Any exception from NewRecord, not just DatasetAbort, undoes the insert: 18 records
        // remain and the cursor is back on ID 1.
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->insert());
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
        QCOMPARE(ds->recordCount(), 18);
        QCOMPARE(ds->value(QStringLiteral("ID")), QVariant(1));
    }

    // Defaults set for a new record do not make it worth keeping when the cursor moves on; a post keeps it.
    void newRecordDefaults()
    {
        auto ds = departments();
        ds->setHandler(Event::NewRecord, [](ClientDataset &d) {
            d.setValue(QStringLiteral("ZT"), false);
            d.setValue(QStringLiteral("ParentCode"), 1);
        });
        ds->insert();
        QCOMPARE(ds->value(QStringLiteral("ParentCode")), QVariant(1));
        // Values set in the NewRecord handler do not mark the record modified, so moving away
        // discards it.
        QVERIFY(!ds->isModified());
        ds->next();
        QCOMPARE(ds->recordCount(), 18);
        ds->insert();
        ds->setValue(QStringLiteral("ID"), 980);
        ds->post();
        QCOMPARE(ds->recordCount(), 19);
        // The posted insert carries the NewRecord default in its pending new values.
        QCOMPARE(ds->pendingChanges().at(0).newValues.at(ds->fieldIndex(QStringLiteral("ParentCode"))), QVariant(1));
    }

    // Work records open their processes first, as the data module chains them.
    void beforeOpenChains()
    {
        ClientDataset processes(cn.get(), QStringLiteral("pGz_GXu"));
        ClientDataset work(cn.get(), QStringLiteral("pGz_JJGZ"));
        work.setHandler(Event::BeforeOpen, [&](ClientDataset &) {
            // Opens processes only if it is not already open, so reopening work does not open it a
            // second time.
            if (!processes.isActive())
                processes.open();
        });
        work.open();
        QVERIFY(processes.isActive());
        QVERIFY(processes.recordCount() > 0);
        ClientDataset refused(cn.get(), QStringLiteral("pBm"));
        refused.setHandler(Event::BeforeOpen, [](ClientDataset &) { throw DatasetAbort(); });
        QVERIFY_THROWS_EXCEPTION(DatasetAbort, refused.open());
        QVERIFY(!refused.isActive());
        ClientDataset unknown(cn.get(), QStringLiteral("pNope"));
        // An unknown provider fails on the server side, and the dataset stays closed.
        QVERIFY_THROWS_EXCEPTION(RemoteError, unknown.open());
        QVERIFY(!unknown.isActive());
    }
};
LUMO_TEST(TestDatasetEvents)
#include "tst_datasetevents.moc"
