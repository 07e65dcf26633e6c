/*
 * Drives a DatasetGrid, shown over an open ClientDataset of pYg served by its own ServerFixture,
 * with clicks, keys and signal spies. It checks that the grid's current row and the dataset's
 * cursor follow each other, that cell editing goes through the dataset's edit, post and cancel,
 * and that row heights, row titles and the footer of sums keep their sizes and places. init builds
 * the server, connection, dataset and grid in that order, and cleanup takes them down in reverse.
 * Cells are addressed by row and field name through cellCentre, which uses the grid's
 * DatasetTableModel column mapping.
 */
#include "clientdataset.h"
#include "datasetabort.h"
#include "datasetgrid.h"
#include "datasetgridfooter.h"
#include "datasettablemodel.h"
#include "fieldformatter.h"
#include "scripteduiservice.h"
#include "serverfixture.h"
#include "testrunner.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

// The grid offscreen over the demo employees: the current row both ways, keys, the footer of sums.
class TestDatasetGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    std::unique_ptr<RemoteConnection> cn;
    std::unique_ptr<ClientDataset> ds;
    std::unique_ptr<DatasetGrid> grid;
    // Formatter that was in place before FieldFormatter::install; cleanupTestCase puts it back so
    // later test classes run with the default they had.
    Field::TextHandler previousFormatter;

    QPoint cellCentre(int row, const QString &field) const
    {
        // Columns are looked up by field name through the dataset model, because model columns
        // follow the visible fields and not the dataset's field indexes.
        const int column = grid->datasetModel()->columnOf(field);
        // The centre is in viewport coordinates, which is what the mouse clicks sent to
        // grid->viewport() expect.
        return grid->visualRect(grid->model()->index(row, column)).center();
    }

