/*
 * Adapts a ClientDataset to Qt's table model. The model keeps its own row count, current row and
 * column layout, and changes them only between the begin/end notifications that the dataset's
 * signals drive, so views never see counts that disagree with what was announced. m_changing
 * counts announced changes in progress and m_resetting marks a reset; while they are set, setData,
 * fetchMore and nested resets are refused or skipped. Each column keeps the field index and name
 * it was laid out with, and fieldAt checks both before handing out a Field.
 */
#include "datasettablemodel.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "field.h"
#include "fieldinput.h"
#include "fieldvalue.h"
#include "gridexport.h"
#include "uiservice.h"

DatasetTableModel::DatasetTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

DatasetTableModel::DatasetTableModel(ClientDataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
{
    setDataset(dataset);
}

void DatasetTableModel::setDataset(ClientDataset *dataset)
{
    // Setting the same dataset again does nothing, which avoids a needless reset and duplicate
    // connections.
    if (dataset == m_dataset)
        return;
    beginResetModel();
    // Drops every connection from the old dataset, the destroyed handler included, so it no longer
    // drives this model.
    if (m_dataset)
        disconnect(m_dataset, nullptr, this, nullptr);
    m_dataset = dataset;
    connectDataset();
    layOutColumns();
    m_rows = m_dataset ? m_dataset->recordCount() : 0;
    m_current = m_dataset ? m_dataset->currentRow() : -1;
    // Cleared because the previous dataset may have been swapped out in the middle of its own
    // reset; left set, every later notification would be ignored.
    m_resetting = false;
    endResetModel();
}

void DatasetTableModel::connectDataset()
{
    if (!m_dataset)
        return;
    connect(m_dataset, &ClientDataset::aboutToReset, this, &DatasetTableModel::beginReset);
    connect(m_dataset, &ClientDataset::reset, this, &DatasetTableModel::endReset);
    connect(m_dataset, &ClientDataset::recordsAboutToBeInserted, this, &DatasetTableModel::onInserting);
    connect(m_dataset, &ClientDataset::recordsInserted, this, &DatasetTableModel::onInserted);
    connect(m_dataset, &ClientDataset::recordsAboutToBeRemoved, this, &DatasetTableModel::onRemoving);
    connect(m_dataset, &ClientDataset::recordsRemoved, this, &DatasetTableModel::onRemoved);
    connect(m_dataset, &ClientDataset::recordChanged, this, &DatasetTableModel::onRecordChanged);
    connect(m_dataset, &ClientDataset::currentChanged, this, &DatasetTableModel::onCurrentChanged);
    connect(m_dataset, &ClientDataset::stateChanged, this, &DatasetTableModel::onStateChanged);
    // When the dataset goes away the model empties itself instead of keeping rows of a dataset
    // that no longer exists.
    connect(m_dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        m_rows = 0;
        m_current = -1;
        m_resetting = false;
        endResetModel();
    });
}

void DatasetTableModel::setColumnFields(const QStringList &names)
{
    m_columnFields = names;
    refreshColumns();
}

void DatasetTableModel::refreshColumns()
{
    // During a dataset reset, endReset lays the columns out again anyway, and a nested
    // beginResetModel would break the reset's pairing.
    if (m_resetting)
        return;
    beginResetModel();
    layOutColumns();
    endResetModel();
}

void DatasetTableModel::layOutColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    // Hidden fields are skipped in both modes; each column captures the field's index, name and
    // label as they are now.
    auto add = [this](const Field &f) {
        if (f.isVisible())
            m_columns.append(Column{f.index(), f.name(), f.displayLabel()});
    };
    if (m_columnFields.isEmpty()) {
        for (int i = 0; i < m_dataset->fieldCount(); ++i)
            add(m_dataset->field(i));
        return;
    }
    // Names the dataset does not know are skipped, and the order is the list's: ["Total", "Id"]
    // shows Total, then Id.
    for (const QString &name : m_columnFields) {
        if (const Field *f = m_dataset->findField(name))
            add(*f);
    }
}

bool DatasetTableModel::holds(const QModelIndex &index) const
{
    // Bounds are checked against the model's own counts, which may lag the dataset while a change
    // is announced.
    return index.isValid() && index.model() == this && index.row() < m_rows && index.column() < m_columns.size();
}

bool DatasetTableModel::frozen() const
{
    return m_dataset && m_dataset->controlsDisabled();
}

Field *DatasetTableModel::fieldAt(int column) const
{
    if (!m_dataset || column < 0 || column >= m_columns.size())
        return nullptr;
    const Column &c = m_columns.at(column);
    // while frozen the dataset may have dropped or reordered its fields behind the columns
    if (c.field >= m_dataset->fieldCount())
        return nullptr;
    Field &f = m_dataset->field(c.field);
    // The name check catches a shifted field: if index 2 now holds a different field, the column
    // gets null instead of the wrong field.
    return f.name().compare(c.name, Qt::CaseInsensitive) == 0 ? &f : nullptr;
}

