// 员工资料 over account sets of 10k and 100k employees spread over a department tree, offscreen: from opening the
// window to its first rows painted with the tree built, against the same query read to its first 2000 rows
// through the engine alone; the memory each row keeps once the grid is scrolled to the end; and a search in the
// picker at 100k, from Enter to the rows shown, for a number prefix and for the empty box. The window and the
// engine run in turns (PairedRuns); the ratios and the other goals are printed after the run.
#include "benchgrid.h"
#include "benchserver.h"
#include "datasetgrid.h"
#include "pairedruns.h"
#include "tdata.h"
#include "tfrmeemployee.h"
#include "tglobal.h"
#include "wallclock.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>

namespace {
using namespace BenchGrid;

// Eleven departments under the company's root: three divisions, each with its groups (the bench rows use 1…12).
void addDepartments(const BenchServer &server)
{
    auto c = server.client();
    c->execute(QStringLiteral("pTmp"), QStringLiteral("delete from BM where ID > 1"));
    for (int id = 2; id <= 12; ++id) {
        const int parent = id <= 4 ? 1 : 2 + (id - 5) % 3;
        c->execute(QStringLiteral("pTmp"),
                   QStringLiteral("insert into BM(ID, MC, ParentCode, ZT) values(%1, %2, %3, False)")
                       .arg(id)
                       .arg(SqlText::quoted(QStringLiteral("部门%1").arg(id)))
                       .arg(parent));
    }
}

// Ten numbers start with it: 000010 … 000019.
const QString Prefix = QStringLiteral("00001");

std::map<int, std::unique_ptr<BenchServer>> servers;
std::unique_ptr<TData> module;
std::unique_ptr<TGlobal> session;

BenchServer &server(int rows)
{
    auto &s = servers[rows];
    if (!s) {
        s = std::make_unique<BenchServer>(rows);
        addDepartments(*s);
    }
    return *s;
}

// The data module and the session of the process, bound to the account set of the size asked for.
TData &data(int rows)
{
    static int bound = 0;
    if (!module) {
        module = std::make_unique<TData>();
        session = std::make_unique<TGlobal>();
        session->FRights.FCompanyName = QStringLiteral("测试公司");
        session->FRights.setDatasets(&module->tmp(), &module->tmpf(), &module->tmpl());
    }
    if (bound != rows) {
        for (ClientDataset *d : module->datasets())
            d->close();
        module->setHost(QStringLiteral("127.0.0.1:%1").arg(server(rows).port()));
        module->connectToServer();
        module->connectAccount(0, QStringLiteral("001"));
        bound = rows;
    }
    return *module;
}

QString listSql(const QString &text)
{
    return TfrmEemployee::listQuery(TSystemFunctionRight::InitialDeptSource, TfrmEemployee::searchFilter(text));
}

// The list's query through the engine alone, read to its first packet, every column of every row.
int readThroughEngine(const QString &file, const QString &sql, int limit)
{
    JetDatabase db(SqliteDatabase::open(file));
    auto cursor = db.query(sql);
    int rows = 0;
    const int columns = int(cursor->columns().size());
    while (rows < limit && cursor->next()) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(cursor->value(c));
        ++rows;
    }
    return rows;
}

DatasetGrid &gridOf(const QWidget &window)
{
    return *window.findChild<DatasetGrid *>(QStringLiteral("DBGrid1"));
}

std::unique_ptr<TfrmEemployee> openList()
{
    auto window = std::make_unique<TfrmEemployee>();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->resize(1000, 600);
    window->show();
    gridOf(*window).viewport()->repaint();
    return window;
}

