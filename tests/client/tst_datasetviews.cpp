/*
 * Checks the client-side views a ClientDataset keeps over the rows it has read: locate and lookup
 * with their options, sorting and its order for nulls, ties, Chinese and Latin text, filtering,
 * sums, and bookmarks. Most tests use the eight groups that groupsDataset inserts into BM, and
 * their expected orders and sums are written out as ID lists. The other tests use the employees,
 * or a 5000-row cross join read in packets, to show that locating, sorting and filtering reach
 * rows that were not yet fetched. init gives each test its own ServerFixture and connection.
 */
#include "clientdataset.h"
#include "dataseterror.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QTest>

namespace {
const QString OBrien = QStringLiteral("Sean O'Brien");

// Groups whose names mix Chinese and Latin letters of both cases (and one has none) and whose amounts hold ties
// and nulls.
struct Group {
    int id;
    QString name;
    QVariant amount;
};
// The amounts sum to 100 (30 + 10 + 10 + 30 + 20 + 0). 102 and 105 hold null amounts, and 108 has
// a null name with a zero amount, so a zero is never mistaken for a null.
const QVector<Group> groups = {
    {101, QStringLiteral("张三组"), 30.0}, {102, QStringLiteral("阿明组"), QVariant()}, {103, QStringLiteral("北京组"), 10.0},
    {104, QStringLiteral("beta"), 10.0},  {105, QStringLiteral("Alpha"), QVariant()}, {106, QStringLiteral("赵六组"), 30.0},
    {107, QStringLiteral("alpha"), 20.0}, {108, QString(), 0.0},
};

// Column 0 is ID in the groupsDataset query. recordCount covers only the rows that pass the
// filter, so the list shows the current view.
QList<int> ids(const ClientDataset &ds)
{
    QList<int> list;
    for (int row = 0; row < ds.recordCount(); ++row)
        list << ds.valueAt(row, 0).toInt();
    return list;
}

// Turns text such as "JE desc;MC desc" into {JE, descending} and {MC, descending}. A missing
// second word means ascending, and an empty text gives no keys.
QList<ClientDataset::SortKey> sortKeys(const QString &text)
{
    QList<ClientDataset::SortKey> keys;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList words = part.split(QLatin1Char(' '));
        keys.append({words.at(0), words.value(1) == QLatin1String("desc")});
    }
    return keys;
}
}

