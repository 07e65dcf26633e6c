#pragma once
// A bill window's sheet going out: 导出Excel writes it as a workbook under a name the clerk chooses (through a
// part file, so that a failure leaves an existing file alone), 打印 shows it in a print preview or prints it into
// a PDF file. The grid shows its print columns while the sheet is laid out. It keeps the window's column layout
// and print template, both read when the window is shown.
#include "tablecolumnlayout.h"

#include <QList>
#include <QMap>
#include <QString>

class ClientDataset;
class DatasetGrid;
class QWidget;
class RemoteConnection;
class TContainerIterator;

class BillOutput {
public:
    BillOutput(DatasetGrid &grid, QWidget *headerPanel)
        : m_grid(grid)
        , m_panel(headerPanel)
    {
    }

    void setLayout(const QList<TableColumnLayout::Column> &layout) { m_layout = layout; }
    const QList<TableColumnLayout::Column> &layout() const { return m_layout; }
    // The stored layout of the window (objectName) applied to the grid, and the Pub_PrintModal row of its
    // caption, if any, taken as the template. Throws what the server throws.
    void load(RemoteConnection &connection, const QString &objectName, const QString &caption);
    // The file the next print goes to as PDF instead of the preview; empty: preview.
    void setPrintFile(const QString &fileName) { m_printFile = fileName; }
    // What goes over the lines.
    void setBill(const QString &title, const QString &number, const QString &date)
    {
        m_title = title;
        m_number = number;
        m_date = date;
    }
    // The title, and from the header its number (DJBH), date (RQ) and the names below the lines (业务员 YWY,
    // 审核人 AuditName, 制表人 CZY).
    void setBill(const QString &title, const ClientDataset &header);

    // A print template (Pub_PrintModal): the workbook is its copy filled with the bill; extra pairs such as
    // "制表人" → the maker go below the lines. An empty file name, or one that does not exist: plain layout.
    void setTemplate(const QString &fileName, int firstDetailRow, const QMap<QString, QString> &extraPairs)
    {
        m_templateFile = fileName;
        m_firstDetailRow = firstDetailRow;
        m_extraPairs = extraPairs;
    }
    bool usesTemplate() const;

    void exportExcel();
    void print(QWidget *parent);

private:
    void prepare(TContainerIterator &writer) const;

    DatasetGrid &m_grid;
    QWidget *m_panel;
    QList<TableColumnLayout::Column> m_layout;
    QString m_printFile;
    QString m_title;
    QString m_number;
    QString m_date;
    QString m_templateFile;
    int m_firstDetailRow = 0;
    QMap<QString, QString> m_extraPairs;
};
