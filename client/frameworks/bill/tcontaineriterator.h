#pragma once
// The spreadsheet writer of bills: reads the header panel when it is made, takes the grid, title, number and date,
// lays the bill out as a sheet (BillSheet) and writes it as an .xlsx workbook or prints it (the same sheet drawn
// page by page, with the company's margins).
#include "billsheet.h"

#include <QString>

#include <optional>

class DatasetGrid;
class QPrinter;
class QWidget;

class TContainerIterator {
public:
    // Margins in centimetres.
    struct Margins {
        double top = 1.9;
        double bottom = 1.9;
        double left = 1.8;
        double right = 1.8;
        double header = 0.8;
        double footer = 0.8;
    };

    explicit TContainerIterator(const QWidget *headerPanel);

    void setMargins(const Margins &margins) { m_margins = margins; }
    void setGrid(const DatasetGrid *grid) { m_grid = grid; }
    void setTitle(const QString &title) { m_title = title; }
    void setBillNo(const QString &number) { m_number = number; }
    void setDate(const QString &date) { m_date = date; }

    // The bill laid out (again, from the grid as it is now).
    const BillSheet &sheet();
    // Writes the workbook; the library's reason when it could not.
    std::optional<QString> save(const QString &fileName);
    // Draws the sheet on the printer's pages with the margins; the number of pages.
    int print(QPrinter &printer);

private:
    QList<QList<BillSheet::PanelCell>> m_panel;
    const DatasetGrid *m_grid = nullptr;
    QString m_title;
    QString m_number;
    QString m_date;
    Margins m_margins;
    BillSheet m_sheet;
};
