/*
 * Puts a read-only second grid for the current bill's lines under the list and keeps it in step.
 * Opening the list or moving in it runs the lines' query again with the current ID in place of %1.
 * 明细资料 only toggles the grid's visibility. An application-wide focus hook recolours the highlight
 * of both grids.
 */
#include "tfrmcomdczl.h"

#include "datasetfailure.h"
#include "datasetgrid.h"
#include "sqltext.h"
#include "styleicons.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>

using namespace Qt::StringLiterals;

TfrmComDczl::TfrmComDczl(QWidget *parent)
    : TfrmComJbzl(parent)
{
    DBGrid2 = new DatasetGrid(this);
    DBGrid2->setObjectName(u"DBGrid2"_s);
    DBGrid2->setReadOnly(true);
    DBGrid2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    // the list's grid sits in the splitter beside the tree: the lines go under it
    if (auto *beside = qobject_cast<QSplitter *>(DBGrid1->parentWidget())) {
        // The new vertical splitter takes the list's place at the same index; the 3:2 stretch
        // gives the list the larger share. Without a splitter parent the lines grid is not placed.
        const int at = beside->indexOf(DBGrid1);
        auto *stack = new QSplitter(Qt::Vertical);
        stack->setObjectName(u"SplitterDetail"_s);
        beside->replaceWidget(at, stack);
        stack->addWidget(DBGrid1);
        stack->addWidget(DBGrid2);
        stack->setStretchFactor(0, 3);
        stack->setStretchFactor(1, 2);
    }
    aDetail = new QAction(u"明细资料(&I)"_s, this);
    aDetail->setObjectName(u"aDetail"_s);
    aDetail->setCheckable(true);
    aDetail->setChecked(true);
    aDetail->setShortcut(QKeySequence(u"Ctrl+I"_s));
    aDetail->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    aDetail->setIcon(StyleIcons::standard(this, QStyle::SP_FileDialogDetailedView));
    addAction(aDetail);
    ToolBar1->addAction(aDetail);
    connect(aDetail, &QAction::toggled, DBGrid2, &QWidget::setVisible);
    // Connected to the application, so each focus change anywhere recolours both grids while this
    // window lives.
    connect(qApp, &QApplication::focusChanged, this, [this] { markFocusedGrid(); });
}

void TfrmComDczl::setDetailDataset(ClientDataset *lines)
{
    // Kept in a QPointer, so a dataset destroyed elsewhere reads as null and loadDetail does
    // nothing.
    m_lines = lines;
    DBGrid2->setDataset(lines);
}

void TfrmComDczl::OpenDataSet()
{
    TfrmComJbzl::OpenDataSet();
    loadDetail();
}

void TfrmComDczl::dsAfterScroll(ClientDataset &dataset)
{
    TfrmComJbzl::dsAfterScroll(dataset);
    loadDetail();
}

void TfrmComDczl::loadDetail()
{
    if (!m_lines || m_detailQuery.isEmpty())
        return;
    // With no active, non-empty list or no ID field, %1 becomes NULL: a query such as "where ZBID
    // = %1" turns into "where ZBID = NULL", which matches no rows.
    const bool bill = FDataSet && FDataSet->isActive() && !FDataSet->isEmpty() && FDataSet->findField(u"ID"_s);
    const QString id = bill ? SqlText::literal(FDataSet->value(u"ID"_s)) : u"NULL"_s;
    // Any exception while reopening is reported here rather than passed on, since this runs from
    // scroll and open handlers.
    try {
        m_lines->close();
        m_lines->setCommandText(m_detailQuery.arg(id));
        m_lines->open();
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmComDczl::markFocusedGrid()
{
    for (DatasetGrid *grid : {DBGrid1, DBGrid2}) {
        QPalette palette = grid->palette();
        const bool focused = grid->hasFocus();
        // The focused grid keeps the application's highlight colour; the other gets grey, in both
        // the active and inactive groups.
        const QColor highlight =
            focused ? QApplication::palette().color(QPalette::Active, QPalette::Highlight) : QColor(192, 192, 192);
        for (auto group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Highlight, highlight);
        grid->setPalette(palette);
    }
}
