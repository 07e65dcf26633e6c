#pragma once
// The list window's 导出 menu (PopOut): the grid as a workbook or as text (CSV, HTML, RTF, plain), or the whole
// table as an SQL script. Every export refuses an empty list; the script only comes from a base-data list
// ("资料" in its caption) that names its table.
#include <QString>

class ClientDataset;
class DatasetGrid;
class QAction;
class QMenu;
class QWidget;

class ListExportMenu {
public:
    // The menu on the window, its SQL-text entry hidden.
    explicit ListExportMenu(QWidget *window);
    // The grid the exports write, with its columns, order and texts as shown.
    void setGrid(DatasetGrid *grid) { m_grid = grid; }
    QMenu *menu() const { return m_menu; }
    QAction *excelEntry() const { return m_toExcel; }
    QAction *excel2010Entry() const { return m_toExcel2010; }
    QAction *sqlTextEntry() const { return m_toSqlText; }

    // 导出为Excel: the export the tree window offers too, a workbook or a text format, named after the caption.
    void exportGrid(const ClientDataset *rows, const QString &caption);
    // 导出为Excel2010: a workbook through the workbook export's own dialog.
    void exportWorkbook(const ClientDataset *rows);
    // 导出为SQL文本: "delete from" the table and one insert per row it holds on the server.
    void exportSqlText(const ClientDataset *rows, const QString &table, const QString &caption);

private:
    QMenu *m_menu;
    QAction *m_toExcel;
    QAction *m_toExcel2010;
    QAction *m_toSqlText;
    DatasetGrid *m_grid = nullptr;
};
