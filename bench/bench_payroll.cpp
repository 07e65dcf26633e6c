// A salary table of 10k employees in 50 departments, with 12 earlier months stored and 40 computed items (the five
// text items have no formula): its recalculation from the client call to the commit, and the creation of a month
// (header, rows, snapshot) in one batch, each against the sqlite3 shell running the same SQLite text between BEGIN
// and COMMIT on a copy of the account set, with our SQLite functions loaded. Both must end with the same contents.
#include "benchserver.h"
#include "billnumber.h"
#include "clientdataset.h"
#include "clientbatch.h"
#include "gzmonthcreation.h"
#include "jettranslator.h"
#include "pairedruns.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmgz_month.h"
#include "tglobal.h"
#include "tgziteminfors.h"
#include "wallclock.h"
#include "sqliteshell.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

using namespace Qt::StringLiterals;

namespace {
constexpr int Employees = 10000;
constexpr int Departments = 50;
// numbered past what the counter hands out this month, so that a new month never meets them
constexpr qint64 Table = 2026129001;
const QDate Today(2026, 12, 13);

std::unique_ptr<BenchServer> benchServer;
std::unique_ptr<TData> module;
std::unique_ptr<TGlobal> session;
QTemporaryDir scratch;

// Formulas in catalogue order, not dependency order; levels run deeper than eight.
QStringList formulas()
{
    QStringList f(40);
    f[39] = u"F38 - F39"_s;                                           // F40 net pay, last level
    f[38] = u"round(F37 * 0.1 + F36 * 0.02, 2)"_s;                    // F39 deductions
    f[37] = u"F30 + F31 + F32 + F33 + F34 + F35 + F36 + F37 - F29"_s; // F38
    f[36] = u"iif(F30 > 5000, (F30 - 5000) * 0.1, 0)"_s;              // F37 tax band
    f[35] = u"iif(F21 <> 0, F22 / F21, 0)"_s;                         // F36 guarded division
    for (int i = 31; i <= 35; ++i)                                    // F31…F35 rates of the gross
        f[i - 1] = u"round(F30 * 0.0%1, 2)"_s.arg(i - 30);
    f[29] = u"F21 + F22 + F23 + F24 + F25 + F26 + F27 + F28 + F11 + F12"_s; // F30 gross: a ten-item sum
    f[28] = u"F20 * 0.5"_s;                                                 // F29
    for (int i = 21; i <= 28; ++i)                                          // F21…F28 each on the one before
        f[i - 1] = i == 21 ? u"F10 + F19"_s : u"F%1 * 1.01 + 1"_s.arg(i - 1, 2, 10, QLatin1Char('0'));
    for (int i = 11; i <= 20; ++i) // F11…F20 on the constants
        f[i - 1] = u"F%1 + F%2 * 0.5"_s.arg(i - 10, 2, 10, QLatin1Char('0'))
                       .arg(i - 9 > 10 ? 10 : i - 9, 2, 10, QLatin1Char('0'));
    for (int i = 2; i <= 10; ++i) // F02…F10 constants of the row
        f[i - 1] = u"%1 + HH / %2"_s.arg(1000 * i).arg(i + 1);
    f[0] = u"F10 * 1.5 + HH / 2"_s; // F01 reads an item listed after it
    return f;
}

BenchServer &server()
{
    if (benchServer)
        return *benchServer;
    benchServer = std::make_unique<BenchServer>(Employees);
    JetDatabase db(SqliteDatabase::open(benchServer->accountFile()));
    Transaction t(db.engine());
    for (int d = 2; d <= Departments; ++d)
        db.execute(u"insert into BM(ID, MC, ParentCode) values(%1, '部门%1', 1)"_s.arg(d));
    db.execute(u"update YG set BMID = ID - (ID / %1) * %1 + 1"_s.arg(Departments));
    const QStringList f = formulas();
    for (int i = 1; i <= 45; ++i) {
        const QString code = u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        db.execute(u"update Gz_Item set F_function = %1, F_Gs = %2 where F_Name = %3"_s.arg(
            SqlText::quoted(u"项目%1"_s.arg(i)), SqlText::quoted(i <= 40 ? f.at(i - 1) : QString()),
            SqlText::quoted(code)));
    }
    // twelve earlier months and this one
    for (int m = 0; m <= 12; ++m) {
        const QDate month = QDate(Today.year(), Today.month(), 1).addMonths(m - 12);
        const qint64 id = month.year() * 1000000LL + month.month() * 10000 + 9001;
        db.execute(u"insert into Gz_MonthZb(ID, DJBH, RQ, F_Year, F_Month, F_TableName, F_Creater) values(%1, 'GZ%1', "
                   "%2, %3, %4, '%3年%4月', '管理员')"_s.arg(id)
                       .arg(SqlText::dateLiteral(month))
                       .arg(month.year())
                       .arg(month.month()));
        db.execute(
            u"insert into Gz_Month(ZBID, HH, RQ, YGID) select %1, row_number() over (order by ID), %2, ID from YG"_s
                .arg(id)
                .arg(SqlText::dateLiteral(month)));
        db.execute(u"insert into Gz_ItemConfig(F_Year,F_Month,F_Name,F_function,F_Gs,F_Color) select %1, %2, F_Name, "
                   "F_function, F_Gs, F_Color from Gz_Item where F_function <> ''"_s.arg(month.year())
                       .arg(month.month()));
    }
    t.commit();
    return *benchServer;
}

TData &dataModule()
{
    if (!module) {
        server();
        module = std::make_unique<TData>();
        session = std::make_unique<TGlobal>();
        session->FRights.setDatasets(&module->tmp(), &module->tmpf(), &module->tmpl());
        session->setUser(1, u"SYS"_s, u"管理员"_s, QString(), QString());
        module->setHost(u"127.0.0.1:%1"_s.arg(server().port()));
        module->connectToServer();
        module->connectAccount(0, u"001"_s);
        TGzItemInfors::instance().Load(module->tmp());
    }
    return *module;
}

// A checksum of a month's rows, every item column weighted by its place.
double checksum(const QString &file, qint64 table)
{
    QStringList terms;
    for (int i = 1; i <= 40; ++i)
        terms << u"total(F%1) * %2"_s.arg(i, 2, 10, QLatin1Char('0')).arg(i);
    auto db = SqliteDatabase::open(file);
    auto c = db->query(u"select %1 + count(*) from Gz_Month where ZBID = %2"_s.arg(terms.join(u" + "_s)).arg(table));
    return c->next() ? c->value(0).toDouble() : -1;
}

// The script the shell runs: our functions, the server's connection settings, the statements in one transaction.
QString script(const QString &name, const QStringList &jet)
{
    QString text = u".load %1 sqlite3_jetshellext_init\n.timeout 5000\nPRAGMA journal_mode=WAL;\nBEGIN;\n"_s.arg(
        QString::fromUtf8(LUMO_JET_SHELL_EXT));
    for (const QString &statement : jet)
        text += JetTranslator::translate(statement, SqlDialect::SQLite) + u";\n"_s;
    text += u"COMMIT;\n"_s;
    const QString path = scratch.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

QString freshCopy(const QString &name)
{
    const QString copy = scratch.filePath(name);
    QFile::remove(copy);
    QFile::remove(copy + u"-wal"_s);
    QFile::remove(copy + u"-shm"_s);
    SqliteDatabase::open(server().accountFile())->vacuumInto(copy);
    return copy;
}

void recalculationThroughClient(benchmark::State &state)
{
    dataModule();
    for (auto _ : state) {
        if (!TGzItemInfors::instance().Recalculate(QString::number(Table)))
            state.SkipWithError("the recalculation failed");
    }
    state.SetItemsProcessed(state.iterations() * Employees);
}
BENCHMARK(recalculationThroughClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void recalculationThroughSqliteShell(benchmark::State &state)
{
    dataModule();
    const QString copy = freshCopy(u"recalc.mdb"_s);
    const QString file =
        script(u"recalc.sql"_s, TGzItemInfors::instance().catalogue().statements(QString::number(Table)));
    for (auto _ : state) {
        if (!runSqliteShell(copy, file, true))
            state.SkipWithError("sqlite3 shell failed");
    }
    // the same text on the same rows: the same numbers
    TGzItemInfors::instance().Recalculate(QString::number(Table));
    if (checksum(copy, Table) != checksum(server().accountFile(), Table))
        state.SkipWithError("the shell and the server ended with different contents");
    state.SetItemsProcessed(state.iterations() * Employees);
}
BENCHMARK(recalculationThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int NewYear = 2027;
constexpr int NewMonth = 1;

void dropNewMonth()
{
    auto c = server().client();
    ClientBatch(*c)
        .statement(u"delete from Gz_Month where ZBID in (select ID from Gz_MonthZb where F_Year = 2027)"_s)
        .statement(u"delete from Gz_MonthZb where F_Year = 2027"_s)
        .statement(u"delete from Gz_ItemConfig where F_Year = 2027"_s)
        .statement(u"delete from MaxBillNo where TableName like 'GZ%'"_s)
        .quiet()
        .send();
}

// The new month made again and again through the client, fresh or carried over from the month before.
void createNewMonth(benchmark::State &state, bool carryOver)
{
    TData &data = dataModule();
    for (auto _ : state) {
        state.PauseTiming();
        dropNewMonth();
        state.ResumeTiming();
        const GzMonthCreation creation(data.cn(), u"管理员"_s, Today);
        if (creation.create(NewYear, NewMonth, carryOver).outcome != GzMonthCreation::Outcome::Created)
            state.SkipWithError("the month was not created");
    }
    state.SetItemsProcessed(state.iterations() * Employees);
}

void creationThroughClient(benchmark::State &state)
{
    createNewMonth(state, false);
}
BENCHMARK(creationThroughClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void creationThroughSqliteShell(benchmark::State &state)
{
    TData &data = dataModule();
    dropNewMonth();
    const GzMonthCreation creation(data.cn(), u"管理员"_s, Today);
    const BillNumber::Issue issue = BillNumber::issue(u"GZ"_s, SqlText::storedDateText(Today), u"GZ"_s, std::nullopt);
    const qint64 id = BillNumber::BillNoValue(issue.number);
    QStringList jet{issue.statement};
    jet << creation.statements(id, issue.number, NewYear, NewMonth, 0);
    const QString file = script(u"create.sql"_s, jet);
    QString copy;
    for (auto _ : state) {
        state.PauseTiming();
        copy = freshCopy(u"create.mdb"_s);
        state.ResumeTiming();
        if (!runSqliteShell(copy, file, true))
            state.SkipWithError("sqlite3 shell failed");
    }
    if (creation.create(NewYear, NewMonth, false).outcome != GzMonthCreation::Outcome::Created
        || checksum(copy, id) != checksum(server().accountFile(), id))
        state.SkipWithError("the shell and the server ended with different contents");
    state.SetItemsProcessed(state.iterations() * Employees);
}
BENCHMARK(creationThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();
// Printed only: a month carried over from the one before (its columns and snapshot copied in one batch), and the
// salary-table window's query read to its last row, as the window reloads after a recalculation.
void carryOverThroughClient(benchmark::State &state)
{
    createNewMonth(state, true);
}
BENCHMARK(carryOverThroughClient)->Unit(benchmark::kMillisecond)->UseRealTime();

void monthRowsReloaded(benchmark::State &state)
{
    TData &data = dataModule();
    ClientDataset &rows = data.tmp();
    int read = 0;
    for (auto _ : state) {
        rows.close();
        rows.setCommandText(TfrmGz_Month::rowsQuery(QString::number(Table), QString()));
        rows.open();
        rows.fetchAll();
        read = rows.recordCount();
        if (read == 0)
            state.SkipWithError("no row arrived");
    }
    rows.close();
    state.counters["rows"] = read; // employees of the month with a department (the window's inner join)
    state.SetItemsProcessed(state.iterations() * read);
}
BENCHMARK(monthRowsReloaded)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairedRuns runs({
        {"salary-10k-recalculation", "recalculationThroughClient", "recalculationThroughSqliteShell", 1.1},
        {"salary-10k-new-month", "creationThroughClient", "creationThroughSqliteShell", 1.1},
    });
    runs.run();
    benchmark::Shutdown();
    module.reset();
    session.reset();
    benchServer.reset();
    return 0;
}