class TestDatasetViews : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;

    // Inserts the groups into BM, a null name going in as SQL null, then opens a dataset on IDs
    // above 100 only. A sort given here is set before open. With insertGroups false nothing is
    // inserted, so a second dataset can read rows an earlier call added.
    std::unique_ptr<ClientDataset> groupsDataset(bool insertGroups = true, const QList<ClientDataset::SortKey> &sortFirst = {})
    {
        for (const Group &g : insertGroups ? groups : QVector<Group>()) {
            server->execute(QStringLiteral("insert into BM (ID, MC, ParentCode, JE) values (%1, %2, 1, %3)")
                                .arg(SqlText::literal(g.id), g.name.isNull() ? SqlText::literal(QVariant()) : SqlText::quoted(g.name),
                                     SqlText::literal(g.amount)));
        }
        auto ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pBm"));
        ds->setCommandText(QStringLiteral("select ID, MC, JE from BM where ID > 100 order by ID"));
        ds->setSort(sortFirst);
        ds->open();
        return ds;
    }

    std::unique_ptr<ClientDataset> employees()
    {
        auto ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pYg"));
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

    void locate_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("found");
        using O = ClientDataset;
        QTest::newRow("exact") << "XM" << QVariantList{OBrien} << 0 << true;
        QTest::newRow("case differs") << "XM" << QVariantList{"sean o'brien"} << 0 << false;
        QTest::newRow("case ignored") << "XM" << QVariantList{"sean o'brien"} << int(O::CaseInsensitive) << true;
        // Without options the match is exact and case-sensitive.
        QTest::newRow("part of a name") << "XM" << QVariantList{"Sean O"} << 0 << false;
        QTest::newRow("partial") << "XM" << QVariantList{"Sean O"} << int(O::PartialKey) << true;
        QTest::newRow("partial, case differs") << "XM" << QVariantList{"sean o"} << int(O::PartialKey) << false;
        QTest::newRow("partial, case ignored") << "XM" << QVariantList{"sean o"} << int(O::PartialKey | O::CaseInsensitive) << true;
        // PartialKey matches from the start of the value only, so the last part of the name alone
        // is not found.
        QTest::newRow("partial is a prefix") << "XM" << QVariantList{"O'Brien"} << int(O::PartialKey) << false;
        QTest::newRow("two fields") << "XM;XB" << QVariantList{OBrien, "男"} << 0 << true;
        QTest::newRow("two fields, one differs") << "XM;XB" << QVariantList{OBrien, "女"} << 0 << false;
        QTest::newRow("field names in any case") << "xm; xb" << QVariantList{OBrien, "男"} << 0 << true;
        // The value "49" given as text is compared with the integer ID.
        QTest::newRow("number given as text") << "ID;XM" << QVariantList{"49", OBrien} << 0 << true;
        // A null value matches a null field: V1 is expected to be null for this record, while XB
        // is not.
        QTest::newRow("null matches null") << "XM;V1" << QVariantList{OBrien, QVariant()} << 0 << true;
        QTest::newRow("null against a value") << "XM;XB" << QVariantList{OBrien, QVariant()} << 0 << false;
    }
    void locate()
    {
        QFETCH(QString, fields);
        QFETCH(QVariantList, values);
        QFETCH(int, options);
        QFETCH(bool, found);
        auto ds = employees();
        // The cursor starts on record 5 so that a failed locate can be seen to leave it there.
        ds->setRecNo(5);
        const QVariant before = ds->value(QStringLiteral("ID"));
        int scrolls = 0;
        // AfterScroll counts cursor moves: one for a successful locate and none for a failed one.
        ds->setHandler(ClientDataset::Event::AfterScroll, [&](ClientDataset &) { ++scrolls; });
        QCOMPARE(ds->locate(fields, values, ClientDataset::LocateOptions(options)), found);
        QCOMPARE(scrolls, found ? 1 : 0);
        if (found)
            QCOMPARE(ds->value(QStringLiteral("XM")), QVariant(OBrien));
        else
            QCOMPARE(ds->value(QStringLiteral("ID")), before);
        // lookup returns the other field's value for the match, or a null QVariant when nothing
        // matches.
        QCOMPARE(ds->lookup(QStringLiteral("XM"), {OBrien}, QStringLiteral("XB")), QVariant(QStringLiteral("男")));
        QVERIFY(ds->lookup(QStringLiteral("XM"), {QStringLiteral("nobody")}, QStringLiteral("XB")).isNull());
        // Fewer values than fields, or an unknown field name, raise DatasetError.
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->locate(QStringLiteral("XM;XB"), {OBrien}));
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->locate(QStringLiteral("NOPE"), {1}));
    }

    void locateFetchesUntilFound()
    {
        // The first dataset reads everything to learn the values of the last row, and a second,
        // freshly opened dataset must then find them by fetching.
        ClientDataset all(cn.get(), QStringLiteral("pTmp"));
        const QString sql = QStringLiteral("select top 5000 a.ID as A, b.ID as B, c.ID as C from YG a, YG b, BM c");
        all.setCommandText(sql);
        all.open();
        all.last();
        const QVariantList wanted{all.value(QStringLiteral("A")), all.value(QStringLiteral("B")), all.value(QStringLiteral("C"))};
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setCommandText(sql);
        ds.open();
        // lookup finds the last row but leaves the cursor on record 1. locate moves it to record
        // 5000, which can only be reached once every packet has been fetched.
        QCOMPARE(ds.lookup(QStringLiteral("A;B;C"), wanted, QStringLiteral("C")), wanted.at(2));
        QCOMPARE(ds.recNo(), 1);
        QVERIFY(ds.locate(QStringLiteral("A;B;C"), wanted));
        QCOMPARE(ds.recNo(), 5000);
        QVERIFY(!ds.canFetchMore());
    }

    // Expected orders as ID lists: nulls first, ties in their arrival order, Chinese in pinyin before Latin letters,
    // letters without regard to case.
    void sort_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("as read") << "" << QList<int>{101, 102, 103, 104, 105, 106, 107, 108};
        // Nulls come first, then 0 (108), 10 (103 and 104 in the order read), 20 (107) and 30 (101
        // and 106). Descending reverses the values but keeps ties in the order read, and puts
        // nulls last.
        QTest::newRow("amount") << "JE" << QList<int>{102, 105, 108, 103, 104, 107, 101, 106};
        QTest::newRow("amount descending") << "JE desc" << QList<int>{101, 106, 107, 103, 104, 108, 102, 105};
        QTest::newRow("name") << "MC" << QList<int>{108, 102, 103, 101, 106, 105, 107, 104};
        QTest::newRow("name descending") << "MC desc" << QList<int>{104, 105, 107, 106, 101, 103, 102, 108};
        // Within each amount the names are descending, so Latin sorts ahead of Chinese: at 10 that
        // gives 104 before 103, and among the nulls 105 before 102.
        QTest::newRow("amount then name, both descending") << "JE desc;MC desc" << QList<int>{106, 101, 107, 104, 103, 108, 105, 102};
        QTest::newRow("key descending") << "ID desc" << QList<int>{108, 107, 106, 105, 104, 103, 102, 101};
    }
    void sort()
    {
        QFETCH(QString, keys);
        QFETCH(QList<int>, order);
        auto ds = groupsDataset();
        // The cursor is on ID 103 before sorting. It must stay on that record, and recNo follows
        // the record's new place: in amount order 103 is fourth, so recNo is 4.
        ds->setRecNo(3);
        const DatasetBookmark mark = ds->bookmark();
        ds->setSort(sortKeys(keys));
        QCOMPARE(ids(*ds), order);
        // the cursor stays on its record
        QCOMPARE(ds->value(QStringLiteral("ID")), QVariant(103));
        QCOMPARE(ds->recNo(), int(order.indexOf(103)) + 1);
        ds->first();
        // A bookmark taken before the sort still finds 103 after it.
        QVERIFY(ds->gotoBookmark(mark));
        QCOMPARE(ds->value(QStringLiteral("ID")), QVariant(103));
        // clearSort brings back the order in which the rows were read.
        ds->clearSort();
        QCOMPARE(ids(*ds), (QList<int>{101, 102, 103, 104, 105, 106, 107, 108}));
    }

    void sortChosenBeforeOpen()
    {
        // The lower-case field name is accepted, and the sort is in place as soon as open
        // finishes, with the cursor on the first record.
        auto ds = groupsDataset(true, {{QStringLiteral("je"), true}});
        QCOMPARE(ids(*ds), (QList<int>{101, 106, 107, 103, 104, 108, 102, 105}));
        QCOMPARE(ds->recNo(), 1);
        ClientDataset wrong(cn.get(), QStringLiteral("pBm"));
        // An unknown sort field set before open makes open throw and leaves the dataset inactive.
        wrong.setSort({{QStringLiteral("NOPE"), false}});
        QVERIFY_THROWS_EXCEPTION(DatasetError, wrong.open());
        QVERIFY(!wrong.isActive());
    }

    void sortFetchesEverything()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setCommandText(QStringLiteral("select top 5000 a.ID as A, b.ID as B, c.ID as C from YG a, YG b, BM c"));
        ds.open();
        // Sorting has to fetch all 5000 rows first. The loop checks that C is descending and that
        // A is ascending among rows with equal C.
        ds.setSort({{QStringLiteral("C"), true}, {QStringLiteral("A"), false}});
        QCOMPARE(ds.recordCount(), 5000);
        for (int row = 1; row < ds.recordCount(); ++row) {
            const int c0 = ds.valueAt(row - 1, 2).toInt(), c1 = ds.valueAt(row, 2).toInt();
            QVERIFY(c0 >= c1);
            if (c0 == c1)
                QVERIFY(ds.valueAt(row - 1, 0).toInt() <= ds.valueAt(row, 0).toInt());
        }
        // An unknown field throws on an already active dataset too.
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds.setSort({{QStringLiteral("NOPE"), false}}));
    }

    void filterAndSums_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<int>>("visible");
        QTest::addColumn<double>("total");
        QTest::newRow("off") << "" << QList<int>{101, 102, 103, 104, 105, 106, 107, 108} << 100.0;
        // The filter text is an operator followed by a number: mid(2) drops the >= and leaves 20.
        // The text "null" picks the records with no amount.
        QTest::newRow("at least 20") << ">=20" << QList<int>{101, 106, 107} << 80.0;
        QTest::newRow("none pass") << ">=31" << QList<int>{} << 0.0;
        QTest::newRow("no amount") << "null" << QList<int>{102, 105} << 0.0;
    }
    void filterAndSums()
    {
        QFETCH(QString, filter);
        QFETCH(QList<int>, visible);
        QFETCH(double, total);
        auto ds = groupsDataset();
        QCOMPARE(ds->sum(QStringLiteral("JE")), 100.0);
        if (!filter.isEmpty()) {
            ds->setFilter([filter](const DatasetRecord &r) {
                if (filter == QLatin1String("null"))
                    return r.isNull(QStringLiteral("JE"));
                // A null amount fails the >= test instead of counting as zero.
                return !r.isNull(QStringLiteral("JE")) && r.asFloat(QStringLiteral("je")) >= filter.mid(2).toDouble();
            });
            ds->setFiltered(true);
        }
        QCOMPARE(ids(*ds), visible);
        QCOMPARE(ds->sum(QStringLiteral("JE")), total);
        // An empty view reports isEmpty and recNo 0; otherwise the cursor is on the first visible
        // record.
        QCOMPARE(ds->isEmpty(), visible.isEmpty());
        QCOMPARE(ds->recNo(), visible.isEmpty() ? 0 : 1);
        ds->setFiltered(false);
        QCOMPARE(ds->recordCount(), groups.size());
        QCOMPARE(ds->sum(QStringLiteral("JE")), 100.0);
    }

    // Sums follow posted values, deletions and the filter; a record that stops passing the filter leaves the view.
    void sumsFollowChanges()
    {
        auto ds = groupsDataset();
        // 101, 106 and 107 pass, giving 30 + 30 + 20 = 80.
        ds->setFilter([](const DatasetRecord &r) { return r.asFloat(QStringLiteral("JE")) >= 20; });
        ds->setFiltered(true);
        QCOMPARE(ds->sum(QStringLiteral("JE")), 80.0);
        QVERIFY(ds->locate(QStringLiteral("ID"), {107}));
        ds->edit();
        ds->setValue(QStringLiteral("JE"), 25.5);
        // the edit buffer is not part of the sum until posted
        QCOMPARE(ds->sum(QStringLiteral("JE")), 80.0);
        ds->post();
        // 107 goes from 20 to 25.5, giving 30 + 30 + 25.5 = 85.5.
        QCOMPARE(ds->sum(QStringLiteral("JE")), 85.5);
        QVERIFY(ds->locate(QStringLiteral("ID"), {101}));
        ds->edit();
        // Once posted, 101 at 5 fails the filter and leaves the view. 106 and 107 remain (30 +
        // 25.5 = 55.5), and the cursor is on 106, which the delete below removes.
        ds->setValue(QStringLiteral("JE"), 5);
        ds->post();
        QCOMPARE(ids(*ds), (QList<int>{106, 107}));
        QCOMPARE(ds->sum(QStringLiteral("JE")), 55.5);
        ds->deleteRecord();
        QCOMPARE(ds->sum(QStringLiteral("JE")), 25.5);
        ds->setFiltered(false);
        QCOMPARE(ids(*ds), (QList<int>{101, 102, 103, 104, 105, 107, 108}));
        // Unfiltered, the posted 5 and 25.5 show and 106 is gone, while the nulls and the zero add
        // nothing.
        QCOMPARE(ds->sum(QStringLiteral("JE")), 5 + 10 + 10 + 25.5);
        // cancelUpdates undoes the posted edits and the deletion, so the sum is back to 100.
        ds->cancelUpdates();
        QCOMPARE(ds->sum(QStringLiteral("JE")), 100.0);
        QVERIFY_THROWS_EXCEPTION(DatasetError, ds->sum(QStringLiteral("NOPE")));
    }

    void filterAppliesToArrivingPackets()
    {
        ClientDataset ds(cn.get(), QStringLiteral("pTmp"));
        ds.setCommandText(QStringLiteral("select top 5000 a.ID as A, b.ID as B, c.ID as C from YG a, YG b, BM c"));
        // The filter is switched on before open, so each packet is filtered as it arrives, and
        // walking to eof fetches all of them.
        ds.setFilter([](const DatasetRecord &r) { return r.asInteger(QStringLiteral("C")) == 2; });
        ds.setFiltered(true);
        ds.open();
        int total = 0;
        for (ds.first(); !ds.eof(); ds.next()) {
            QCOMPARE(ds.value(QStringLiteral("C")), QVariant(2));
            ++total;
        }
        QVERIFY(total > 0);
        QVERIFY(!ds.canFetchMore());
        // Unfiltered, all 5000 rows are there, and the number with C == 2 must equal the count
        // from the filtered walk.
        ds.setFiltered(false);
        QCOMPARE(ds.recordCount(), 5000);
        int twos = 0;
        for (int row = 0; row < ds.recordCount(); ++row)
            twos += ds.valueAt(row, 2).toInt() == 2;
        QCOMPARE(total, twos);
    }

    void bookmarks()
    {
        auto ds = groupsDataset();
        // A default-constructed bookmark is not valid for this dataset.
        QVERIFY(!ds->bookmarkValid(DatasetBookmark()));
        // recNo is one-based, so record 4 is row 3 for bookmarkAt.
        ds->setRecNo(4);
        const DatasetBookmark mark = ds->bookmark();
        QCOMPARE(mark, ds->bookmarkAt(3));
        QVERIFY(!(mark == ds->bookmarkAt(2)));
        ds->last();
        QVERIFY(ds->gotoBookmark(mark));
        QCOMPARE(ds->value(QStringLiteral("ID")), QVariant(104));
        // A bookmark on a record the filter hides is invalid until the filter is switched off.
        ds->setFilter([](const DatasetRecord &r) { return r.asInteger(QStringLiteral("ID")) != 104; });
        ds->setFiltered(true);
        QVERIFY(!ds->bookmarkValid(mark));
        QVERIFY(!ds->gotoBookmark(mark));
        ds->setFiltered(false);
        QVERIFY(ds->gotoBookmark(mark));
        // other reads the same rows, yet a bookmark taken from ds is not valid on it.
        auto other = groupsDataset(false);
        QVERIFY(!other->bookmarkValid(mark));
        // Deleting the marked record makes the bookmark invalid, and cancelUpdates restores the
        // record and the bookmark with it.
        ds->deleteRecord();
        QVERIFY(!ds->bookmarkValid(mark));
        ds->cancelUpdates();
        QVERIFY(ds->gotoBookmark(mark));
        // Reopening reads the rows again, and a bookmark taken before is no longer valid.
        ds->close();
        ds->open();
        QVERIFY(!ds->bookmarkValid(mark));
    }
};
LUMO_TEST(TestDatasetViews)
#include "tst_datasetviews.moc"