private Q_SLOTS:
    // Installed once for the whole class; the handler it replaces is kept so that it can be
    // restored at the end.
    void initTestCase() { previousFormatter = FieldFormatter::install(); }
    void cleanupTestCase() { Field::setDefaultFormatter(previousFormatter); }
    void init()
    {
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        cn = server->connect();
        // The dataset is given the raw connection pointer, and the grid below is given the raw
        // dataset pointer.
        ds = std::make_unique<ClientDataset>(cn.get(), QStringLiteral("pYg"));
        ds->open();
        grid = std::make_unique<DatasetGrid>();
        grid->setObjectName(QStringLiteral("DBGrid1"));
        grid->setDataset(ds.get());
        grid->resize(800, 400);
        // visualRect and mouse clicks need a laid-out window, so init waits until the grid is
        // exposed before any test uses cell positions.
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    }
    void cleanup()
    {
        // Teardown runs in the reverse order of init: the grid was given ds.get() and the dataset
        // was given cn.get(), so each is released before the object it was given.
        grid.reset();
        ds.reset();
        cn.reset();
        server.reset();
    }

    // The dataset moves the grid and the grid moves the dataset, each move once.
    void currentRowBothWays()
    {
        // currentChanged is counted to show that each move is announced once. A programmatic move,
        // a click and a key press each add exactly one, with no second signal echoed back from the
        // grid.
        QSignalSpy moves(ds.get(), &ClientDataset::currentChanged);
        ds->moveTo(7);
        QCOMPARE(grid->currentIndex().row(), 7);
        QVERIFY(grid->selectionModel()->isRowSelected(7, QModelIndex()));
        QCOMPARE(moves.count(), 1);

        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(3, QStringLiteral("XM")));
        QCOMPARE(ds->currentRow(), 3);
        QCOMPARE(moves.count(), 2);
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(ds->currentRow(), 4);
        QCOMPARE(moves.count(), 3);

        ds->last();
        QCOMPARE(grid->currentIndex().row(), ds->recordCount() - 1);
        // rows coming and going under the cursor
        ds->moveTo(10);
        // The grid must follow whatever row the dataset settles on after the delete, and keep that
        // row selected.
        ds->deleteRecord();
        QCOMPARE(grid->currentIndex().row(), ds->currentRow());
        QVERIFY(grid->selectionModel()->isRowSelected(ds->currentRow(), QModelIndex()));
        // insert puts the new record at the cursor's row, 10, and append puts it after the last
        // row. Each cancel drops the new record and puts the grid back on the dataset's row.
        ds->insert();
        QCOMPARE(grid->currentIndex().row(), 10);
        ds->cancel();
        QCOMPARE(grid->currentIndex().row(), ds->currentRow());
        ds->append();
        QCOMPARE(grid->currentIndex().row(), ds->recordCount() - 1);
        ds->cancel();
        QCOMPARE(grid->currentIndex().row(), ds->currentRow());
        // A descending sort on XM moves the records around under the cursor, and the grid has to
        // follow the current record to its new row.
        ds->setSort({{QStringLiteral("XM"), false}});
        QCOMPARE(grid->currentIndex().row(), ds->currentRow());
        // A closed dataset leaves the grid with no current index, and reopening starts on row 0.
        ds->close();
        QVERIFY(!grid->currentIndex().isValid());
        ds->open();
        QCOMPARE(grid->currentIndex().row(), 0);
    }

    // A move the dataset refuses (the record cannot be posted) keeps the grid on the dataset's row.
    void refusedMoveKeepsTheRow()
    {
        ScriptedUiService ui;
        // BeforePost throws DatasetAbort, so every attempt to leave the edited record fails.
        ds->setHandler(ClientDataset::Event::BeforePost, [](ClientDataset &) { throw DatasetAbort(); });
        ds->moveTo(2);
        ds->edit();
        ds->setValue(QStringLiteral("XM"), QStringLiteral("改名"));
        // The click on row 5 asks the dataset to move, which needs row 2 posted first. The post is
        // refused, so the dataset stays on row 2 in Edit, and the grid must go back to row 2 and
        // not stay on the clicked row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(5, QStringLiteral("BH")));
        // Queued work from the click runs before the checks, so a late selection change would show
        // up here.
        QCoreApplication::processEvents();
        QCOMPARE(ds->currentRow(), 2);
        QCOMPARE(ds->state(), ClientDataset::State::Edit);
        QCOMPARE(grid->currentIndex().row(), 2);
        QVERIFY(grid->selectionModel()->isRowSelected(2, QModelIndex()));
    }

    // Leaving an untouched new record drops it: the row clicked below it is still the record reached.
    void clickBelowAnUntouchedNewRecord()
    {
        ds->moveTo(2);
        ds->insert();
        // Inserting at row 2 pushes the rows below it down by one, so row 6 now shows what was row
        // 5. Its ID is read while the new record still sits at row 2.
        const QVariant wanted = ds->valueAt(6, ds->fieldIndex(QStringLiteral("ID")));
        // The click drops the untouched new record and the rows move back up. The cursor must end
        // on the clicked record, now at row 5, and not on whatever moves into row 6.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(6, QStringLiteral("BH")));
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("ID")), wanted);
        QCOMPARE(grid->currentIndex().row(), ds->currentRow());
    }

    // Enter or F2 opens the cell (the record goes into edit), Enter writes it, a row change posts it, Escape
    // gives the record's edit up.
    void keyboardEditing()
    {
        ds->moveTo(1);
        const int column = grid->datasetModel()->columnOf(QStringLiteral("XM"));
        // Makes the XM cell of the cursor's row current, so Return opens that cell.
        grid->setCurrentIndex(grid->model()->index(1, column));
        const QString before = ds->value(QStringLiteral("XM")).toString();
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QVERIFY(grid->isEditingCell());
        QCOMPARE(ds->state(), ClientDataset::State::Edit);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // selectAll makes the typed text replace the old value instead of being inserted into it.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("O'Brien"));
        // the delegate writes a cell closed with Enter from the event loop
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(ds->value(QStringLiteral("XM")).toString(), QStringLiteral("O'Brien"));
        // The cell's value is only in the record buffer and has not been posted, so no change is
        // counted yet.
        QCOMPARE(ds->changeCount(), 0);
        // With no cell open, Escape cancels the record's edit and brings back the value read
        // before.
        QTest::keyClick(grid.get(), Qt::Key_Escape);
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
        QCOMPARE(ds->value(QStringLiteral("XM")).toString(), before);

        QTest::keyClick(grid.get(), Qt::Key_F2);
        editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("王五"));
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->isEditingCell());
        // Moving down posts row 1 and adds one pending change. applyUpdates(0) is expected to
        // return 0, and after that the server holds the new text for that record's ID.
        QTest::keyClick(grid.get(), Qt::Key_Down);
        QCOMPARE(ds->currentRow(), 2);
        QCOMPARE(ds->changeCount(), 1);
        QCOMPARE(ds->applyUpdates(0), 0);
        QCOMPARE(server->scalar(QStringLiteral("select XM from YG where ID = %1")
                                    .arg(ds->valueAt(1, ds->fieldIndex(QStringLiteral("ID"))).toInt()))
                     .toString(),
                 QStringLiteral("王五"));
    }

    // A cell still open when the record is posted by other means (a toolbar button takes no focus) is written.
    void openCellIsWrittenOnPost()
    {
        ds->moveTo(0);
        grid->setCurrentIndex(grid->model()->index(0, grid->datasetModel()->columnOf(QStringLiteral("ZW"))));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->setText(QStringLiteral("总监"));
        // post is called directly, as a toolbar button would call it, while the editor still has
        // focus. The grid must write the open cell into the record before the post goes through.
        ds->post();
        QCOMPARE(ds->value(QStringLiteral("ZW")).toString(), QStringLiteral("总监"));
        QCOMPARE(ds->changeCount(), 1);
    }

    // A record that may not be edited (a before-edit check aborts) opens no cell.
    void refusedEditOpensNoCell()
    {
        // BeforeEdit throws DatasetAbort, so the dataset never enters Edit, and F2 must not leave
        // an editor open.
        ds->setHandler(ClientDataset::Event::BeforeEdit, [](ClientDataset &) { throw DatasetAbort(); });
        grid->setCurrentIndex(grid->model()->index(1, grid->datasetModel()->columnOf(QStringLiteral("XM"))));
        QTest::keyClick(grid.get(), Qt::Key_F2);
        QVERIFY(!grid->isEditingCell());
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
    }

    void readOnlyGridOpensNoEditor()
    {
        // In a read-only grid, neither Return nor F2 opens an editor or changes the dataset's
        // state.
        grid->setReadOnly(true);
        QTest::keyClick(grid.get(), Qt::Key_Return);
        QTest::keyClick(grid.get(), Qt::Key_F2);
        QVERIFY(!grid->isEditingCell());
        QCOMPARE(ds->state(), ClientDataset::State::Browse);
    }

    // Rows a line of text high with a little air (Qt's default is half as tall again), also after the font changes.
    void compactRows()
    {
        const int line = grid->fontMetrics().height();
        // The row height is allowed to range from one line of text up to eight pixels more.
        QVERIFY2(grid->rowHeight(0) >= line && grid->rowHeight(0) <= line + 8,
                 qPrintable(QStringLiteral("row %1, line %2").arg(grid->rowHeight(0)).arg(line)));
        QFont larger = grid->font();
        larger.setPointSize(larger.pointSize() * 2);
        // Doubling the point size must resize the rows too, so they do not keep the height
        // computed for the first font.
        grid->setFont(larger);
        const int largerLine = grid->fontMetrics().height();
        QVERIFY(largerLine > line);
        QVERIFY2(grid->rowHeight(0) >= largerLine && grid->rowHeight(0) <= largerLine + 8,
                 qPrintable(QStringLiteral("row %1, line %2").arg(grid->rowHeight(0)).arg(largerLine)));
    }

    // The row titles are as wide as the widest record marker whatever row is current, also after the font changes.
    void rowTitlesFitEveryMarker()
    {
        QHeaderView *rows = grid->verticalHeader();
        QVERIFY(rows->sectionsClickable());
        // Measures the record marker for each of Browse, Edit and Insert in the bold version of
        // the header's font, and returns the widest.
        const auto widestMarker = [rows] {
            QFont bold = rows->font();
            bold.setBold(true);
            const QFontMetrics metrics(bold);
            int widest = 0;
            for (const auto state : {ClientDataset::State::Browse, ClientDataset::State::Edit, ClientDataset::State::Insert})
                widest = qMax(widest, metrics.horizontalAdvance(DatasetTableModel::recordMarker(state)));
            return widest;
        };
        // setRecNo(recordCount()) moves to the last record. The events are processed before the
        // header width is read, so the layout has caught up.
        ds->setRecNo(ds->recordCount());
        QCoreApplication::processEvents();
        const int width = rows->width();
        QVERIFY2(width > widestMarker(), qPrintable(QStringLiteral("%1 for %2").arg(width).arg(widestMarker())));
        QFont larger = grid->font();
        larger.setPointSize(larger.pointSize() * 3);
        // Tripling the font size must widen the row titles beyond the width measured before.
        grid->setFont(larger);
        QCoreApplication::processEvents();
        QVERIFY2(rows->width() > widestMarker() && rows->width() > width,
                 qPrintable(QStringLiteral("%1 for %2").arg(rows->width()).arg(widestMarker())));
    }

    void doubleClickNamesTheRow()
    {
        QSignalSpy clicks(grid.get(), &DatasetGrid::rowDoubleClicked);
        const QPoint at = cellCentre(4, QStringLiteral("XM"));
        // The single click makes row 4 current first. The double click must then emit
        // rowDoubleClicked once, with row 4, and open no editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(clicks.first().first().toInt(), 4);
        QVERIFY(!grid->isEditingCell());
    }

    // The footer sums the chosen fields in their display format under their columns, follows edits, and
    // stays under the rows as columns are resized and scrolled.
    void footerOfSums()
    {
        // With the #,0.00 format the footer groups digits and shows two decimals, for example
        // 12345.5 as 12,345.50, which is what QLocale English gives with 'f' and 2.
        ds->fieldByName(QStringLiteral("JBGZ")).setDisplayFormat(QStringLiteral("#,0.00"));
        grid->setFooterFields({QStringLiteral("JBGZ")});
        const int column = grid->datasetModel()->columnOf(QStringLiteral("JBGZ"));
        const double total = server->scalar(QStringLiteral("select sum(JBGZ) from YG")).toDouble();
        // The sum must be above 1000 so that the group separator actually appears and the format
        // is really tested.
        QVERIFY(total > 1000);
        const QString expected = QLocale(QLocale::English).toString(total, 'f', 2);
        QCOMPARE(grid->footerText(column), expected);
        // Column 0 shows the footer's caption, and a column not listed in setFooterFields stays
        // blank.
        QCOMPARE(grid->footerText(0), QStringLiteral("合计"));
        QCOMPARE(grid->footerText(grid->datasetModel()->columnOf(QStringLiteral("XM"))), QString());

        const double old = ds->valueAt(0, ds->fieldIndex(QStringLiteral("JBGZ"))).toDouble();
        // setData through the model puts row 0 into edit. After the post the footer shows total -
        // old + 100000, so the old value was replaced and not added to.
        QVERIFY(grid->model()->setData(grid->model()->index(0, column), QStringLiteral("100000")));
        ds->post();
        QCOMPARE(grid->footerText(column), QLocale(QLocale::English).toString(total - old + 100000, 'f', 2));

        DatasetGridFooter *footer = grid->findChild<DatasetGridFooter *>(QStringLiteral("footer"));
        QVERIFY(footer && footer->isVisible());
        const QRect rows = grid->viewport()->geometry();
        // The footer sits right under the rows' viewport and ends at the viewport's right edge.
        QCOMPARE(footer->geometry().top(), rows.bottom() + 1);
        QCOMPARE(footer->geometry().right(), rows.right());
        // each cell stays under its title as columns are resized, moved and scrolled
        QHeaderView *header = grid->horizontalHeader();
        // For each logical column, compares the footer cell's left edge and width with the header
        // section's. Header positions are relative to the header's viewport, so both positions are
        // mapped into grid coordinates before comparing.
        auto aligned = [&] {
            for (int c = 0; c < grid->model()->columnCount(); ++c) {
                const QPoint title = header->viewport()->mapTo(grid.get(), QPoint(header->sectionViewportPosition(c), 0));
                const QRect cell = footer->cellRect(c);
                if (footer->mapTo(grid.get(), cell.topLeft()).x() != title.x() || cell.width() != header->sectionSize(c))
                    return false;
            }
            return true;
        };
        QVERIFY(aligned());
        header->resizeSection(column, 200);
        QVERIFY(aligned());
        // Moving the summed column to visual position 0 must move its footer cell with it.
        // footerText is keyed by logical column, so the sum is still found at column.
        header->moveSection(header->visualIndex(column), 0);
        QVERIFY(aligned());
        QCOMPARE(grid->footerText(column), QLocale(QLocale::English).toString(total - old + 100000, 'f', 2));
        QCOMPARE(grid->footerText(grid->datasetModel()->columnOf(QStringLiteral("ID"))), QString());
        // Scrolling to the far right shifts the header sections, and the footer cells must shift
        // by the same amount.
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QVERIFY(grid->horizontalScrollBar()->value() > 0);
        QVERIFY(aligned());
        QCOMPARE(footer->geometry().top(), grid->viewport()->geometry().bottom() + 1);

        // With no footer fields the footer is hidden, and the viewport grows by exactly the
        // footer's height.
        grid->setFooterFields({});
        QVERIFY(footer->isHidden());
        QCOMPARE(grid->viewport()->geometry().bottom(), rows.bottom() + footer->height());
    }
};

LUMO_TEST(TestDatasetGrid)
#include "tst_datasetgrid.moc"
