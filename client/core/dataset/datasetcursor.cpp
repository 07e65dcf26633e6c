/*
 * Moves the current row over a dataset's view and keeps bof and eof in step with it. A move a
 * window can see fires before-scroll and then goes through arrive. arrive sets the row, signalling
 * currentChanged when the row changed and notices are allowed, then the flags, the after-scroll
 * handler and the whole-record data change. Reshapes of the view (removeRow, rebuild, rebuildAt)
 * put the cursor back on a record without scroll events. rebuildAt leaves bof and eof as they
 * were, so viewReset must follow it.
 */
#include "datasetcursor.h"

#include "clientdataset.h"
#include "datasetevents.h"
#include "datasetview.h"
#include "recordmatch.h"

#include <algorithm>

DatasetCursor::DatasetCursor(ClientDataset &dataset, DatasetView &view, DatasetEvents &events)
    : m_dataset(dataset)
    , m_view(view)
    , m_events(events)
{
}

void DatasetCursor::place(int row, bool bof, bool eof)
{
    m_row = row;
    m_bof = bof;
    m_eof = eof;
}

void DatasetCursor::setRow(int row)
{
    // An unchanged row sends no currentChanged; callers that also change bof or eof set those
    // themselves.
    if (row == m_row)
        return;
    m_row = row;
    if (m_events.notifying())
        Q_EMIT m_dataset.currentChanged(row);
}

void DatasetCursor::scrollTo(int row, bool fetching)
{
    m_events.fire(DatasetEvents::Event::BeforeScroll, m_dataset);
    if (fetching) {
        // With fetching, packets are pulled until the row is loaded or the server has no more, so
        // a row beyond the loaded ones can still be reached; without it the move stops at the
        // loaded end.
        while (row >= m_view.size() && m_dataset.canFetchMore())
            m_dataset.fetchMore();
    }
    // An empty view keeps the old row with both flags set; a row past the end lands on the last
    // row with eof, a negative one on row 0 with bof. E.g. five rows, row 7: arrives at 4 with
    // eof.
    if (m_view.isEmpty())
        arrive(m_row, true, true);
    else if (row >= m_view.size())
        arrive(m_view.size() - 1, false, true);
    else if (row < 0)
        arrive(0, true, false);
    else
        arrive(row, false, false);
}

void DatasetCursor::arrive(int row, bool bof, bool eof)
{
    setRow(row);
    m_bof = bof;
    m_eof = eof;
    m_events.fire(DatasetEvents::Event::AfterScroll, m_dataset);
    m_events.dataChanged(m_dataset, nullptr);
}

bool DatasetCursor::goToFound(int row)
{
    // The check comes before before-scroll, so a failed search fires no scroll handlers at all.
    if (row < 0)
        return false;
    m_events.fire(DatasetEvents::Event::BeforeScroll, m_dataset);
    arrive(row, false, false);
    return true;
}

int DatasetCursor::find(const RecordMatch &match, int skipRow)
{
    for (int row = 0;; ++row) {
        while (row >= m_view.size() && m_dataset.canFetchMore())
            m_dataset.fetchMore();
        if (row >= m_view.size())
            return -1;
        // skipRow is tested first because that row has no stored values to match against.
        if (row != skipRow && match.matches(m_view.valuesAt(row)))
            return row;
    }
}

void DatasetCursor::first()
{
    m_events.fire(DatasetEvents::Event::BeforeScroll, m_dataset);
    // In an empty view the row becomes -1 with both bof and eof set.
    arrive(m_view.isEmpty() ? -1 : 0, true, m_view.isEmpty());
}

void DatasetCursor::last()
{
    m_events.fire(DatasetEvents::Event::BeforeScroll, m_dataset);
    m_dataset.fetchAll();
    // After fetchAll the size is final; in an empty view size - 1 gives -1 and bof is set as well.
    arrive(m_view.size() - 1, m_view.isEmpty(), true);
}

void DatasetCursor::rowsArrived(bool announce)
{
    m_row = 0;
    m_bof = true;
    m_eof = false;
    if (announce)
        Q_EMIT m_dataset.currentChanged(m_row);
}

void DatasetCursor::removeRow(int row)
{
    // Read once, so that the about-to-be-removed and removed signals always come as a pair.
    const bool announce = m_events.notifying();
    if (announce)
        Q_EMIT m_dataset.recordsAboutToBeRemoved(row, row);
    m_view.remove(row);
    if (announce)
        Q_EMIT m_dataset.recordsRemoved(row, row);
    // A cursor below the removed row moves up with its record; e.g. cursor on 5, row 2 removed: 4.
    if (m_row > row) {
        setRow(m_row - 1);
    } else if (m_row == row) {
        // the record under the cursor is another one now, even where its row is the same
        m_row = std::min(row, m_view.size() - 1);
        if (m_events.notifying())
            Q_EMIT m_dataset.currentChanged(m_row);
    }
}

void DatasetCursor::rebuild(bool keepCurrent)
{
    // The record id is taken before the rebuild, since rows may shift in it; 0 marks no current
    // record.
    const quint32 currentId = keepCurrent && m_row >= 0 && m_row < m_view.size() ? m_view.idAt(m_row) : 0;
    const int oldRow = m_row;
    m_view.rebuild();
    if (!keepCurrent)
        return;
    // The same record's new row, else the old row clamped into the view; e.g. old row 9 with 4
    // rows left gives 3. An empty view leaves -1.
    m_row = currentId ? m_view.rowOf(currentId) : -1;
    if (m_row < 0 && !m_view.isEmpty())
        m_row = std::clamp(oldRow, 0, m_view.size() - 1);
}

QVariantList DatasetCursor::valuesOf(const QVector<int> &fields) const
{
    QVariantList values;
    if (m_row >= 0) {
        for (int field : fields)
            values << m_dataset.valueAt(m_row, field);
    }
    return values;
}

void DatasetCursor::rebuildAt(const QVector<int> &fields, const QVariantList &values, int oldRow)
{
    m_view.rebuild();
    // Empty values mean there was no current record (see valuesOf), so no search is made.
    m_row = values.isEmpty() ? -1 : m_view.rowWith(fields, values);
    if (m_row < 0 && !m_view.isEmpty())
        m_row = std::clamp(oldRow, 0, m_view.size() - 1);
}

void DatasetCursor::viewReset(bool announce, bool notifyData)
{
    // Row 0 or -1 counts as bof; eof holds only when no rows are visible.
    m_bof = m_row <= 0;
    m_eof = m_view.isEmpty();
    if (announce) {
        Q_EMIT m_dataset.reset();
        Q_EMIT m_dataset.currentChanged(m_row);
    }
    if (notifyData)
        m_events.dataChanged(m_dataset, nullptr);
}
