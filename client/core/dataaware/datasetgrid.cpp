/*
 * Shows a ClientDataset through DatasetTableModel and keeps the view's current row and the
 * dataset's current record in step in both directions. followDataset moves the selection when the
 * model reports a new current row. onViewCurrentChanged moves the dataset by bookmark when the
 * user picks a row, and m_following stops the echo between the two. Opening a cell editor puts the
 * record into edit, and the dataset's updatingRecord signal makes the grid commit an open editor
 * first. Title clicks sort the dataset, and the header's sort indicator is reset from the model's
 * sort. A footer and an optional title band sit in viewport margins set by updateGeometries.
 */
#include "datasetgrid.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetgridfooter.h"
#include "datasettablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyleOptionHeader>

namespace {
// Editing starts from the platform edit key or typing; Return and Enter are handled in
// keyPressEvent.
constexpr QAbstractItemView::EditTriggers EditingTriggers =
    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

// The row titles: the current record's marker, nothing on the other rows. Every title is measured as the widest
// marker, once per font and style, where QHeaderView would measure a hundred titles one by one on every reset.
class RecordMarkers : public QHeaderView {
public:
    explicit RecordMarkers(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        // as QTableView sets up its own
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    // Every section gets one size. The first call measures all three markers with bold metrics and
    // caches the widest; logicalIndex only fills the style option.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        if (!m_size.isValid()) {
            QStyleOptionHeader option;
            initStyleOption(&option);
            option.section = logicalIndex;
            QFont bold = font();
            bold.setBold(true);
            option.fontMetrics = QFontMetrics(bold);
            QSize widest(0, 0);
            for (const auto state : {ClientDataset::State::Browse, ClientDataset::State::Edit, ClientDataset::State::Insert}) {
                option.text = DatasetTableModel::recordMarker(state);
                widest = widest.expandedTo(style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this));
            }
            m_size = widest;
        }
        return m_size;
    }
    void changeEvent(QEvent *event) override
    {
        // A font or style change clears the cached size, so the next layout measures again.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_size = QSize();
        QHeaderView::changeEvent(event);
    }

private:
    // mutable because it is cached from the const sectionSizeFromContents.
    mutable QSize m_size;
};
}

DatasetGrid::DatasetGrid(QWidget *parent)
    : QTableView(parent)
    , m_footer(new DatasetGridFooter(this))
    , m_footerCaption(QStringLiteral("合计"))
{
    // One whole row is selected at a time, matching the dataset's single current record.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view does no sorting of its own: the dataset sorts on title clicks, and the header only
    // shows the indicator.
    setSortingEnabled(false);
    setEditTriggers(EditingTriggers);
    setVerticalHeader(new RecordMarkers(this));
    QHeaderView *header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setSortIndicatorShown(true);
    // Column -1 means no column is marked until a model reports a sort.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // Hidden until setFooterFields is given a non-empty list.
    m_footer->hide();
    fitRowsToFont();

    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        // A double-click on empty space gives an invalid index and emits nothing.
        if (index.isValid())
            Q_EMIT rowDoubleClicked(index.row());
    });
    connect(header, &QHeaderView::sectionClicked, this, &DatasetGrid::onTitleClicked);
    // the header flips its own indicator on a click; only the dataset's sort may set it
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] {
        if (!m_settingIndicator)
            showSortIndicator();
    });
    // The footer is repainted whenever columns resize, move or scroll, so its cells stay under
    // their columns.
    connect(header, &QHeaderView::sectionResized, this, &DatasetGrid::refreshFooter);
    connect(header, &QHeaderView::sectionMoved, this, &DatasetGrid::refreshFooter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &DatasetGrid::refreshFooter);
}

ClientDataset *DatasetGrid::dataset() const
{
    return m_model ? m_model->dataset() : nullptr;
}

void DatasetGrid::fitRowsToFont()
{
    // rows as tall as a line of text and a little air, as a business grid shows them, not Qt's roomy default
    QHeaderView *rows = verticalHeader();
    const int height = fontMetrics().height() + 6;
    rows->setMinimumSectionSize(height);
    rows->setDefaultSectionSize(height);
}

void DatasetGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitRowsToFont();
}

void DatasetGrid::setDataset(ClientDataset *dataset)
{
    // A grid that already shows its own model just passes it the new dataset, keeping the
    // connections; otherwise a new owned model is made.
    if (m_ownModel && m_model == m_ownModel) {
        m_ownModel->setDataset(dataset);
        return;
    }
    attach(new DatasetTableModel(dataset, this), true);
}

void DatasetGrid::setDatasetModel(DatasetTableModel *model)
{
    attach(model, false);
}

void DatasetGrid::setModel(QAbstractItemModel *model)
{
    auto *datasetModel = qobject_cast<DatasetTableModel *>(model);
    // Any other kind of model is refused with a warning, and the current model stays. A null model
    // is allowed and detaches the grid.
    if (model && !datasetModel) {
        qWarning("DatasetGrid shows a DatasetTableModel only");
        return;
    }
    attach(datasetModel, false);
}

void DatasetGrid::attach(DatasetTableModel *model, bool own)
{
    if (model == m_model)
        return;
    // Connections from the old model and the old dataset to this grid are dropped first, so their
    // signals no longer reach it.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    if (m_watched)
        disconnect(m_watched, nullptr, this, nullptr);
    m_watched = nullptr;
    // The view is switched before the old owned model is deleted, so the view never refers to a
    // deleted model.
    QTableView::setModel(model);
    // An owned model is deleted once it is replaced; a model passed in through setDatasetModel or
    // setModel is not deleted here.
    if (m_ownModel && m_ownModel != model) {
        delete m_ownModel;
        m_ownModel = nullptr;
    }
    if (own)
        m_ownModel = model;
    m_model = model;
    if (!model)
        return;

    // modelReset can mean a different dataset behind the same model (setDataset on the owned
    // model), so the updatingRecord connection moves to whichever dataset is current.
    auto rewatch = [this] {
        ClientDataset *current = dataset();
        if (current == m_watched)
            return;
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = current;
        if (current)
            connect(current, &ClientDataset::updatingRecord, this, &DatasetGrid::commitOpenEditor);
    };
    rewatch();
    connect(model, &DatasetTableModel::currentRowChanged, this, &DatasetGrid::followDataset);
    connect(model, &QAbstractItemModel::modelReset, this, [this, rewatch] {
        rewatch();
        showSortIndicator();
        followDataset(m_model && m_model->dataset() ? m_model->dataset()->currentRow() : -1);
        refreshFooter();
    });
    connect(model, &QAbstractItemModel::rowsInserted, this, &DatasetGrid::refreshFooter);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &DatasetGrid::refreshFooter);
    connect(model, &QAbstractItemModel::dataChanged, this, &DatasetGrid::refreshFooter);
    // setModel creates a new selection model, so this connection is made on each attach.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { onViewCurrentChanged(current); });
    // The indicator and the selection start out matching the dataset as it is now.
    showSortIndicator();
    followDataset(dataset() ? dataset()->currentRow() : -1);
}

void DatasetGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Read-only also blocks the Return key path in keyPressEvent, which checks m_readOnly.
    setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers : EditingTriggers);
}

// ---- the current row, both ways ----

void DatasetGrid::followDataset(int row)
{
    if (!m_model || !selectionModel())
        return;
    // m_following stays true for the rest of this call, so the view's own currentRowChanged does
    // not send the move back to the dataset.
    QScopedValueRollback guard(m_following, true);
    // the record under an open cell editor is another one now; what it held was written before the move
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget *editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    // An out-of-range row or a model without columns clears the selection; row -1 comes through
    // here when there is no dataset.
    if (row < 0 || row >= m_model->rowCount() || m_model->columnCount() == 0) {
        selectionModel()->clear();
        return;
    }
    // The current cell's column is kept when it is valid and shown. Otherwise the leftmost column
    // on screen is used, or 0 when no column is at x=0.
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || column >= m_model->columnCount() || horizontalHeader()->isSectionHidden(column))
        column = horizontalHeader()->logicalIndexAt(0) >= 0 ? horizontalHeader()->logicalIndex(0) : 0;
    const QModelIndex index = m_model->index(row, column);
    // Selection is reset only when the current index or row selection differs, so repeated calls
    // emit no extra signals.
    if (currentIndex() != index || !selectionModel()->isRowSelected(row, QModelIndex()))
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
}