QString DatasetTableModel::fieldNameAt(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).name : QString();
}

int DatasetTableModel::columnOf(const QString &fieldName) const
{
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

int DatasetTableModel::sortColumn() const
{
    if (!m_dataset || m_dataset->sort().isEmpty())
        return -1;
    return columnOf(m_dataset->sort().first().field);
}

Qt::SortOrder DatasetTableModel::sortOrder() const
{
    if (!m_dataset || m_dataset->sort().isEmpty())
        return Qt::AscendingOrder;
    return m_dataset->sort().first().descending ? Qt::DescendingOrder : Qt::AscendingOrder;
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const
{
    if (!holds(index))
        return QVariant();
    const Field *f = fieldAt(index.column());
    if (!f)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // Display text is asked of the field with true, edit text with false, so editing shows the
        // text the field reads back.
        return f->text(m_dataset->valueAt(index.row(), f->index()), true);
    case Qt::EditRole: {
        const QVariant value = m_dataset->valueAt(index.row(), f->index());
        // a check box for booleans; text everywhere else, read back through the field's formats
        if (f->type() == FieldType::Boolean)
            return QVariant(value.isNull() ? false : FieldValue::toBoolean(value));
        return f->text(value, false);
    }
    case Qt::TextAlignmentRole:
        return QVariant(int(f->alignment()));
    case GridExport::NumberRole: {
        // numbers leave as numbers; a code kept as text stays text, and a field with its own texts stays its text
        if (!f->isNumeric() || f->textHandler())
            return QVariant();
        const QVariant value = m_dataset->valueAt(index.row(), f->index());
        // A null value, or one that does not convert to a double, gives no number.
        bool ok = false;
        const double number = value.toDouble(&ok);
        return value.isNull() || !ok ? QVariant() : QVariant(number);
    }
    case GridExport::NumberFormatRole:
        return GridExport::spreadsheetFormat(f->displayFormat());
    default:
        return QVariant();
    }
}

// Any state other than Edit and Insert, browsing included, shows the arrow.
QString DatasetTableModel::recordMarker(ClientDataset::State state)
{
    switch (state) {
    case ClientDataset::State::Edit:
        return QStringLiteral("✎");
    case ClientDataset::State::Insert:
        return QStringLiteral("*");
    default:
        return QStringLiteral("▶");
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= m_columns.size())
            return QVariant();
        if (role == Qt::DisplayRole) {
            // labels set after the columns were laid out still show, unless the field is gone while frozen
            const Field *f = fieldAt(section);
            return f ? f->displayLabel() : m_columns.at(section).label;
        }
        if (role == Qt::TextAlignmentRole)
            return QVariant(int(Qt::AlignCenter));
        return QVariant();
    }
    // Only the current row has a title, so a cursor or state change must repaint the old and new
    // rows through markerChanged.
    if (section < 0 || section >= m_rows)
        return QVariant();
    if (role == Qt::DisplayRole) {
        if (section != m_current || !m_dataset)
            return QString();
        return recordMarker(m_dataset->state());
    }
    if (role == Qt::TextAlignmentRole)
        return QVariant(int(Qt::AlignCenter));
    return QVariant();
}

bool DatasetTableModel::editable(int column) const
{
    const Field *f = fieldAt(column);
    // fieldAt already returns null without a dataset, so m_dataset is not null once f is.
    return f && !f->isReadOnly() && !f->isCalculated() && f->type() != FieldType::Blob && !m_dataset->isReadOnly()
        && m_dataset->isActive() && !frozen();
}

Qt::ItemFlags DatasetTableModel::flags(const QModelIndex &index) const
{
    if (!holds(index))
        return Qt::NoItemFlags;
    // Every cell the model holds is enabled and selectable; only editability depends on the field
    // and dataset.
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (editable(index.column()))
        result |= Qt::ItemIsEditable;
    return result;
}

bool DatasetTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // a view committing its editor while rows come or go, or while it follows a move, would move the dataset back
    if (role != Qt::EditRole || m_changing > 0 || !holds(index) || !editable(index.column()))
        return false;
    Field *f = fieldAt(index.column());
    QVariant wanted = value;
    // Only text is parsed through the field's input rules; a check box's boolean or other typed
    // values go through as given.
    if (value.typeId() == QMetaType::QString) {
        QString error;
        const std::optional<QVariant> parsed = FieldInput::parse(*f, value.toString(), &error);
        if (!parsed) {
            try {
                UiService::current().inputError(error);
            } catch (...) {
                // a scripted service that did not expect the message keeps the failure for the test
            }
            return false;
        }
        wanted = *parsed;
    }
    try {
        ClientDataset &ds = *m_dataset;
        if (index.row() != ds.currentRow()) {
            // by bookmark: leaving an untouched new record drops it and shifts the rows below
            if (!ds.gotoBookmark(ds.bookmarkAt(index.row())))
                return false;
        }
        const bool editing = ds.state() == ClientDataset::State::Edit || ds.state() == ClientDataset::State::Insert;
        // an editor opened and closed without a change leaves the record alone
        if (!editing && FieldValue::same(FieldValue::coerce(wanted, f->type()), f->value()))
            return true;
        ds.edit();
        // edit may have inserted into an empty dataset: the field object is the same, its record is new
        f->setValue(wanted);
        return true;
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
}

