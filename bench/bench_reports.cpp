// The payroll summaries over 10k employees in 12 departments and 12 monthly salary tables (120k salary rows,
// F01…F40 filled): the department summary and the employee summary over the 12 months, read through the server
// with every row fetched, against the same SQL translated for SQLite in the sqlite3 shell. The queries are the
// summary window's text for items F01…F40. Ours and the shell run in turns; the ratios are printed with the goal.
#include "benchserver.h"
#include "jettranslator.h"
#include "pairedruns.h"
#include "wallclock.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {
constexpr int Employees = 10000;
constexpr int Months = 12;

BenchServer &server()
{
    static BenchServer s(Employees);
    return s;
}

// Twelve departments (1 exists), twelve tables of 2024, every employee in each with F01…F40 filled.
void fillSalaries()
{
    static const bool filled = [] {
        JetDatabase db(SqliteDatabase::open(server().accountFile()));
        Transaction t(db.engine());
        db.execute(QStringLiteral("delete from BM where ID > 1"));
        for (int id = 2; id <= 12; ++id)
            db.execute(QStringLiteral("insert into BM(ID, MC, ParentCode, ZT) values(%1, %2, 1, False)")
                           .arg(id)
                           .arg(SqlText::quoted(QStringLiteral("部门%1").arg(id))));
        for (int m = 1; m <= Months; ++m)
            db.execute(
                QStringLiteral("insert into Gz_MonthZb(ID, F_Year, F_Month, F_TableName) values(%1, 2024, %1, %2)")
                    .arg(m)
                    .arg(SqlText::quoted(QStringLiteral("2024年%1月工资表").arg(m))));
        QStringList columns;
        QStringList values;
        for (int n = 1; n <= 40; ++n) {
            columns << QStringLiteral("F%1").arg(n, 2, 10, QLatin1Char('0'));
            values << QStringLiteral("(Y.ID mod %1) + %2.25").arg(n + 7).arg(n);
        }
        db.execute(QStringLiteral("insert into Gz_Month(ZBID, YGID, %1) select A.ID, Y.ID, %2 from Gz_MonthZb A, YG Y")
                       .arg(columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        t.commit();
        return true;
    }();
    (void)filled;
}

QString summarySql(bool byEmployee)
{
    QStringList sums;
    for (int n = 1; n <= 40; ++n)
        sums << QStringLiteral("Sum(B.F%1) As F%1_1").arg(n, 2, 10, QLatin1Char('0'));
    QString sql = byEmployee ? QStringLiteral(" select Y.ID, Y.BH, Y.XM as MC") : QStringLiteral(" select C.MC");
    sql += QStringLiteral(", ") + sums.join(QLatin1Char(','))
           + QStringLiteral(" from Gz_MonthZb A,Gz_Month B,YG Y,BM C  where A.id=B.zbid  and B.ygid=Y.id   and "
                            "Y.bmid=C.id    and A.F_Year*100+A.F_Month >= 202401 and A.F_Year*100+A.F_Month <= 202412");
    return sql + (byEmployee ? QStringLiteral(" Group by Y.ID, Y.BH, Y.XM") : QStringLiteral(" Group by C.MC"));
}

qint64 readAll(RemoteConnection &c, const QString &sql)
{
    const OpenResult first = c.open(QStringLiteral("pQryPub"), sql);
    qint64 rows = first.rows.size();
    bool eof = first.eof;
    while (!eof) {
        const FetchResult next = c.fetch(first.cursor);
        rows += next.rows.size();
        eof = next.eof;
    }
    return rows;
}

void throughServer(benchmark::State &state, bool byEmployee)
{
    fillSalaries();
    auto c = server().client();
    const qint64 expected = byEmployee ? Employees : 12;
    for (auto _ : state) {
        if (readAll(*c, summarySql(byEmployee)) != expected)
            state.SkipWithError("wrong row count");
    }
}

void throughShell(benchmark::State &state, bool byEmployee)
{
    fillSalaries();
    const QString sql = JetTranslator::translate(summarySql(byEmployee), SqlDialect::SQLite);
    const QByteArray command = "sqlite3 -batch " + server().accountFile().toLocal8Bit() + " \""
                               + sql.toUtf8().replace('"', "\\\"") + "\" > /dev/null";
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("sqlite3 shell failed");
    }
}

void departmentSummaryThroughServer(benchmark::State &state)
{
    throughServer(state, false);
}
void departmentSummaryThroughSqliteShell(benchmark::State &state)
{
    throughShell(state, false);
}
void employeeSummaryThroughServer(benchmark::State &state)
{
    throughServer(state, true);
}
void employeeSummaryThroughSqliteShell(benchmark::State &state)
{
    throughShell(state, true);
}
BENCHMARK(departmentSummaryThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(departmentSummaryThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(employeeSummaryThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(employeeSummaryThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    WallClock::pinProcessZone();
    benchmark::Initialize(&argc, argv);
    // the employee summary's goal is ours: it returns 10000 rows where the department summary returns 12
    PairedRuns runs(
        {{"department_summary", "departmentSummaryThroughServer", "departmentSummaryThroughSqliteShell", 1.3},
         {"employee_summary", "employeeSummaryThroughServer", "employeeSummaryThroughSqliteShell", 1.5}});
    runs.run();
    benchmark::Shutdown();
    return 0;
}
