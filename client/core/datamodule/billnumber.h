#pragma once
// Bill numbers: a prefix, the year and month of the bill's date and a counter that restarts every month for
// every bill key. The counters live in the account database's MaxBillNo table (TableName = key + year + month,
// MaxNo = the next counter to issue); the reading and writing of it is handed in, so that the data module
// plugs in here.
#include "batchprotocol.h"

#include <QString>

#include <functional>
#include <optional>

class BillNumber {
public:
    // What issuing one number takes: the number, and the statement that advances the counter; or, for a number
    // saved in a batch with its bill, the step that advances the counter only if nobody has since it was read.
    struct Issue {
        QString number;
        QString statement;
        BatchStep counter;
    };

    // "0001"; five digits for the prefix "X". A counter wider than that keeps all its digits ("10000"), so that
    // numbers never repeat.
    static QString counterText(const QString &prefix, qint64 counter);
    // bill key + YYYY + MM of the date text; throws std::invalid_argument when the text is no date.
    static QString counterKey(const QString &billKey, const QString &dateText);
    // The statement that reads the counter of a key.
    static QString readStatement(const QString &counterKey);
    // maxNo is the counter read (nothing: no row yet; 0 or less counts as 1).
    static Issue issue(const QString &prefix, const QString &dateText, const QString &billKey,
                       std::optional<qint64> maxNo);

    // Reads MaxNo with the read statement (nothing when there is no row) and runs a statement (true on success).
    using CounterReader = std::function<std::optional<qint64>(const QString &sql)>;
    using StatementRunner = std::function<bool(const QString &sql)>;
    // Issues the next number of the month for the key and advances the counter. Throws std::runtime_error when
    // the counter cannot be advanced: a number not counted would be issued again.
    static QString NewBillNo(const QString &prefix, const QString &dateText, const QString &billKey,
                             const CounterReader &read, const StatementRunner &run);

    // The numeric part: the digits from the first digit to the end. An empty number shows "单号格式错误！"
    // and gives 0; a number without digits, or with something else after its first digit, throws
    // std::invalid_argument.
    static qint64 BillNoValue(const QString &billNo);
};