bool DatasetTableModel::canFetchMore(const QModelIndex &parent) const
{
    // Fetching is refused while controls are disabled, during a reset, or while rows are being
    // inserted or removed.
    return !parent.isValid() && m_dataset && m_dataset->isActive() && !frozen() && !m_resetting && m_changing == 0
        && m_dataset->canFetchMore();
}

void DatasetTableModel::fetchMore(const QModelIndex &parent)
{
    // Checked again because a view may call fetchMore without asking canFetchMore first.
    if (!canFetchMore(parent))
        return;
    try {
        m_dataset->fetchMore();
    } catch (...) {
        DatasetFailure::report();
    }
}

void DatasetTableModel::sort(int column, Qt::SortOrder order)
{
    if (!m_dataset || !m_dataset->isActive())
        return;
    try {
        // A column out of range, such as -1, clears the sort; otherwise the single column key
        // replaces the whole sort.
        if (column < 0 || column >= m_columns.size())
            m_dataset->clearSort();
        else
            m_dataset->setSort({{m_columns.at(column).name, order == Qt::DescendingOrder}});
    } catch (...) {
        DatasetFailure::report();
    }
}

// ---- following the dataset ----

void DatasetTableModel::beginReset()
{
    // A second announcement of the same reset is ignored, so beginResetModel runs once per
    // endResetModel.
    if (m_resetting)
        return;
    m_resetting = true;
    // Raised once per reset and lowered once in endReset.
    ++m_changing;
    beginResetModel();
}

void DatasetTableModel::endReset()
{
    // a reset announced only at its end (an operation that failed half way) is still one reset
    if (!m_resetting)
        beginReset();
    // Columns, rows and the current row are all read afresh from the dataset, so notifications
    // skipped during the reset do not matter.
    layOutColumns();
    m_rows = m_dataset ? m_dataset->recordCount() : 0;
    m_current = m_dataset ? m_dataset->currentRow() : -1;
    m_resetting = false;
    endResetModel();
    --m_changing;
}

void DatasetTableModel::onInserting(int first, int last)
{
    // Row signals during a reset are ignored; the reset's end rereads the counts.
    if (m_resetting)
        return;
    ++m_changing;
    beginInsertRows(QModelIndex(), first, last);
}

void DatasetTableModel::onInserted(int first, int last)
{
    if (m_resetting)
        return;
    // The current row shifts down when the insertion is at or above it: 10 rows with current 5,
    // inserting 3..4, gives 12 rows and current 7.
    m_rows += last - first + 1;
    if (m_current >= first)
        m_current += last - first + 1;
    endInsertRows();
    --m_changing;
}

void DatasetTableModel::onRemoving(int first, int last)
{
    if (m_resetting)
        return;
    ++m_changing;
    beginRemoveRows(QModelIndex(), first, last);
}

void DatasetTableModel::onRemoved(int first, int last)
{
    if (m_resetting)
        return;
    m_rows -= last - first + 1;
    // Rows below the removed range shift up, and a removed current row becomes -1: current 8 with
    // 2..4 removed becomes 5; current 3 becomes -1.
    if (m_current > last)
        m_current -= last - first + 1;
    else if (m_current >= first)
        m_current = -1;
    endRemoveRows();
    --m_changing;
}

void DatasetTableModel::onRecordChanged(int row)
{
    // An empty column list is skipped because index(row, -1) would not be a valid index.
    if (m_resetting || row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    Q_EMIT dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
}

void DatasetTableModel::onCurrentChanged(int row)
{
    if (m_resetting)
        return;
    const int previous = m_current;
    // A row the model does not hold yet is treated as no current row.
    m_current = row >= 0 && row < m_rows ? row : -1;
    markerChanged(previous);
    markerChanged(m_current);
    // Counted as a change while the signal is out, so a view that commits an open editor in
    // response gets setData refused and cannot move the dataset back.
    ++m_changing;
    Q_EMIT currentRowChanged(m_current);
    --m_changing;
}

void DatasetTableModel::onStateChanged()
{
    // A state change touches only the current row's title, which shows the state's marker.
    if (!m_resetting)
        markerChanged(m_current);
}

void DatasetTableModel::markerChanged(int row)
{
    // -1 and rows the model does not hold are ignored.
    if (row >= 0 && row < m_rows)
        Q_EMIT headerDataChanged(Qt::Vertical, row, row);
}
