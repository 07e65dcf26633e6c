#pragma once
// The tree window's list (DBGrid1 on TabSheetLB): the edited rows in the module's columns, under its captions
// and at its widths, and what the toolbar does with the list: find, filter, print and export.
#include "gridcolumn.h"

#include <QList>
#include <QString>

class CaptionedTableModel;
class ClientDataset;
class DatasetGrid;
class QObject;
class QWidget;

class TreeListGrid {
public:
    struct Column {
        QString field;
        QString caption;
        int width = 0; // 0: as the grid sizes it
    };

    // The grid on page; its model belongs to owner.
    TreeListGrid(QWidget *page, QObject *owner);

    DatasetGrid *grid() const { return m_grid; }
    void setDataset(ClientDataset *dataset);
    void setColumns(const QList<Column> &columns);
    // The shown columns with their captions, as the find and filter dialogs offer them.
    GridColumns columns() const;

    // The find dialog, opened on the text and column searched last.
    void find(ClientDataset &rows, QWidget *parent);
    void filter(ClientDataset *rows, QWidget *parent);
    // The file the next print goes to as PDF instead of the preview; empty: preview.
    void setPrintFile(const QString &fileName) { m_printFile = fileName; }
    void print(const QString &caption, QWidget *parent);
    // 导出为Excel as the list window has it: a workbook or a text format, the caption proposed as the name.
    void exportGrid(const ClientDataset *rows, const QString &caption);
    // The table's rows on the server as an SQL script; said instead when no table is named or the list is empty.
    void exportSqlText(const ClientDataset *rows, const QString &table, const QString &caption);

private:
    void applyWidths();

    DatasetGrid *m_grid;
    CaptionedTableModel *m_model;
    QList<Column> m_columns;
    QString m_lastFindText;
    int m_lastFindColumn = 0;
    QString m_printFile;
};
