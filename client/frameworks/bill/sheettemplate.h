#pragma once
// A bill filled into a copy of a template workbook, so that the template's formatting stays: the value of each
// named header cell ("单号:", "日期：" …, rows 2 to the first detail row − 1) goes into the first cell right of its
// merged area, the lines go in from the first detail row (the template's rows from there on moved down), and the
// cells of the row after the lines that name an extra pair (业务员, 审核人, 制表人) get its value on their right.
// The template's first worksheet is filled (xl/worksheets/sheet1.xml).
#include "billsheet.h"

#include <QMap>
#include <QString>

#include <optional>

class SheetTemplate {
public:
    // pairs: name → value (header captions and extra pairs, without ":"). The reason when it could not be made.
    static std::optional<QString> fill(const QString &templateFile, const QString &fileName, int firstDetailRow,
                                       const QMap<QString, QString> &pairs, const BillSheet &sheet);
};
