/*
 * Checks DatasetTableModel against a ClientDataset served by its own ServerFixture in each test.
 * It shows that the model reports what the dataset holds through edits, sorts, filters, refreshes
 * and reopening, that it fetches rows a packet at a time, that it stays silent while the dataset's
 * controls are disabled, that setData goes through the dataset's edit and post and refuses text a
 * field cannot take, and that columns, headers, flags and the sort indicator come from the
 * dataset's fields and sort. Several tests run under QAbstractItemModelTester in fatal mode, so
 * any inconsistent signal sequence stops the test at once.
 */
#include "clientdataset.h"
#include "datasetgrid.h"
#include "datasettablemodel.h"
#include "fieldformatter.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {
// The value contains an apostrophe, so edits and the direct server update carry a quote character
// through to the server.
const QString OBrien = QStringLiteral("Sean O'Brien");

// The model must say what the dataset holds, row by row and column by column, after whatever was done to it.
void compareWithDataset(const DatasetTableModel &model, const ClientDataset &ds)
{
    QCOMPARE(model.rowCount(), ds.recordCount());
    int visible = 0;
    for (const Field *f : ds.fields())
        visible += f->isVisible() ? 1 : 0;
    QCOMPARE(model.columnCount(), visible);
    const int rows = model.rowCount();
    // Samples the first, middle and last rows instead of every row. With one row all three are 0,
    // and on an empty model rows - 1 is -1, which is skipped.
    for (int row : {0, rows / 2, rows - 1}) {
        if (row < 0)
            continue;
        for (int column = 0; column < model.columnCount(); ++column) {
            // Model columns are matched to dataset fields by name, because hidden fields leave
            // gaps between field indexes and column numbers.
            const int field = ds.fieldIndex(model.fieldNameAt(column));
            QCOMPARE(model.data(model.index(row, column)).toString(), ds.displayTextAt(row, field));
        }
    }
}

// Collects the horizontal header texts in column order, so labels and the choice of columns can be
// checked together.
QStringList headerLabels(const DatasetTableModel &model)
{
    QStringList labels;
    for (int c = 0; c < model.columnCount(); ++c)
        labels << model.headerData(c, Qt::Horizontal).toString();
    return labels;
}
}

class TestDatasetTableModel : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;
    Field::TextHandler previousFormatter;

    // Each call opens a separate dataset on the shared connection, so a test can hold several
    // independent cursors over the same table.
    std::unique_ptr<ClientDataset> employees()
    {
        auto ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pYg"));
        ds->open();
        return ds;
    }

    // 4500 employees: the demo's 60 crossed with themselves (3600) and with their first 14 (840)
    void makeLargeTable()
    {
        // New IDs are A.ID * 100 + B.ID, plus 10000 in the second batch: 101 to 6060 first, then
        // 10101 to 16014. The A.ID <= 60 and B.ID limits keep the second insert from reading rows
        // the first one added.
        const QString insert = QStringLiteral(
            "insert into YG (ID, BH, XM, BMID, JBGZ) select %1 + A.ID * 100 + B.ID, 'N' & (%1 + A.ID * 100 + B.ID), "
            "B.XM, A.BMID, A.JBGZ from YG A, YG B where A.ID <= 60 and B.ID <= %2");
        server->execute(insert.arg(0).arg(60));
        server->execute(insert.arg(10000).arg(14));
        // 60 + 3600 + 840 = 4500.
        QCOMPARE(server->scalar(QStringLiteral("select count(*) from YG")).toInt(), 4500);
    }

