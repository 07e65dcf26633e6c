#pragma once
// A grid's shown columns (titles, then every row's display texts) as comma-separated values, an HTML table,
// rich text or tab-separated plain text, all UTF-8 except rich text, which carries its own escapes.
#include <QString>
#include <QStringList>

class QTableView;

class GridTextExport {
public:
    enum class Format { Csv, Html, Rtf, Text };

    // Titles in the first row; every row is fetched first.
    static QList<QStringList> cells(QTableView &view);
    static QString csv(const QList<QStringList> &cells);
    static QString html(const QList<QStringList> &cells, const QString &title);
    static QString rtf(const QList<QStringList> &cells);
    static QString text(const QList<QStringList> &cells);
    // Written beside the target and renamed, so that a failure leaves an existing file alone; false on failure.
    static bool write(QTableView &view, Format format, const QString &fileName, const QString &title);
};