void DatasetGrid::onViewCurrentChanged(const QModelIndex &current)
{
    ClientDataset *ds = dataset();
    // Ignored while following, while the model is changing, or when the record is already current,
    // so only user moves reach the dataset.
    if (m_following || !ds || !current.isValid() || m_model->isChanging() || current.row() == ds->currentRow())
        return;
    try {
        // by bookmark: leaving an untouched new record drops it and shifts the rows below
        ds->gotoBookmark(ds->bookmarkAt(current.row()));
    } catch (...) {
        DatasetFailure::report();
    }
    // a move that was refused (a post that failed) leaves the dataset where it was: so must the grid, also
    // after the click that asked for the move has selected its row
    if (ds->currentRow() != current.row()) {
        followDataset(ds->currentRow());
        // The queued call syncs again after the click's own selection handling has finished.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (dataset())
                    followDataset(dataset()->currentRow());
            },
            Qt::QueuedConnection);
    }
}

bool DatasetGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // The base class decides whether an editor opens; when it does not, nothing else happens.
    if (!QTableView::edit(index, trigger, event))
        return false;
    ClientDataset *ds = dataset();
    // Only an editor that actually opened puts the record into edit, and never while the grid is
    // following the dataset.
    if (!ds || state() != QAbstractItemView::EditingState || m_following)
        return true;
    // as a data-aware editor does: the record goes into edit when its cell editor opens
    try {
        // The dataset moves to the clicked row first; edit() is called only if the move took
        // effect.
        if (index.row() != ds->currentRow())
            ds->gotoBookmark(ds->bookmarkAt(index.row()));
        if (index.row() == ds->currentRow()) {
            ds->edit();
            return true;
        }
    } catch (...) {
        DatasetFailure::report();
    }
    // When the dataset refused the move or edit, the editor is closed and the edit is reported as
    // not started.
    if (QWidget *editor = indexWidget(index))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    return false;
}

void DatasetGrid::commitOpenEditor()
{
    // Only an editor on the dataset's current record is committed, so its value is written into
    // the record being updated.
    if (state() != QAbstractItemView::EditingState || !dataset() || currentIndex().row() != dataset()->currentRow())
        return;
    if (QWidget *editor = indexWidget(currentIndex()))
        commitData(editor);
}

