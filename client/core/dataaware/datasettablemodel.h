#pragma once
// A table model over one client dataset: a column per visible field, a row per visible record. Rows arrive as
// the dataset fetches its packets (canFetchMore/fetchMore ask it for the next one), edits go through the
// dataset's own editing (posted when the current record changes or on post), and the model follows only the
// dataset's signals, so that disableControls freezes it until the one reset enableControls sends.
#include "clientdataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class Field;

class DatasetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DatasetTableModel(QObject *parent = nullptr);
    explicit DatasetTableModel(ClientDataset *dataset, QObject *parent = nullptr);

    ClientDataset *dataset() const { return m_dataset; }
    void setDataset(ClientDataset *dataset);
    // The fields shown, in this order (hidden fields stay hidden); empty: every visible field as the dataset
    // orders them.
    const QStringList &columnFields() const { return m_columnFields; }
    void setColumnFields(const QStringList &names);
    // Takes up labels, visibility and read-only flags changed after the columns were laid out.
    void refreshColumns();

    // Null for a column out of range, or whose field is gone while the dataset's controls are disabled.
    Field *fieldAt(int column) const;
    QString fieldNameAt(int column) const;
    int columnOf(const QString &fieldName) const;
    // The first key of the dataset's sort, as a header's sort indicator shows it; -1 when that field has no
    // column or nothing is sorted.
    int sortColumn() const;
    Qt::SortOrder sortOrder() const;
    // True while a change the dataset announced is under way (rows coming or going, a reset): a view must not
    // move the dataset then.
    bool isChanging() const { return m_changing > 0; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The current record's row title in each state; the other rows have none.
    static QString recordMarker(ClientDataset::State state);
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // Moves the dataset to the row, puts it into edit and sets the field; typed text is read as the field's
    // value (refused text is told to the clerk). The record is posted when the cursor leaves it.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Sorts the dataset by the column's field.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // The dataset's cursor moved to row (-1: no record); sent after the rows it names are in the model.
    void currentRowChanged(int row);

private:
    struct Column {
        int field = -1;
        QString name;
        QString label;
    };

    void connectDataset();
    void layOutColumns();
    bool editable(int column) const;
    bool frozen() const;
    bool holds(const QModelIndex &index) const;
    void beginReset();
    void endReset();
    void onInserting(int first, int last);
    void onInserted(int first, int last);
    void onRemoving(int first, int last);
    void onRemoved(int first, int last);
    void onRecordChanged(int row);
    void onCurrentChanged(int row);
    void onStateChanged();
    void markerChanged(int row);

    QPointer<ClientDataset> m_dataset;
    QStringList m_columnFields;
    QVector<Column> m_columns;
    int m_rows = 0;
    int m_current = -1;
    int m_changing = 0;
    bool m_resetting = false;
};
