/*
 * Creates one month's salary table in a single server batch. create first reads Gz_MonthZb to
 * check that a carried-over month has a predecessor and that the month has no table, then issues a
 * bill number from the shared counter and sends the counter step followed by the statements built
 * by statements. A batch refused because the counter moved is retried with a fresh reading, up to
 * Attempts times; any other refusal ends as Exists when the month has a table by then, else as
 * Failed with the server's message.
 */
#include "gzmonthcreation.h"

#include "billbatch.h"
#include "billnumber.h"
#include "clientdataset.h"
#include "sqltext.h"

using namespace Qt::StringLiterals;

namespace {
// Enough for every clerk of an office creating tables at the same moment.
constexpr int Attempts = 20;
const QString BillKey = u"GZ"_s;
}

const QStringList &GzMonthCreation::carriedColumns()
{
    static const QStringList columns = [] {
        // YGID, then F01…F20 (the arg call pads 7 to "F07"), F30 and F32…F34: 25 columns.
        QStringList list{u"YGID"_s};
        for (int i = 1; i <= 20; ++i)
            list << u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        list << u"F30"_s << u"F32"_s << u"F33"_s << u"F34"_s;
        return list;
    }();
    return columns;
}

QString GzMonthCreation::title(int year, int month)
{
    // No zero padding: 2026 and 3 give "2026年3月".
    return u"%1年%2月"_s.arg(year).arg(month);
}

GzMonthCreation::GzMonthCreation(RemoteConnection &connection, QString userName, QDate serverDate)
    : m_connection(connection), m_userName(std::move(userName)), m_date(serverDate)
{
}

qint64 GzMonthCreation::tableOf(int year, int month) const
{
    ClientDataset reader(&m_connection, u"pTmp"_s);
    reader.setCommandText(u"select ID from Gz_MonthZb where F_Year = "_s + SqlText::literal(year) + u" and F_Month = "_s
                          + SqlText::literal(month));
    reader.open();
    // Only the first row's ID is read; no row gives 0.
    return reader.isEmpty() ? 0 : reader.field(0).asLargeInt();
}

QStringList GzMonthCreation::statements(qint64 id, const QString &billNo, int year, int month, qint64 carriedFrom) const
{
    const QString table = SqlText::literal(id);
    const QString date = SqlText::dateLiteral(m_date);
    const QString y = SqlText::literal(year);
    const QString m = SqlText::literal(month);
    QStringList sql;
    // inserts nothing when the month has a table by now, which the batch's expected row count turns into a refusal
    sql << u"insert into Gz_MonthZb(ID,DJBH,RQ,F_Year,F_Month,F_TableName,F_Creater) select "_s + table + u","_s
               + SqlText::quoted(billNo) + u","_s + date + u","_s + y + u","_s + m + u","_s
               + SqlText::quoted(title(year, month)) + u","_s + SqlText::quoted(m_userName)
               + u" from (select count(*) as N from Gz_MonthZb where F_Year = "_s + y + u" and F_Month = "_s + m
               + u") X where X.N = 0"_s;
    if (carriedFrom == 0) {
        // HH numbers the employees 1, 2, 3… in ascending YG ID.
        sql << u"insert into Gz_Month(ZBID,HH,RQ,YGID) select "_s + table + u", row_number() over (order by ID), "_s
                   + date + u", ID from YG"_s;
        sql << u"insert into Gz_ItemConfig(F_Year,F_Month,F_Name,F_function,F_Gs,F_Color) select "_s + y + u","_s + m
                   + u",F_Name,F_function,F_Gs,F_Color from Gz_Item where F_function <> "_s
                   + SqlText::quoted(QString());
    } else {
        const QString columns = carriedColumns().join(u',');
        // Carried rows keep their HH and the carried columns; ZBID and RQ are the new table's.
        sql << u"insert into Gz_Month(ZBID,RQ,HH,"_s + columns + u") select "_s + table + u","_s + date + u",HH,"_s
                   + columns + u" from Gz_Month where ZBID = "_s + SqlText::literal(carriedFrom);
        // Copies the previous month's catalogue snapshot; for January 2026 that is F_Year 2025,
        // F_Month 12.
        sql << u"insert into Gz_ItemConfig(F_Year,F_Month,F_Name,F_function,F_Gs) select "_s + y + u","_s + m
                   + u",F_Name,F_function,F_Gs from Gz_ItemConfig where F_Year = "_s
                   + SqlText::literal(previousYear(year, month)) + u" and F_Month = "_s
                   + SqlText::literal(previousMonth(month));
    }
    return sql;
}

GzMonthCreation::Result GzMonthCreation::create(int year, int month, bool carryOver) const
{
    Result result;
    try {
        qint64 carriedFrom = 0;
        if (carryOver) {
            // Checked before the month's own table, so a carry-over without a previous table
            // reports NoPreviousMonth even when the month already exists.
            carriedFrom = tableOf(previousYear(year, month), previousMonth(month));
            if (carriedFrom == 0) {
                result.outcome = Outcome::NoPreviousMonth;
                return result;
            }
        }
        if (tableOf(year, month) != 0) {
            result.outcome = Outcome::Exists;
            return result;
        }
        const QString dateText = SqlText::storedDateText(m_date);
        const QString key = BillNumber::counterKey(BillKey, dateText);
        // Each attempt reads the counter again and issues a number from it; the table's ID is that
        // number's value.
        for (int attempt = 0; attempt < Attempts; ++attempt) {
            const BillNumber::Issue issue =
                BillNumber::issue(BillKey, dateText, BillKey, BillBatch::readCounter(m_connection, key));
            const qint64 id = BillNumber::BillNoValue(issue.number);
            const QStringList sql = statements(id, issue.number, year, month, carriedFrom);
            BillBatch batch(m_connection, u"Gz_MonthZb"_s);
            // the counter first: a second clerk's batch waits on its row, then finds it moved and reads again
            batch.counter(issue.counter);
            // Only the header insert carries the expected row count, 1.
            batch.statement(sql.at(0), 1);
            for (int i = 1; i < sql.size(); ++i)
                batch.statement(sql.at(i));
            const std::optional<BillBatch::Failure> failure = batch.send();
            if (!failure) {
                result.outcome = Outcome::Created;
                result.tableId = id;
                result.billNo = issue.number;
                return result;
            }
            // Another clerk advanced the counter first: try again with a new reading.
            if (failure->counterMoved)
                continue;
            // Any other refusal may come from a table created meanwhile; reading again tells
            // Exists from Failed.
            if (tableOf(year, month) != 0) {
                result.outcome = Outcome::Exists;
                return result;
            }
            result.message = failure->message;
            return result;
        }
        // Every attempt met a moved counter; the outcome stays Failed.
        result.message = u"单号计数器已被他人更新，请重新取号"_s;
    } catch (const std::exception &e) {
        // Exceptions from reading or sending end as Failed with their text.
        result.message = QString::fromStdString(e.what());
    }
    return result;
}
