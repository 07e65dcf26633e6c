// A DatasetGrid over the 100k employees of the benchmark server, offscreen: the time until the first rows are
// painted (open, first packet, model, view), the time to scroll to the end as a clerk dragging the scroll bar
// would (every packet fetched through the view), and the memory each row keeps once all have arrived.
#include "benchgrid.h"
#include "benchserver.h"
#include "clientdataset.h"
#include "datasetgrid.h"
#include "fieldformatter.h"
#include "wallclock.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

namespace {
using namespace BenchGrid;

constexpr int Rows = 100000;

BenchServer &server()
{
    static BenchServer s(Rows);
    return s;
}

void showFirstRows(DatasetGrid &grid)
{
    grid.resize(1000, 600);
    grid.show();
    grid.viewport()->repaint();
}

void firstRowsVisible(benchmark::State &state)
{
    auto c = server().client();
    for (auto _ : state) {
        ClientDataset ds(c.get(), QStringLiteral("pYg"));
        ds.open();
        DatasetGrid grid;
        grid.setDataset(&ds);
        showFirstRows(grid);
        if (grid.model()->rowCount() != ClientDataset::PacketRecords)
            state.SkipWithError("more than the first packet was read");
        state.PauseTiming();
        grid.hide();
        ds.close();
        state.ResumeTiming();
    }
}
BENCHMARK(firstRowsVisible)->Unit(benchmark::kMillisecond)->UseRealTime();

void scrollToTheEnd(benchmark::State &state)
{
    auto c = server().client();
    double heapPerRow = 0;
    double residentPerRow = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        const qint64 heapBefore = heapInUse();
        const qint64 residentBefore = residentBytes();
        auto ds = std::make_unique<ClientDataset>(c.get(), QStringLiteral("pYg"));
        ds->open();
        auto grid = std::make_unique<DatasetGrid>();
        grid->setDataset(ds.get());
        showFirstRows(*grid);
        state.ResumeTiming();
        scrollToEnd(*grid);
        state.PauseTiming();
        if (grid->model()->rowCount() != Rows)
            state.SkipWithError("not every row arrived");
        heapPerRow = double(heapInUse() - heapBefore) / Rows;
        residentPerRow = double(residentBytes() - residentBefore) / Rows;
        grid.reset();
        ds.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    state.counters["heap_bytes_per_row"] = heapPerRow;
    state.counters["rss_bytes_per_row"] = residentPerRow;
}
BENCHMARK(scrollToTheEnd)->Unit(benchmark::kMillisecond)->UseRealTime();

// Painting a screenful deep in the rows: what each scroll step costs once the rows are there.
void paintAtTheEnd(benchmark::State &state)
{
    auto c = server().client();
    ClientDataset ds(c.get(), QStringLiteral("pYg"));
    ds.open();
    ds.fieldByName(QStringLiteral("JBGZ")).setDisplayFormat(QStringLiteral("#,0.00"));
    DatasetGrid grid;
    grid.setDataset(&ds);
    grid.setFooterFields({QStringLiteral("JBGZ")});
    showFirstRows(grid);
    scrollToEnd(grid);
    QScrollBar *bar = grid.verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        bar->setValue(bar->maximum() - (step++ % 50) * 20);
        grid.viewport()->repaint();
    }
}
BENCHMARK(paintAtTheEnd)->Unit(benchmark::kMicrosecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FieldFormatter::install();
    server();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
