#pragma once
// The list window's grid columns as a module names them: which fields show, in what order, under which titles,
// and which start hidden (still there for the column layout). Until a module names them the grid shows every
// visible field under its label.
#include <QList>
#include <QString>

class CaptionedTableModel;
class ClientDataset;
class DatasetGrid;

struct ListColumn {
    QString field;
    QString caption = {}; // empty: the field's display label
    bool hidden = false;
    int width = 0; // pixels; 0 leaves the grid's own width
};

class ListColumns {
public:
    // The grid shows its rows through a model of ours from now on; the model belongs to the grid.
    explicit ListColumns(DatasetGrid *grid);

    void setDataset(ClientDataset *dataset);
    void setColumns(const QList<ListColumn> &columns);
    const QList<ListColumn> &columns() const { return m_columns; }

private:
    // A reset of the model shows every section again at its default width.
    void applyLayout();

    DatasetGrid *m_grid;
    CaptionedTableModel *m_model;
    QList<ListColumn> m_columns;
};
