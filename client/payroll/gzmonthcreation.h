#pragma once
// Creating the salary table of one month: the header with its bill number, a row per employee (or the carried
// columns of the previous month's rows) and the snapshot of the item catalogue, sent as one batch. The check that
// the month has no table yet is part of that batch and the number's counter is advanced in it, so two clerks
// creating the same month get one table, and a refused creation leaves no part of it nor a used number behind.
#include <QDate>
#include <QString>
#include <QStringList>

class RemoteConnection;

class GzMonthCreation {
public:
    enum class Outcome { Created, NoPreviousMonth, Exists, Failed };
    struct Result {
        Outcome outcome = Outcome::Failed;
        qint64 tableId = 0;
        QString billNo;
        // Failed: the server's reason.
        QString message;
    };

    // The columns that carry over into the next month; the others start empty.
    static const QStringList &carriedColumns();
    static int previousYear(int year, int month) { return month == 1 ? year - 1 : year; }
    static int previousMonth(int month) { return month == 1 ? 12 : month - 1; }
    static bool validPeriod(int year, int month) { return year >= 1900 && year <= 9999 && month >= 1 && month <= 12; }
    // "2026年12月"
    static QString title(int year, int month);

    GzMonthCreation(RemoteConnection &connection, QString userName, QDate serverDate);

    // The ID of the table of that month; 0 when there is none.
    qint64 tableOf(int year, int month) const;
    // Stores the month; recalculating a new table is the caller's step, after this commits.
    Result create(int year, int month, bool carryOver) const;

    // The statements after the counter step, for a header of that ID and number; carriedFrom 0: rows for every
    // employee, numbered by ascending ID.
    QStringList statements(qint64 id, const QString &billNo, int year, int month, qint64 carriedFrom) const;

private:
    RemoteConnection &m_connection;
    QString m_userName;
    QDate m_date;
};