void listThroughEngine(benchmark::State &state)
{
    const int rows = int(state.range(0));
    const QString file = server(rows).accountFile();
    const QString sql = listSql(QString());
    for (auto _ : state) {
        if (readThroughEngine(file, sql, ClientDataset::PacketRecords) != ClientDataset::PacketRecords)
            state.SkipWithError("fewer rows than a packet");
    }
}
BENCHMARK(listThroughEngine)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the window made (as the command makes it) to its first rows painted, the tree built.
void listOpened(benchmark::State &state)
{
    const int rows = int(state.range(0));
    data(rows);
    for (auto _ : state) {
        auto window = openList();
        state.PauseTiming();
        const auto *tree = window->findChild<QTreeWidget *>(QStringLiteral("stDBTree1"));
        if (gridOf(*window).model()->rowCount() != ClientDataset::PacketRecords || tree->topLevelItemCount() != 1
            || tree->topLevelItem(0)->childCount() == 0)
            state.SkipWithError("not the first packet under a built tree");
        window->close();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(listOpened)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every row brought in through the view: the time, and what each row keeps on the heap and in memory.
void listScrolledToTheEnd(benchmark::State &state)
{
    const int rows = int(state.range(0));
    data(rows);
    double heapPerRow = 0;
    double residentPerRow = 0;
    double widgetsAdded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const qint64 heapBefore = heapInUse();
        const qint64 residentBefore = residentBytes();
        auto window = openList();
        const qsizetype widgetsBefore = QApplication::allWidgets().size();
        state.ResumeTiming();
        scrollToEnd(gridOf(*window));
        state.PauseTiming();
        if (gridOf(*window).model()->rowCount() != rows)
            state.SkipWithError("not every row arrived");
        heapPerRow = double(heapInUse() - heapBefore) / rows;
        residentPerRow = double(residentBytes() - residentBefore) / rows;
        widgetsAdded = double(QApplication::allWidgets().size() - widgetsBefore);
        window->close();
        window.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["heap_bytes_per_row"] = heapPerRow;
    state.counters["rss_bytes_per_row"] = residentPerRow;
    state.counters["widgets_added"] = widgetsAdded;
}
BENCHMARK(listScrolledToTheEnd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

constexpr int PickerRows = 100000;

void pickerThroughEngine(benchmark::State &state, const QString &text)
{
    const QString file = server(PickerRows).accountFile();
    const QString sql = listSql(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(readThroughEngine(file, sql, ClientDataset::PacketRecords));
}
BENCHMARK_CAPTURE(pickerThroughEngine, prefix, Prefix)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(pickerThroughEngine, empty, QString())->Unit(benchmark::kMillisecond)->UseRealTime();

// From Enter in the picker's box to the rows painted.
void pickerSearch(benchmark::State &state, const QString &text, int expected)
{
    data(PickerRows);
    TfrmEemployee picker;
    picker.setAttribute(Qt::WA_DeleteOnClose, false);
    picker.setPickerMode();
    picker.resize(1000, 600);
    picker.show();
    auto *box = picker.findChild<QLineEdit *>(QStringLiteral("RzBtnNo"));
    box->setText(text);
    for (auto _ : state) {
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &enter);
        gridOf(picker).viewport()->repaint();
        if (picker.FDataSet->recordCount() != expected)
            state.SkipWithError("another number of rows");
    }
    picker.close();
}
BENCHMARK_CAPTURE(pickerSearch, prefix, Prefix, 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(pickerSearch, empty, QString(), ClientDataset::PacketRecords)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The window against the engine alone in turns (PairedRuns), and the goals without a yardstick: each run's time
// and counters are kept for them.
class GoalReporter : public PairedRuns {
public:
    GoalReporter()
        : PairedRuns({
              {"employee-list-10k-first-rows", "listOpened/10000", "listThroughEngine/10000", 1.5},
              {"employee-list-100k-first-rows", "listOpened/100000", "listThroughEngine/100000", 1.5},
              {"picker-empty-box-100k-rows", "pickerSearch/empty", "pickerThroughEngine/empty", 1.5},
          })
    {
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1000.0;
            for (const auto &[name, counter] : run.counters)
                m_counters[run.benchmark_name() + "." + name] = counter.value;
        }
        PairedRuns::ReportRuns(runs);
    }
    void printGoals() const
    {
        std::fflush(stdout);
        for (const char *size : {"10000", "100000"}) {
            const std::string rows = size;
            seconds("listOpened/" + rows, rows == "10000" ? 0.15 : 0.6, "员工资料 " + rows + " rows, first rows");
            const auto heap =
                m_counters.find("listScrolledToTheEnd/" + rows + "/iterations:2/real_time.heap_bytes_per_row");
            if (heap != m_counters.end())
                std::printf("员工资料 %s rows scrolled to the end: %.0f bytes of heap per row (goal <= 1024)%s\n", size,
                            heap->second, heap->second <= 1024 ? "" : ", over the goal");
        }
        seconds("pickerSearch/empty", 0.6, "picker, empty box, 100000 rows");
        seconds("pickerSearch/prefix", 0.15, "picker, a prefix of ten, 100000 rows");
        std::fflush(stdout);
    }

private:
    void seconds(const std::string &measured, double limit, const std::string &what) const
    {
        const auto a = m_seconds.find(measured + "/real_time");
        if (a == m_seconds.end())
            return;
        std::printf("%s: %.3f s (goal < %.2f s)%s\n", what.c_str(), a->second, limit,
                    a->second < limit ? "" : ", over the goal");
    }

    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_counters;
};

} // namespace

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    GoalReporter reporter;
    reporter.run();
    reporter.printGoals();
    benchmark::Shutdown();
    session.reset();
    module.reset();
    servers.clear();
    return 0;
}
