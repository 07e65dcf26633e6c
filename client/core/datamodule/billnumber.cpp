/*
 * Builds bill numbers from a prefix, the date's four-digit year and two-digit month, and a
 * zero-padded counter. issue turns a counter value read from MaxBillNo into the number and the
 * statement that stores the next value. NewBillNo reads, issues and runs, in that order, through
 * the functions it is given.
 */
#include "billnumber.h"

#include "dateranges.h"
#include "sqltext.h"
#include "textroutines.h"
#include "uiservice.h"

#include <stdexcept>

namespace {
QString yearMonth(const QString &dateText)
{
    const QDate date = DateRanges::dateFromText(dateText);
    if (!date.isValid())
        throw std::invalid_argument(QStringLiteral("bill date '%1' is no date").arg(dateText).toStdString());
    // The year is padded to four digits and the month to two, so the year-month part is always six
    // characters.
    return TextRoutines::ZeroPad(4, date.year()) + TextRoutines::ZeroPad(2, date.month());
}
}

QString BillNumber::counterText(const QString &prefix, qint64 counter)
{
    // Counter 7 gives "0007", or "00007" for the prefix "X".
    return TextRoutines::ZeroPad(prefix == QLatin1String("X") ? 5 : 4, counter);
}

QString BillNumber::counterKey(const QString &billKey, const QString &dateText)
{
    return billKey + yearMonth(dateText);
}

QString BillNumber::readStatement(const QString &counterKey)
{
    return QStringLiteral("Select MaxNo from MaxBillNo where TableName=") + SqlText::quoted(counterKey);
}

BillNumber::Issue BillNumber::issue(const QString &prefix, const QString &dateText, const QString &billKey,
                                    std::optional<qint64> maxNo)
{
    const QString key = counterKey(billKey, dateText);
    const QString head = prefix + yearMonth(dateText);
    // With no row yet, number 1 is issued and the row is inserted with 2, the next counter to
    // issue.
    if (!maxNo)
        return {head + counterText(prefix, 1),
                QStringLiteral("INSERT into MaxBillNo(TableName,MaxNo) VALUES (") + SqlText::quoted(key)
                    + QStringLiteral(",2)"),
                BatchStep::counter(key, std::nullopt)};
    // A counter of 7 read gives prefix + YYYYMM + "0007" and sets MaxNo to 8. A value of 0 or less
    // issues 1 and stores 2.
    const qint64 counter = std::max<qint64>(*maxNo, 1);
    return {head + counterText(prefix, counter),
            QStringLiteral("update MaxBillNo set MaxNo = %1 where TableName = ").arg(counter + 1)
                + SqlText::quoted(key),
            BatchStep::counter(key, maxNo)};
}

QString BillNumber::NewBillNo(const QString &prefix, const QString &dateText, const QString &billKey,
                              const CounterReader &read, const StatementRunner &run)
{
    const Issue next = issue(prefix, dateText, billKey, read(readStatement(counterKey(billKey, dateText))));
    if (!run(next.statement))
        throw std::runtime_error(QStringLiteral("单号计数器无法更新：%1").arg(next.statement).toStdString());
    return next.number;
}

qint64 BillNumber::BillNoValue(const QString &billNo)
{
    if (billNo.isEmpty()) {
        UiService::current().warning(QStringLiteral("单号格式错误！"));
        return 0;
    }
    qsizetype first = 0;
    // Skips the prefix's non-digits: "AB0012" leaves "0012", which gives 12.
    while (first < billNo.size() && !billNo.at(first).isDigit())
        ++first;
    const QString digits = billNo.mid(first);
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // toLongLong alone would take a sign or blanks
    bool plain = ok;
    // Only ASCII digits pass, so "AB12 " throws on the trailing blank. A number with no digits at
    // all, or one too big for qint64, already fails toLongLong.
    for (const QChar c : digits)
        plain = plain && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!plain)
        throw std::invalid_argument(QStringLiteral("'%1' is no bill number").arg(billNo).toStdString());
    return value;
}
