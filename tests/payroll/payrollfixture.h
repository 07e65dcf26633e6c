#pragma once
// What the payroll tests share: the HR fixture's server and data module, the demo's finished salary table, and
// the rows of a table as the database holds them.
#include "hr/hrfixture.h"

#include <QVariantList>

struct PayrollFixture : HrFixture {
    QString tableId() const { return server->scalar(QStringLiteral("select max(ID) from Gz_MonthZb")).toString(); }
    // Every row of the table, columns F01…F40 by employee, read past the client.
    QList<QVariantList> rows(const QString &table) const
    {
        QList<QVariantList> all;
        const int count =
            server->scalar(QStringLiteral("select count(*) from Gz_Month where ZBID = %1").arg(table)).toInt();
        for (int column = 1; column <= 40; ++column) {
            const QString sql = QStringLiteral("select sum(F%1) + count(F%1) * 0.001 from Gz_Month where ZBID = %2")
                                    .arg(column, 2, 10, QLatin1Char('0'))
                                    .arg(table);
            all.append({column, server->scalar(sql)});
        }
        all.append({QStringLiteral("rows"), count});
        return all;
    }
    double value(const QString &table, const QString &column, qint64 ygid) const
    {
        return server
            ->scalar(
                QStringLiteral("select %1 from Gz_Month where ZBID = %2 and YGID = %3").arg(column, table).arg(ygid))
            .toDouble();
    }
    qint64 firstEmployee(const QString &table) const
    {
        return server->scalar(QStringLiteral("select min(YGID) from Gz_Month where ZBID = %1").arg(table)).toLongLong();
    }
};
