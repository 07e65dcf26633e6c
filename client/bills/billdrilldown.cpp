/*
 * Decides whether a report row can be opened, and opens it. open filters on the caption and the
 * columns, documentId turns the ZBID or ID value into a positive whole number, and the type LX
 * picks either the cash bill window of that kind, checked against its header table first, or the
 * transfer view. Every row that gets past the first filter ends in a shown document or in refuse's
 * error box, so the result tells the caller whether anything is left for it to do.
 */
#include "billdrilldown.h"

#include "cashbillkind.h"
#include "clientdataset.h"
#include "commonroutines.h"
#include "sqltext.h"
#include "tfrmcashbill.h"
#include "tfrmyhckqkview.h"
#include "uiservice.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// the row's value by column name, whatever case the engine gave the name
std::optional<QVariant> column(const QVariantHash &row, const QString &name)
{
    // Names are compared without case, so a key "zbid" or "Zbid" still matches; if two keys differ
    // only by case, the first one met wins.
    for (auto it = row.constBegin(); it != row.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return std::nullopt;
}
} // namespace

std::optional<qint64> BillDrillDown::documentId(const QVariantHash &row)
{
    // ID is read only when the row has no ZBID column at all; a ZBID column holding null gives no
    // ID rather than falling back to ID.
    std::optional<QVariant> value = column(row, u"ZBID"_s);
    if (!value)
        value = column(row, u"ID"_s);
    if (!value || value->isNull())
        return std::nullopt;
    switch (value->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long: {
        const qint64 id = value->toLongLong();
        return id > 0 ? std::optional<qint64>(id) : std::nullopt;
    }
    // A double counts only when it is whole: 42.0 gives 42, while 42.5 and 0.0 give nothing. The
    // 9.0e15 bound stays below the point where doubles stop holding every whole number exactly.
    case QMetaType::Double: {
        const double number = value->toDouble();
        if (number < 1 || number > 9.0e15 || number != std::floor(number))
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        // At most 15 digits with spaces around them: " 0042 " gives 42, while "0" and "12a" give
        // nothing. Fifteen digits always fit a qint64.
        static const QRegularExpression digits(u"^\\s*[0-9]{1,15}\\s*$"_s);
        const QString text = value->toString();
        if (!digits.match(text).hasMatch() || text.trimmed().toLongLong() <= 0)
            return std::nullopt;
        return text.trimmed().toLongLong();
    }
    default:
        return std::nullopt;
    }
}

bool BillDrillDown::open(const QString &caption, const QVariantHash &row, QWidget *parent)
{
    if (!caption.contains(u"明细"_s))
        return false;
    const std::optional<QVariant> type = column(row, u"LX"_s);
    if (!type || (!column(row, u"ZBID"_s) && !column(row, u"ID"_s)))
        return false;
    const QString kindName = type->toString().trimmed();
    const std::optional<qint64> id = documentId(row);
    // From here on the result is true: an unusable ID, an unknown type or a missing document each
    // gets the refusal instead.
    if (!id) {
        refuse();
        return true;
    }
    if (const CashBillKind *kind = CashBillKind::ofType(kindName)) {
        // A bill deleted since the report was run is refused here, before any window is built.
        if (!billStored(kind->headerTable, *id)) {
            refuse();
            return true;
        }
        TfrmCashBill bill(*kind, parent);
        bill.showStoredBill(*id);
        bill.exec();
        return true;
    }
    if (kindName == u"帐户转入"_s || kindName == u"帐户转出"_s) {
        TfrmYhckqkView view(parent);
        // load reports whether the transfer was found; false gets the same refusal as a missing
        // bill.
        if (!view.load(*id)) {
            refuse();
            return true;
        }
        view.exec();
        return true;
    }
    refuse();
    return true;
}

bool BillDrillDown::billStored(const QString &table, qint64 id)
{
    return CommonRoutines::RecordExists(u"select top 1 1 from "_s + table + u" where ID = "_s + SqlText::literal(id));
}

void BillDrillDown::refuse()
{
    UiService::current().error(cannotOpenText(), u"操作失败"_s);
}
