// The client dataset over an in-process server holding 100k employees: the first packet (what a grid shows
// first), every packet against the sqlite3 shell reading the same rows from the same file (in turns), the heap
// each record keeps (packed rows against the QVariant rows the wire delivers), a title-click sort by name and a
// footer sum.
#include "benchserver.h"
#include "clientdataset.h"
#include "pairedruns.h"
#include "protocol.h"
#include "sqliteshell.h"
#include "wallclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {
constexpr int Rows = 100000;

BenchServer &server()
{
    static BenchServer s(Rows);
    return s;
}

// Heap in use by this process; the server's cursor is gone once the last packet has been read.
qint64 heapInUse()
{
    return qint64(mallinfo2().uordblks);
}

void openFirstPacket(benchmark::State &state)
{
    auto c = server().client();
    for (auto _ : state) {
        ClientDataset ds(c.get(), QStringLiteral("pYg"));
        ds.open();
        if (ds.recordCount() != ClientDataset::PacketRecords)
            state.SkipWithError("wrong first packet");
        ds.close();
    }
}
BENCHMARK(openFirstPacket)->Unit(benchmark::kMillisecond)->UseRealTime();

void openFetchAll(benchmark::State &state)
{
    auto c = server().client();
    double bytesPerRow = 0;
    for (auto _ : state) {
        ClientDataset ds(c.get(), QStringLiteral("pYg"));
        ds.open();
        ds.fetchAll();
        state.PauseTiming();
        if (ds.recordCount() != Rows)
            state.SkipWithError("wrong row count");
        const qint64 loaded = heapInUse();
        ds.close();
        bytesPerRow = double(loaded - heapInUse()) / Rows;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(openFetchAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void readThroughSqliteShell(benchmark::State &state)
{
    readWithSqliteShell(state, server().accountFile(), "select * from YG", Rows);
}
BENCHMARK(readThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same rows kept as the wire delivers them, one QVariant per value: what packing saves.
void variantRowsForComparison(benchmark::State &state)
{
    auto c = server().client();
    double bytesPerRow = 0;
    for (auto _ : state) {
        RowList rows;
        OpenResult first = c->open(QStringLiteral("pYg"));
        rows = std::move(first.rows);
        bool eof = first.eof;
        while (!eof) {
            FetchResult next = c->fetch(first.cursor);
            rows += std::move(next.rows);
            eof = next.eof;
        }
        state.PauseTiming();
        const qint64 loaded = heapInUse();
        const qsizetype count = rows.size();
        rows = RowList();
        bytesPerRow = double(loaded - heapInUse()) / double(count);
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] = bytesPerRow;
}
BENCHMARK(variantRowsForComparison)->Unit(benchmark::kMillisecond)->UseRealTime();

class Loaded {
public:
    Loaded() : m_connection(server().client()), m_dataset(m_connection.get(), QStringLiteral("pYg"))
    {
        m_dataset.open();
        m_dataset.fetchAll();
    }
    ClientDataset &dataset() { return m_dataset; }

private:
    std::unique_ptr<RemoteConnection> m_connection;
    ClientDataset m_dataset;
};

void sortByName(benchmark::State &state)
{
    Loaded loaded;
    ClientDataset &ds = loaded.dataset();
    bool descending = false;
    for (auto _ : state) {
        ds.setSort({{QStringLiteral("XM"), descending}});
        descending = !descending;
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(sortByName)->Unit(benchmark::kMillisecond)->UseRealTime();

void footerSum(benchmark::State &state)
{
    Loaded loaded;
    ClientDataset &ds = loaded.dataset();
    double total = 0;
    for (auto _ : state) {
        // a posted change makes the next sum count again
        ds.edit();
        ds.setValue(QStringLiteral("JBGZ"), total);
        ds.post();
        total = ds.sum(QStringLiteral("JBGZ"));
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(footerSum)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // every packet into a dataset, packed, as a list window holds them; bytes_per_row is its heap per record
    PairedRuns runs({{"into-a-client-dataset-100k-rows", "openFetchAll", "readThroughSqliteShell", 1.6}});
    runs.run();
    benchmark::Shutdown();
    return 0;
}
