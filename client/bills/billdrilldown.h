#pragma once
// Opens what a row of a detail report (a report window whose caption holds "明细") stands for: by its type LX an
// expense or income bill shown as a single bill in view mode, or a transfer in the transfer view; the document's ID
// from ZBID, else ID. A type it does not know, no ID, or a document no longer stored: "不能打开此单据。".
#include <QString>
#include <QVariantHash>

#include <optional>

class QWidget;

class BillDrillDown {
public:
    // False when the caption is not a detail report's or the row has no LX or ID column (nothing happened);
    // true when the row was dealt with, the document shown or the clerk told why not.
    static bool open(const QString &caption, const QVariantHash &row, QWidget *parent);
    // The row's document ID: a positive whole number from ZBID, else ID; nothing for anything else.
    static std::optional<qint64> documentId(const QVariantHash &row);
    static QString cannotOpenText() { return QStringLiteral("不能打开此单据。"); }

private:
    static bool billStored(const QString &table, qint64 id);
    static void refuse();
};
