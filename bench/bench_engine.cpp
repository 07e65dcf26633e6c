// Reading 100k employee rows through the engine (typed values, column metadata) versus the sqlite3 shell
// reading the same file.
#include "benchdata.h"
#include "ddlwriter.h"
#include "jetdatabase.h"
#include "schema.h"
#include "sqlitedatabase.h"
#include "sqliteshell.h"
#include "wallclock.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {
// The row count fillEmployees is asked to write, and the count every pass must read back; a pass
// that reads a different number is marked as failed.
constexpr int Rows = 100000;

// The function-local statics build the file on the first call only, so both benchmarks read the
// same rows and the fill never falls inside a timed loop. The QTemporaryDir lives until exit, so
// the file lasts the whole run.
const QString &employeeFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("LumoData.mdb"));
        auto db = SqliteDatabase::open(file, SqliteDatabase::Mode::Create);
        // The YG table is created from its definition in SQLite DDL before any row is filled.
        const TableDef *yg = Schema::find(QStringLiteral("YG"));
        for (const QString &ddl : DdlWriter::createTable(*yg, SqlDialect::SQLite))
            db->execute(ddl);
        // The opened database is moved into the JetDatabase, so db is not used again after this
        // line.
        JetDatabase jet(std::move(db));
        fillEmployees(jet, Rows);
        return file;
    }();
    return path;
}

void readThroughEngine(benchmark::State &state)
{
    const QString file = employeeFile();
    auto db = SqliteDatabase::open(file);
    // Each pass runs the whole query and reads every column of every row; DoNotOptimize keeps the
    // value reads from being dropped as unused.
    for (auto _ : state) {
        auto c = db->query(QStringLiteral("select * from YG"));
        const int n = c->columns().size();
        qint64 rows = 0;
        while (c->next()) {
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(c->value(i));
            ++rows;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    // Items are iterations × 100000, so the report shows rows per second.
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(readThroughEngine)->Unit(benchmark::kMillisecond);

void readThroughSqliteShell(benchmark::State &state)
{
    // The shell reads the same file with the same query, given the path in native separators and
    // the expected row count.
    readWithSqliteShell(state, QDir::toNativeSeparators(employeeFile()), "select * from YG", Rows);
}
BENCHMARK(readThroughSqliteShell)->Unit(benchmark::kMillisecond);
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
