#pragma once
// The sqlite3 shell, the yardstick of the benchmarks: a script file run against a database file, or one query
// whose rows are read and thrown away.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <cstdlib>

// bail: stop at the first failing statement (sqlite3 -bail), so that a wrong script cannot pass for a fast one.
inline bool runSqliteShell(const QString &database, const QString &scriptFile, bool bail = false)
{
    const QByteArray command = QByteArray("sqlite3 -batch ") + (bail ? "-bail " : "") + database.toLocal8Bit() + " < "
                               + scriptFile.toLocal8Bit() + " > /dev/null";
    return std::system(command.constData()) == 0;
}

// Each iteration runs the script on a fresh copy of the database; only the shell is timed.
inline void runSqliteShellOnCopies(benchmark::State &state, const QString &database, const QString &copy,
                                   const QString &scriptFile)
{
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(copy);
        QFile::copy(database, copy);
        state.ResumeTiming();
        if (!runSqliteShell(copy, scriptFile))
            state.SkipWithError("sqlite3 shell failed");
    }
}

// Every row of sql read by the shell from database, rows of them, thrown away.
inline void readWithSqliteShell(benchmark::State &state, const QString &database, const char *sql, int rows)
{
    const QByteArray command = "sqlite3 -batch " + database.toLocal8Bit() + " '" + sql + "' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("sqlite3 shell failed");
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