private Q_SLOTS:
    void initTestCase() { previousFormatter = FieldFormatter::install(); }
    void cleanupTestCase() { Field::setDefaultFormatter(previousFormatter); }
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

    // Every change a dataset can go through reaches a model that QAbstractItemModelTester watches.
    void passesTheModelTesterThroughEveryChange()
    {
        auto ds = employees();
        DatasetTableModel model(ds.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        compareWithDataset(model, *ds);
        // aBMMC is a joined column and must still be among the model's columns.
        QVERIFY(model.columnOf(QStringLiteral("aBMMC")) >= 0);

        ScriptedUiService ui;
        const QModelIndex name = model.index(2, model.columnOf(QStringLiteral("XM")));
        // setData on a browsing record puts the dataset into Edit, and the model shows the
        // buffered value. cancel must bring back the stored text.
        QVERIFY(model.setData(name, OBrien));
        QCOMPARE(ds->state(), ClientDataset::State::Edit);
        QCOMPARE(model.data(name).toString(), OBrien);
        ds->cancel();
        QCOMPARE(model.data(name).toString(), ds->displayTextAt(2, ds->fieldIndex(QStringLiteral("XM"))));
        QVERIFY(model.data(name).toString() != OBrien);

        ds->moveTo(5);
        // Inserting at row 5 increases the row count at once, and the vertical header marks the
        // new row with *. After the post the same row shows the current-record marker.
        ds->insert();
        QCOMPARE(model.rowCount(), ds->recordCount());
        QCOMPARE(model.headerData(5, Qt::Vertical).toString(), QStringLiteral("*"));
        ds->setValue(QStringLiteral("ID"), 901);
        ds->setValue(QStringLiteral("XM"), OBrien);
        ds->post();
        QCOMPARE(model.headerData(5, Qt::Vertical).toString(), QStringLiteral("▶"));
        // An appended record given up with cancel must leave the rows and cells as they were.
        ds->append();
        ds->setValue(QStringLiteral("ID"), 902);
        ds->cancel();
        compareWithDataset(model, *ds);
        ds->moveTo(10);
        ds->deleteRecord();
        compareWithDataset(model, *ds);
        // The insert and the deletion are sent to the server, and applyUpdates(0) is expected to
        // return 0.
        QCOMPARE(ds->applyUpdates(0), 0);

        ds->setSort({{QStringLiteral("XM"), true}});
        compareWithDataset(model, *ds);
        // Filtering on BMID == 2 must shrink the model to the dataset's visible records.
        ds->setFilter([](const DatasetRecord &r) { return r.asInteger(QStringLiteral("BMID")) == 2; });
        ds->setFiltered(true);
        QVERIFY(ds->recordCount() < 60);
        compareWithDataset(model, *ds);
        ds->setFiltered(false);
        // The change is made on the server, outside the dataset. refresh must bring it into both
        // the dataset and the model.
        server->execute(QStringLiteral("update YG set XM = %1 where ID = 1").arg(SqlText::quoted(OBrien)));
        ds->refresh();
        compareWithDataset(model, *ds);
        // A closed dataset has no fields, so the model reports no columns as well as no rows.
        ds->close();
        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 0);
        ds->open();
        compareWithDataset(model, *ds);
    }

    // The first packet shows at once; the rest arrives a packet at a time as the model is asked or the view
    // scrolls to the end.
    void fetchesLazily()
    {
        makeLargeTable();
        {
            // the tester fetches everything as it walks the model, announced packet by packet
            auto walked = employees();
            // The tester walks every row, so this dataset ends up with all 4500 records fetched.
            DatasetTableModel model(walked.get());
            QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
            QCOMPARE(walked->recordCount(), 4500);
            compareWithDataset(model, *walked);
        }
        auto ds = employees();
        DatasetTableModel model(ds.get());
        // A fresh model shows only the first packet of 2000 rows, and one fetchMore adds the next
        // 2000.
        QCOMPARE(model.rowCount(), 2000);
        QVERIFY(model.canFetchMore(QModelIndex()));
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 4000);
        compareWithDataset(model, *ds);

        // A separate dataset keeps the grid's fetching apart from the model above. Scrolling to
        // the bottom twice brings 4000 rows and then 4500, the last packet holding the remaining
        // 500.
        auto other = employees();
        DatasetGrid grid;
        grid.setDataset(other.get());
        grid.resize(600, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->rowCount(), 2000);
        for (int expected : {4000, 4500}) {
            grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            QCOMPARE(grid.model()->rowCount(), expected);
        }
        QVERIFY(!grid.model()->canFetchMore(QModelIndex()));
        QCOMPARE(other->recordCount(), 4500);

        // The first model, left at 4000 rows, finishes with one more fetch of 500 and then has
        // nothing left to fetch.
        model.fetchMore(QModelIndex());
        QCOMPARE(model.rowCount(), 4500);
        QVERIFY(!model.canFetchMore(QModelIndex()));
    }

    // disableControls freezes the model: nothing is announced, reading stays safe even when the fields are
    // gone, and enableControls sends one reset that brings it up to date.
    void freezesWhileControlsAreDisabled()
    {
        auto ds = employees();
        DatasetTableModel model(ds.get());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        const int rows = model.rowCount();

        // From here on the model must neither announce nor apply changes. After a delete and a
        // posted edit it still reports the old row count, and it offers no editing.
        ds->disableControls();
        ds->moveTo(3);
        ds->deleteRecord();
        ds->edit();
        ds->setValue(QStringLiteral("XM"), OBrien);
        ds->post();
        QCOMPARE(model.rowCount(), rows);
        QVERIFY(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable) == false);
        // After close, reading the old last row gives empty values in every column, and there is
        // nothing left to fetch.
        ds->close();
        // the columns stand for fields the closed dataset no longer has
        for (int column = 0; column < model.columnCount(); ++column)
            QCOMPARE(model.data(model.index(rows - 1, column)), QVariant());
        QVERIFY(!model.canFetchMore(QModelIndex()));
        // applyUpdates was never called, so reopening reads the rows again. Deleting row 3 once
        // more is expected to leave one record fewer than at the start.
        ds->open();
        ds->moveTo(3);
        ds->deleteRecord();
        QCOMPARE(removed.count(), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(resets.count(), 0);
        // enableControls sends exactly one modelReset, and after it the model matches the dataset.
        ds->enableControls();
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), rows - 1);
        compareWithDataset(model, *ds);
    }

    // An edit through the model goes through the dataset's editing, is posted when the cursor leaves the
    // record, and reaches the server on apply.
    void editsThroughTheDataset_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("typed");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("text with a quote") << "XM" << QVariant(OBrien) << "select XM from YG where ID = %1";
        // Grouped text with a comma must be read as 12345.5, and the plain double is stored as
        // given.
        QTest::newRow("number as grouped text") << "JBGZ" << QVariant(QStringLiteral("12,345.5")) << "select JBGZ from YG where ID = %1";
        QTest::newRow("number as a value") << "JBGZ" << QVariant(777.25) << "select JBGZ from YG where ID = %1";
        QTest::newRow("date as text") << "CSRQ" << QVariant(QStringLiteral("1990-02-28")) << "select CSRQ from YG where ID = %1";
    }
    void editsThroughTheDataset()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, typed);
        QFETCH(QString, readBack);
        auto ds = employees();
        DatasetTableModel model(ds.get());
        const int column = model.columnOf(field);
        // The ID of row 4 is read before editing so the server can be asked about that record
        // afterwards.
        const int id = ds->valueAt(4, ds->fieldIndex(QStringLiteral("ID"))).toInt();
        ds->moveTo(1);
        // Writing to row 4 while the cursor is on row 1 moves the cursor there and starts Edit.
        // Nothing has been posted yet, so changeCount stays 0.
        QVERIFY(model.setData(model.index(4, column), typed));
        QCOMPARE(ds->currentRow(), 4);
        QCOMPARE(ds->state(), ClientDataset::State::Edit);
        QCOMPARE(ds->changeCount(), 0);
        // leaving the row posts it
        QVERIFY(model.setData(model.index(6, model.columnOf(QStringLiteral("ZW"))), QStringLiteral("经理")));
        // Writing to row 6 moved the cursor off row 4 and so posted it. Row 6 is now in Edit and
        // is posted explicitly next.
        QCOMPARE(ds->changeCount(), 1);
        ds->post();
        QCOMPARE(ds->applyUpdates(0), 0);
        const QVariant stored = server->scalar(readBack.arg(id));
        // Each field type is compared in its own terms: a number as a double (12345.5 for the
        // grouped text), a date as a QDate, and text as text.
        if (field == QLatin1String("JBGZ"))
            QCOMPARE(stored.toDouble(), typed.typeId() == QMetaType::QString ? 12345.5 : typed.toDouble());
        else if (field == QLatin1String("CSRQ"))
            QCOMPARE(stored.toDate(), QDate(1990, 2, 28));
        else
            QCOMPARE(stored.toString(), typed.toString());
        QCOMPARE(server->scalar(QStringLiteral("select ZW from YG where ID = %1")
                                    .arg(ds->valueAt(6, ds->fieldIndex(QStringLiteral("ID"))).toInt()))
                     .toString(),
                 QStringLiteral("经理"));
    }

    // Text a field cannot take is refused with a message; the record is not even put into edit.
    void refusesTextTheFieldCannotTake_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in a number") << "JBGZ" << "基本工资" << "12a" << "“基本工资”不是有效的数字：12a";
        QTest::newRow("fraction in an integer") << "BMID" << "部门" << "1.5" << "“部门”应是整数：1.5";
        // 3000000000 is beyond a 32-bit int, and the expected message states the field's range.
        QTest::newRow("integer beyond its field") << "BMID" << "部门" << "3000000000"
                                                  << "“部门”超出范围（-2147483647至2147483647）：3000000000";
        QTest::newRow("no such day") << "CSRQ" << "出生日期" << "2024-02-30" << "“出生日期”不是有效的日期（格式 yyyy-MM-dd）：2024-02-30";
        QTest::newRow("too long") << "BH" << "编号" << "12345678901" << "“编号”最多10个字，请重新输入！";
    }
    void refusesTextTheFieldCannotTake()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        auto ds = employees();
        // The label is set on the field because each expected message quotes the field's display
        // label.
        ds->fieldByName(field).setDisplayLabel(label);
        DatasetTableModel model(ds.get());
        ScriptedUiService ui;
        // The message is handed to the scripted UI before setData, which must return false.
        // Afterwards the pending list is expected to be empty, and the first message carries the
        // title checked below.
        ui.expectMessage(message);
        const QModelIndex index = model.index(3, model.columnOf(field));
        const QString before = model.data(index).toString();
        QVERIFY(!model.setData(index, typed));
        QVERIFY(ui.pending().isEmpty());
        QCOMPARE(ui.messages().first().title, QStringLiteral("录入错误"));
        // Refused text leaves the cell as it was, the dataset in Browse, and no change counted.
        QCOMPARE(model.data(index).toString(), before);
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
        QCOMPARE(ds->changeCount(), 0);
    }

    // Joined and computed columns, read-only fields and read-only datasets offer no editing.
    void readOnlyColumnsAreNotEditable()
    {
        auto ds = employees();
        DatasetTableModel model(ds.get());
        // aBMMC is joined and XM is a plain field, so only XM starts out editable.
        const QModelIndex joined = model.index(0, model.columnOf(QStringLiteral("aBMMC")));
        const QModelIndex name = model.index(0, model.columnOf(QStringLiteral("XM")));
        QVERIFY(!model.flags(joined).testFlag(Qt::ItemIsEditable));
        QVERIFY(model.flags(name).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.setData(joined, QStringLiteral("x")));
        // A read-only field, and then a read-only dataset, each remove the editable flag. A
        // refused setData leaves the dataset in Browse.
        ds->fieldByName(QStringLiteral("XM")).setReadOnly(true);
        QVERIFY(!model.flags(name).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.setData(name, OBrien));
        ds->fieldByName(QStringLiteral("XM")).setReadOnly(false);
        ds->setReadOnly(true);
        QVERIFY(!model.flags(name).testFlag(Qt::ItemIsEditable));
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
    }

    // A boolean column reads 是/否 (LZ: left the company), and edits as a check state of the value.
    void booleanColumnsReadAsAClerkSaysIt()
    {
        // Records 1 and 2 are set to True and False on the server before the dataset is opened.
        server->execute(QStringLiteral("update YG set LZ = True where ID = 1"));
        server->execute(QStringLiteral("update YG set LZ = False where ID = 2"));
        auto ds = employees();
        DatasetTableModel model(ds.get());
        const int column = model.columnOf(QStringLiteral("LZ"));
        QVERIFY(column >= 0);
        QVERIFY(ds->locate(QStringLiteral("ID"), {1}));
        // recNo is one-based, so recNo() - 1 is the model row of the located record.
        const int left = ds->recNo() - 1;
        QVERIFY(ds->locate(QStringLiteral("ID"), {2}));
        const int staying = ds->recNo() - 1;
        QCOMPARE(model.data(model.index(left, column), Qt::DisplayRole).toString(), QStringLiteral("是"));
        QCOMPARE(model.data(model.index(staying, column), Qt::DisplayRole).toString(), QStringLiteral("否"));
        // The edit role gives the boolean itself, for a check state, while the display role gives
        // text.
        QCOMPARE(model.data(model.index(left, column), Qt::EditRole), QVariant(true));
    }

    // Columns: visible fields with their labels, or the fields named, in that order.
    void columnsAreTheVisibleFields()
    {
        auto ds = employees();
        DatasetTableModel model(ds.get());
        // A display label set after the model was built is picked up by headerData at once.
        ds->fieldByName(QStringLiteral("XM")).setDisplayLabel(QStringLiteral("姓名"));
        QCOMPARE(model.headerData(model.columnOf(QStringLiteral("XM")), Qt::Horizontal).toString(), QStringLiteral("姓名"));
        // Named columns follow the list's order. Names match fields regardless of case (bh gives
        // BH), and an unknown name is dropped, which leaves three columns. BH has no label of its
        // own, so its header is the field name.
        model.setColumnFields({QStringLiteral("XM"), QStringLiteral("bh"), QStringLiteral("NOSUCH"), QStringLiteral("JBGZ")});
        QCOMPARE(headerLabels(model), QStringList({QStringLiteral("姓名"), QStringLiteral("BH"), QStringLiteral("JBGZ")}));
        // Once refreshColumns runs, hiding BH removes it from the named columns too, leaving XM
        // and JBGZ. JBGZ, now at column 1, is right-aligned.
        ds->fieldByName(QStringLiteral("BH")).setVisible(false);
        model.refreshColumns();
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
        // With #,0.00 the display role groups digits (1,234.50), while the edit role gives the
        // plain 1234.50, which can be typed back.
        ds->fieldByName(QStringLiteral("JBGZ")).setDisplayFormat(QStringLiteral("#,0.00"));
        ds->edit();
        ds->setValue(QStringLiteral("JBGZ"), 1234.5);
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("1,234.50"));
        QCOMPARE(model.data(model.index(0, 1), Qt::EditRole).toString(), QStringLiteral("1234.50"));
    }

    // The sort marker is the dataset's sort, however it was set.
    void sortMarkerFollowsTheDataset()
    {
        auto ds = employees();
        DatasetGrid grid;
        grid.setDataset(ds.get());
        DatasetTableModel &model = *grid.datasetModel();
        const int name = model.columnOf(QStringLiteral("XM"));
        const QHeaderView *header = grid.horizontalHeader();
        QCOMPARE(model.sortColumn(), -1);
        // With two sort keys, the model and the header show the first key, XM, and its direction.
        ds->setSort({{QStringLiteral("XM"), true}, {QStringLiteral("BH"), false}});
        QCOMPARE(model.sortColumn(), name);
        QCOMPARE(model.sortOrder(), Qt::DescendingOrder);
        QCOMPARE(header->sortIndicatorSection(), name);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Sorting through the model replaces the dataset's whole sort with that single key, and
        // the header follows.
        model.sort(model.columnOf(QStringLiteral("BH")), Qt::AscendingOrder);
        QCOMPARE(ds->sort().size(), 1);
        QCOMPARE(ds->sort().first().field, QStringLiteral("BH"));
        QCOMPARE(header->sortIndicatorSection(), model.columnOf(QStringLiteral("BH")));
        // clearSort leaves no sort column, shown as -1 on both the model and the header.
        ds->clearSort();
        QCOMPARE(model.sortColumn(), -1);
        QCOMPARE(header->sortIndicatorSection(), -1);
    }

    // A title click is the window's to act on: the grid sorts by itself only when told to.
    void titleClicks()
    {
        auto ds = employees();
        DatasetGrid grid;
        grid.setDataset(ds.get());
        grid.resize(900, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy titles(&grid, &DatasetGrid::titleClicked);
        QHeaderView *header = grid.horizontalHeader();
        const int column = grid.datasetModel()->columnOf(QStringLiteral("BH"));
        // The centre of the BH title, in the header viewport's coordinates.
        const QPoint title(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
        // By default a click only emits titleClicked with the field name. The dataset stays
        // unsorted and no indicator is shown.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(titles.count(), 1);
        QCOMPARE(titles.first().first().toString(), QStringLiteral("BH"));
        QVERIFY(ds->sort().isEmpty());
        QCOMPARE(header->sortIndicatorSection(), -1);

        // Once the grid sorts on title clicks, the first click sorts ascending and a second click
        // on the same title turns it descending. titleClicked is still emitted for all three
        // clicks.
        grid.setSortsOnTitleClick(true);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QCOMPARE(ds->sort().size(), 1);
        QVERIFY(!ds->sort().first().descending);
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
        QVERIFY(ds->sort().first().descending);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        QCOMPARE(titles.count(), 3);
    }
};

LUMO_TEST(TestDatasetTableModel)
#include "tst_datasettablemodel.moc"
