// A bill of a salary table's size, 10k lines: opened in the bill window, renumbered (its first line deleted) and
// saved in one batch, against the sqlite3 shell running the statements of that save in one transaction on a copy
// of the same account set; and the bill's workbook through the spreadsheet writer against GridExport of the same
// grid. The ratios and their goals are printed after the run.
#include "benchserver.h"
#include "clientbatch.h"
#include "datasetgrid.h"
#include "gridexport.h"
#include "jettranslator.h"
#include "pairedruns.h"
#include "tcontaineriterator.h"
#include "tdata.h"
#include "tfrmcomdj.h"
#include "tglobal.h"
#include "wallclock.h"
#include "sqliteshell.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>

namespace {
// The stored bill's line count: storeBill writes this many, the window save must leave Lines - 1
// after deleting the first, and every measure reports it as items processed.
constexpr int Lines = 10000;

// Process-wide state made on first use and reset in main, in an order that lets the bill window go
// before the data module it reads through, while QApplication still lives.
std::unique_ptr<BenchServer> benchServer;
std::unique_ptr<TData> module;
std::unique_ptr<TGlobal> session;
QTemporaryDir scratch;

BenchServer &server()
{
    // Made on the first call only, so every measure in the process shares one server and one
    // account file.
    if (!benchServer)
        benchServer = std::make_unique<BenchServer>(10);
    return *benchServer;
}

TData &dataModule()
{
    // The session is created together with the module, its rights bound to the module's tmp
    // datasets and its user set before connecting; later calls reuse the connection as it is.
    if (!module) {
        module = std::make_unique<TData>();
        session = std::make_unique<TGlobal>();
        session->FRights.setDatasets(&module->tmp(), &module->tmpf(), &module->tmpl());
        session->setUser(1, QStringLiteral("SYS"), QStringLiteral("管理员"), QString(), QString());
        module->setHost(QStringLiteral("127.0.0.1:%1").arg(server().port()));
        module->connectToServer();
        module->connectAccount(0, QStringLiteral("001"));
    }
    return *module;
}

// The bill as the window shows it: header on FYKZZB, lines on FYKZ.
class BenchBill : public TfrmComDj {
public:
    // The header query is fixed to ID = 1, the bill storeBill writes; the links pair header ID,
    // DJBH and RQ with the lines' ZBID, DJBH and RQ.
    BenchBill()
        : header(&dataModule().cn(), QStringLiteral("pFykzzb"))
        , lines(&dataModule().cn(), QStringLiteral("pFykz"))
    {
        setObjectName(QStringLiteral("frmBenchBill"));
        setWindowTitle(QStringLiteral("费用单"));
        setHeaderTable(QStringLiteral("FYKZZB"));
        setDetailTable(QStringLiteral("FYKZ"));
        setFunctionObject(QStringLiteral("frmBenchBill"));
        header.setCommandText(QStringLiteral("select * from FYKZZB where ID = 1"));
        setHeaderDataset(&header);
        setDetailDataset(&lines);
        setDetailColumns({QStringLiteral("HH"), QStringLiteral("SRZCLBID"), QStringLiteral("JE"), QStringLiteral("ZY")});
        setDetailRequired(QStringLiteral("ZY"));
        setLinks(QStringLiteral("ID,ZBID; DJBH,DJBH; RQ,RQ"));
    }
    ClientDataset header;
    ClientDataset lines;
};

QString lineStatement(int line)
{
    return QStringLiteral("insert into FYKZ(ZBID, HH, RQ, SRZCLBID, JE, ZY, DJBH) values(1, %1, #2026-12-01#, 1, %2,"
                          " '摘要%1', 'KZ2026120001')")
        .arg(line)
        .arg(line % 500 + 0.25);
}

// A stored bill of 10k lines, as every round starts from.
void storeBill()
{
    // Deletes and re-inserts bill 1 in one batch, so each round of the window measure starts from
    // the same 10k stored lines.
    auto c = server().client();
    ClientBatch batch(*c);
    batch.statement(QStringLiteral("delete from FYKZ where ZBID = 1"));
    batch.statement(QStringLiteral("delete from FYKZZB where ID = 1"));
    batch.statement(QStringLiteral("insert into FYKZZB(ID, DJBH, RQ, JSR, JE, uFlag, CZY) values(1, 'KZ2026120001',"
                                   " #2026-12-01#, '李四', 0, 0, '管理员')"));
    for (int line = 1; line <= Lines; ++line)
        batch.statement(lineStatement(line));
    batch.quiet().send();
}

void billThroughWindow(benchmark::State &state)
{
    for (auto _ : state) {
        // Restoring the stored bill is kept out of the timed part; only opening, deleting and
        // saving are measured.
        state.PauseTiming();
        storeBill();
        state.ResumeTiming();
        BenchBill bill;
        bill.show();
        // Deleting the first line leaves Lines - 1, which the save stores renumbered from 1.
        bill.lines.first();
        bill.lines.deleteRecord();
        if (!bill.save() || bill.lines.recordCount() != Lines - 1)
            state.SkipWithError("the bill was not saved");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(billThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statements of the save: the guard, the stored lines replaced, renumbered, and the header's total.
QString saveScript()
{
    // Mirrors the window's save: the guard reads, an update conditioned on uFlag = 0, every stored
    // line deleted and the remaining ones inserted again, then the header total.
    QString script = QStringLiteral("BEGIN;\n");
    const auto add = [&script](const QString &jet) {
        script += JetTranslator::translate(jet, SqlDialect::SQLite) + QStringLiteral(";\n");
    };
    add(QStringLiteral("select * from FYKZZB where ID = 1"));
    add(QStringLiteral("select * from FYKZ where ZBID = 1 order by HH"));
    add(QStringLiteral("update FYKZZB set uFlag = 0 where ID = 1 and uFlag = 0"));
    add(QStringLiteral("delete from FYKZ where ZBID = 1"));
    for (int line = 2; line <= Lines; ++line)
        add(QStringLiteral("insert into FYKZ(ZBID, HH, RQ, SRZCLBID, JE, ZY, DJBH) values(1, %1, #2026-12-01#, 1, %2,"
                           " '摘要%3', 'KZ2026120001')")
                .arg(line - 1)
                .arg(line % 500 + 0.25)
                .arg(line));
    add(QStringLiteral("update FYKZZB set JE = 1 where ID = 1"));
    script += QStringLiteral("COMMIT;\n");
    // The script is written once before timing, so the shell's rounds read only the file.
    const QString path = scratch.filePath(QStringLiteral("save.sql"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(script.toUtf8());
    return path;
}

void billThroughSqliteShell(benchmark::State &state)
{
    // The stored bill is reset first so the copy holds the same 10k lines the window starts from.
    storeBill();
    const QString copy = scratch.filePath(QStringLiteral("copy.mdb"));
    // Any copy from an earlier run is removed before it is written again.
    QFile::remove(copy);
    SqliteDatabase::open(server().accountFile())->vacuumInto(copy);
    const QString script = saveScript();
    // Every round runs on the same copy; the script deletes bill 1's lines before inserting, so a
    // repeated round finds the same state.
    for (auto _ : state) {
        if (!runSqliteShell(copy, script))
            state.SkipWithError("sqlite3 shell failed");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(billThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

// One window with the 10k lines for both workbook measures; closed in main while the application lives.
std::unique_ptr<BenchBill> bill;

BenchBill &shownBill()
{
    // Created once for both workbook measures, which therefore export the same grid.
    if (!bill) {
        storeBill();
        bill = std::make_unique<BenchBill>();
        bill->show();
    }
    return *bill;
}

void sheetThroughWriter(benchmark::State &state)
{
    BenchBill &bill = shownBill();
    const QString file = scratch.filePath(QStringLiteral("writer.xlsx"));
    for (auto _ : state) {
        TContainerIterator writer(bill.headerPanel());
        writer.setGrid(bill.grid());
        writer.setTitle(bill.windowTitle());
        writer.setBillNo(QStringLiteral("KZ2026120001"));
        writer.setDate(QStringLiteral("2026-12-01"));
        if (writer.save(file))
            state.SkipWithError("the writer failed");
    }
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(sheetThroughWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

void gridThroughGridExport(benchmark::State &state)
{
    BenchBill &bill = shownBill();
    const QString file = scratch.filePath(QStringLiteral("grid.xlsx"));
    // Each round exports the whole grid again to the same file.
    for (auto _ : state)
        GridExport::ExportGridToExcel(*bill.grid(), file);
    state.SetItemsProcessed(state.iterations() * Lines);
}
BENCHMARK(gridThroughGridExport)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each entry names a measure of ours, the shell or GridExport as its yardstick, and the ratio
    // goal printed after the run.
    PairedRuns runs({
        {"bill-10k-lines-open-renumber-save", "billThroughWindow", "billThroughSqliteShell", 2},
        {"bill-10k-lines-workbook", "sheetThroughWriter", "gridThroughGridExport", 2},
    });
    runs.run();
    benchmark::Shutdown();
    // The bill goes before the module whose connection its datasets use, and the server last.
    bill.reset();
    module.reset();
    session.reset();
    benchServer.reset();
    return 0;
}
