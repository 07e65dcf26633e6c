#pragma once
// Prints the rows of a grid as a table: the window's caption as page header ("宋体" 12 pt bold) and
// "第n页，共m页" as footer ("宋体" 10 pt). Every row is printed, fetching those the model has not read yet.
#include <QString>

class QAbstractItemModel;
class QPrinter;
class QTableView;
class QWidget;

class GridPrinter {
public:
    // The footer pattern; %1 the page, %2 the pages.
    static QString footerText(int page, int pages);
    // The shown columns of the view in the order the clerk sees them.
    static void print(QTableView &view, const QString &title, QPrinter &printer);
    // A PDF file; false when it could not be written.
    static bool printToPdf(QTableView &view, const QString &title, const QString &fileName);
    // The print preview, from which the clerk prints.
    static void preview(QTableView &view, const QString &title, QWidget *parent = nullptr);
};
