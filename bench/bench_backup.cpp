// 备份数据 and 恢复数据 of an account set of 100k employees through the client: the backup against the sqlite3
// shell's .dump, the restore against the shell running the same inserts (translated) in one transaction on a copy,
// with the client's peak memory. Ours and the shell run in turns; the ratios are printed with their goals.
#include "benchserver.h"
#include "cpumeter.h"
#include "jettranslator.h"
#include "pairedruns.h"
#include "remoteimporttarget.h"
#include "silentui.h"
#include "sqltextimport.h"
#include "tdata.h"
#include "tfrmexportsql.h"
#include "uiservice.h"
#include "wallclock.h"
#include "sqliteshell.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <memory>

namespace {
constexpr int Rows = 100000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<BenchServer> server;
    std::unique_ptr<TData> data;
    QString backup;      // the client's backup, restored by the client
    QString shellScript; // the same statements for the shell, in one transaction
};
std::unique_ptr<Fixture> fixture;

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

Fixture &setup()
{
    if (fixture)
        return *fixture;
    fixture = std::make_unique<Fixture>();
    Fixture &f = *fixture;
    f.server = std::make_unique<BenchServer>(Rows);
    f.data = std::make_unique<TData>();
    f.data->setHost(QStringLiteral("127.0.0.1:%1").arg(f.server->port()));
    f.data->connectToServer();
    f.data->connectAccount(0, QStringLiteral("001"));
    f.backup = f.dir.filePath(QStringLiteral("backup.txt"));
    f.shellScript = f.dir.filePath(QStringLiteral("shell.sql"));
    return f;
}

bool writeBackup(const QString &path)
{
    SilentUi ui;
    UiService *previous = UiService::install(&ui);
    bool written = false;
    {
        TFrmExportSQL window;
        written = window.writeFile(path);
    }
    UiService::install(previous);
    return written;
}

// The backup's statements as the server would run them on SQLite, between BEGIN and COMMIT.
void writeShellScript(Fixture &f)
{
    QFile in(f.backup);
    QFile out(f.shellScript);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return;
    out.write("BEGIN;\n");
    while (!in.atEnd()) {
        const QString line = QString::fromUtf8(in.readLine()).trimmed();
        if (!line.isEmpty())
            out.write((JetTranslator::translate(line, SqlDialect::SQLite) + QStringLiteral(";\n")).toUtf8());
    }
    out.write("COMMIT;\n");
}

void backupThroughClient(benchmark::State &state)
{
    Fixture &f = setup();
    const double before = peakMegabytes();
    CpuMeter cpu(RUSAGE_SELF); // the client and the server's thread
    for (auto _ : state) {
        cpu.start();
        if (!writeBackup(f.backup))
            state.SkipWithError("backup not written");
        cpu.stop();
    }
    cpu.report(state);
    state.counters["peak_rss_growth_MB"] = peakMegabytes() - before;
    // every round writes the same backup; translating it for the shell takes longer than the backup itself
    if (!QFile::exists(f.shellScript))
        writeShellScript(f);
}
BENCHMARK(backupThroughClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void dumpThroughSqliteShell(benchmark::State &state)
{
    Fixture &f = setup();
    const QByteArray command = "sqlite3 -batch " + f.server->accountFile().toLocal8Bit() + " .dump > "
                               + f.dir.filePath(QStringLiteral("dump.sql")).toLocal8Bit();
    CpuMeter cpu(RUSAGE_CHILDREN);
    for (auto _ : state) {
        cpu.start();
        if (std::system(command.constData()) != 0)
            state.SkipWithError("sqlite3 shell failed");
        cpu.stop();
    }
    cpu.report(state);
}
BENCHMARK(dumpThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void restoreThroughClient(benchmark::State &state)
{
    Fixture &f = setup();
    SilentUi ui;
    UiService *previous = UiService::install(&ui);
    const double before = peakMegabytes();
    for (auto _ : state) {
        const SqlTextImport::Result result = SqlTextImport::importFile(
            f.backup, [&f] { return std::make_unique<RemoteImportTarget>(f.data->cn()); });
        if (!result.committed || !result.failed.isEmpty())
            state.SkipWithError(qPrintable(ui.last));
    }
    state.counters["peak_rss_growth_MB"] = peakMegabytes() - before;
    UiService::install(previous);
}
BENCHMARK(restoreThroughClient)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void restoreThroughSqliteShell(benchmark::State &state)
{
    Fixture &f = setup();
    runSqliteShellOnCopies(state, f.server->accountFile(), f.dir.filePath(QStringLiteral("shell.db")), f.shellScript);
}
BENCHMARK(restoreThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // one run of each per round; the rounds alternate ours and the shell
    PairedRuns runs({
        {"backup-100k-employees", "backupThroughClient", "dumpThroughSqliteShell", 1.5},
        {"restore-100k-employees", "restoreThroughClient", "restoreThroughSqliteShell", 3},
    });
    runs.run();
    benchmark::Shutdown();
    fixture.reset();
    return 0;
}