void DatasetGrid::keyPressEvent(QKeyEvent *event)
{
    if (state() != QAbstractItemView::EditingState) {
        const int key = event->key();
        // Return or Enter opens an editor on the current cell. If edit refuses, the key goes on to
        // the table view.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !m_readOnly && currentIndex().isValid()
            && edit(currentIndex(), QAbstractItemView::EditKeyPressed, event)) {
            event->accept();
            return;
        }
        ClientDataset *ds = dataset();
        // Outside a cell editor, Escape cancels the record being edited or inserted; the key is
        // used up even when cancel fails.
        if (key == Qt::Key_Escape && ds
            && (ds->state() == ClientDataset::State::Edit || ds->state() == ClientDataset::State::Insert)) {
            try {
                ds->cancel();
            } catch (...) {
                DatasetFailure::report();
            }
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// ---- titles and the sort indicator ----

void DatasetGrid::onTitleClicked(int section)
{
    if (!m_model)
        return;
    // A column without a field name is ignored entirely.
    const QString name = m_model->fieldNameAt(section);
    if (name.isEmpty())
        return;
    // titleClicked is emitted even when title sorting is off or the dataset is closed.
    Q_EMIT titleClicked(name);
    ClientDataset *ds = dataset();
    if (m_sortsOnTitleClick && ds && ds->isActive()) {
        // Only a click on the column that is already first and ascending sorts it descending; any
        // other click sorts ascending. With Name ascending, a click on Name sorts descending, and
        // the next click sorts ascending again.
        const bool descending = !ds->sort().isEmpty()
            && ds->sort().first().field.compare(name, Qt::CaseInsensitive) == 0 && !ds->sort().first().descending;
        try {
            ds->setSort({{name, descending}});
        } catch (...) {
            DatasetFailure::report();
        }
    }
    // The indicator is reset from the model even when the sort failed or did not run, undoing the
    // header's own flip.
    showSortIndicator();
}

void DatasetGrid::showSortIndicator()
{
    // The guard stops the sortIndicatorChanged handler from calling back into this method.
    QScopedValueRollback guard(m_settingIndicator, true);
    const int column = m_model ? m_model->sortColumn() : -1;
    horizontalHeader()->setSortIndicator(column, m_model ? m_model->sortOrder() : Qt::AscendingOrder);
}

// ---- footer ----

void DatasetGrid::setFooterFields(const QStringList &fields)
{
    m_footerFields = fields;
    // An empty list hides the footer; updateGeometries then recomputes the bottom margin.
    m_footer->setVisible(!fields.isEmpty());
    updateGeometries();
    refreshFooter();
}

void DatasetGrid::setFooterCaption(const QString &caption)
{
    m_footerCaption = caption;
    refreshFooter();
}

QString DatasetGrid::footerText(int column) const
{
    return m_footer->text(column);
}

void DatasetGrid::setTitleBand(QWidget *band)
{
    // A replaced band is deleted, and null removes the current one; passing the same band again
    // keeps it.
    if (m_titleBand && m_titleBand != band)
        delete m_titleBand.data();
    m_titleBand = band;
    if (band) {
        // Reparented so the grid owns and deletes the band.
        band->setParent(this);
        band->show();
    }
    updateGeometries();
}

void DatasetGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // the table view lays out its margins for the headers only; the title band takes a strip under the titles,
    // the footer one below the rows
    const QMargins margins = viewportMargins();
    const int band = m_titleBand ? m_titleBand->sizeHint().height() : 0;
    const int footer = m_footer->isHidden() ? 0 : m_footer->sizeHint().height();
    // With neither a band nor a footer, the margins the base class set stay as they are.
    if (band == 0 && footer == 0)
        return;
    const int titles = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    // Setting margins lays the view out again, so they are set only when they differ.
    if (margins.top() != titles + band || margins.bottom() != footer)
        setViewportMargins(margins.left(), titles + band, margins.right(), footer);
    if (m_titleBand) {
        const QRect rows = viewport()->geometry();
        // The base class placed the header directly above the rows; it is moved up to make room
        // for the band between them.
        horizontalHeader()->setGeometry(rows.left(), rows.top() - band - titles, rows.width(), titles);
        // The band spans from the content's left edge, including the row-title column, to the
        // right edge of the rows.
        m_titleBand->setGeometry(contentsRect().left(), rows.top() - band, rows.right() - contentsRect().left() + 1,
                                 band);
    }
    if (footer > 0)
        placeFooter();
}

void DatasetGrid::placeFooter()
{
    const QRect viewportArea = viewport()->geometry();
    const QRect contents = contentsRect();
    // The footer sits right under the rows, spanning the same width as the band.
    m_footer->setGeometry(contents.left(), viewportArea.bottom() + 1, viewportArea.right() - contents.left() + 1,
                          m_footer->sizeHint().height());
}

void DatasetGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    // Only a horizontal scroll changes which columns sit above the footer.
    if (dx != 0)
        refreshFooter();
}

void DatasetGrid::refreshFooter()
{
    // A hidden footer is not repainted.
    if (!m_footer->isHidden())
        m_footer->update();
}
