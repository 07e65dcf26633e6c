/*
 * Exercises GridSort's column lookup, column adding and title-click sorting on a DatasetGrid whose
 * model shows two of the four fields a ClientDataset reads from YG. One server fixture and one
 * connection serve the whole test case. They are made in initTestCase and dropped in reverse order
 * in cleanupTestCase, connection first.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "datasettablemodel.h"
#include "gridsort.h"
#include "serverfixture.h"
#include "testrunner.h"

#include <QHeaderView>
#include <QTest>

using namespace Qt::StringLiterals;

// Finding and adding grid columns by field, and sorting by title clicks, over the demo employees.
class TestGridRoutines : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;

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

    void columns()
    {
        ClientDataset yg(cn.get(), u"pYg"_s);
        yg.setCommandText(u"select ID, BH, XM, JBGZ from YG"_s);
        yg.open();
        DatasetGrid grid;
        auto *model = new DatasetTableModel(&yg, &grid);
        // Only BH and XM become columns, 0 and 1. JBGZ is in the dataset but not yet in the grid,
        // so FindColumn gives -1 for it until AddColumn puts it at index 2.
        model->setColumnFields({u"BH"_s, u"XM"_s});
        grid.setDatasetModel(model);
        QCOMPARE(GridSort::FindColumn(grid, u" xm "_s), 1);
        QCOMPARE(GridSort::FindColumn(grid, QString()), -1);
        QCOMPARE(GridSort::FindColumn(grid, u"JBGZ"_s), -1);
        QCOMPARE(GridSort::AddColumn(grid, u"jbgz"_s, u"基本工资"_s, 90, true), 2);
        QCOMPARE(GridSort::FindColumn(grid, u"JBGZ"_s), 2);
        QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), u"基本工资"_s);
        QCOMPARE(grid.columnWidth(2), 90);
        QVERIFY(!(model->flags(model->index(0, 2)) & Qt::ItemIsEditable));
        // A field the query does not return is refused with -1 and adds no column, so the count
        // stays at 3.
        QCOMPARE(GridSort::AddColumn(grid, u"NOPE"_s, u"无"_s, 50, false), -1);
        QCOMPARE(model->columnCount(), 3);

        // title clicks alternate ascending and descending; the marker follows
        GridSort::ToggleSort(grid, u"XM"_s);
        QCOMPARE(grid.horizontalHeader()->sortIndicatorSection(), 1);
        QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        GridSort::ToggleSort(grid, u"XM"_s);
        QCOMPARE(grid.horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
        // The toggle changes the dataset's own sort keys as well as the header marker.
        QVERIFY(yg.sort().first().descending);
    }
};

LUMO_TEST(TestGridRoutines)
#include "tst_gridroutines.moc"
