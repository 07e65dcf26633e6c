#pragma once
// Where a dataset stands among its visible rows: the current row, and whether a move ran into the first row (bof)
// or past the last (eof). Every move ends the same way: the row, bof and eof, then the window's after-scroll and
// data-change handlers. Views hear of each change of row through the dataset's currentChanged, while controls
// are enabled.
#include <QVariantList>
#include <QVector>

class ClientDataset;
class DatasetEvents;
class DatasetView;
class RecordMatch;

class DatasetCursor {
public:
    // All three outlive the cursor.
    DatasetCursor(ClientDataset &dataset, DatasetView &view, DatasetEvents &events);

    // -1 when there is none.
    int row() const { return m_row; }
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }

    // Without telling anyone: opening, closing and resets tell views in their own order.
    void place(int row, bool bof, bool eof);
    void setRow(int row);
    // Before-scroll, then to row; packets are fetched on the way when fetching. A row past either end stops there.
    void scrollTo(int row, bool fetching);
    void arrive(int row, bool bof, bool eof);
    // Before-scroll, then to a row found by locate or a bookmark; false, staying, for -1 (not found).
    bool goToFound(int row);
    // The first row whose record matches, fetching packets as needed; -1 when none does. skipRow (the record being
    // inserted, which has no stored values yet) is passed over.
    int find(const RecordMatch &match, int skipRow);
    void first();
    // Fetches every packet first.
    void last();
    // The first rows of a dataset that showed none have arrived.
    void rowsArrived(bool announce);
    // Takes the row out of the view; a cursor on it stays on its row, which shows another record now.
    void removeRow(int row);
    // Rebuilds the view; keepCurrent: stay on the same record where it is still visible, else on the same row.
    void rebuild(bool keepCurrent);
    // The current record's values of the fields; empty without a current record.
    QVariantList valuesOf(const QVector<int> &fields) const;
    // Rebuilds the view and goes to the first record with those values (valuesOf), else stays on oldRow within
    // the rows; bof and eof wait for viewReset.
    void rebuildAt(const QVector<int> &fields, const QVariantList &values, int oldRow);
    // After the visible rows were rebuilt: bof and eof from the row, a reset for views when announced, and (unless
    // told otherwise) the data change.
    void viewReset(bool announce, bool notifyData);

private:
    ClientDataset &m_dataset;
    DatasetView &m_view;
    DatasetEvents &m_events;
    int m_row = -1;
    bool m_bof = true;
    bool m_eof = true;
};
