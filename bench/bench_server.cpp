// The server end to end over TCP: 100k employees opened through a provider (every packet) versus the sqlite3
// shell on the same file, 16 concurrent clients versus one, and one change set of 10k inserted rows.
#include "benchserver.h"
#include "protocol.h"
#include "wallclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {
constexpr int Rows = 100000;

BenchServer &server()
{
    static BenchServer s(Rows);
    return s;
}

qint64 readAll(RemoteConnection &c, const QString &sql)
{
    const OpenResult first = c.open(QStringLiteral("pYg"), sql);
    qint64 rows = first.rows.size();
    bool eof = first.eof;
    while (!eof) {
        const FetchResult next = c.fetch(first.cursor);
        rows += next.rows.size();
        eof = next.eof;
    }
    return rows;
}

void openThroughServer(benchmark::State &state)
{
    auto c = server().client();
    for (auto _ : state) {
        if (readAll(*c, QStringLiteral("select * from YG")) != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(openThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void readThroughSqliteShell(benchmark::State &state)
{
    const QByteArray command = "sqlite3 -batch " + server().accountFile().toLocal8Bit() + " 'select * from YG' > /dev/null";
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("sqlite3 shell failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(readThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

// Clients on threads of their own, as a RemoteConnection must be used on the thread that made it; each round
// every client reads the same 5000 employees at the same time.
class ClientCrowd {
public:
    explicit ClientCrowd(int size)
    {
        for (int i = 0; i < size; ++i)
            m_threads.emplace_back([this] { serve(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready == int(m_threads.size()); });
    }
    ~ClientCrowd()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    // How many clients got another row count than they should.
    int round()
    {
        std::unique_lock lock(m_mutex);
        m_done = 0;
        m_wrong = 0;
        ++m_round;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_done == int(m_threads.size()); });
        return m_wrong;
    }

private:
    void serve()
    {
        auto c = server().client();
        std::unique_lock lock(m_mutex);
        ++m_ready;
        m_changed.notify_all();
        for (int seen = 0;;) {
            m_changed.wait(lock, [&] { return m_stop || m_round != seen; });
            if (m_stop)
                return;
            seen = m_round;
            lock.unlock();
            const bool right = readAll(*c, QStringLiteral("select * from YG where ID <= 5000")) == 5000;
            lock.lock();
            m_wrong += right ? 0 : 1;
            ++m_done;
            m_changed.notify_all();
        }
    }

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_ready = 0;
    int m_round = 0;
    int m_done = 0;
    int m_wrong = 0;
    bool m_stop = false;
};

void concurrentClients(benchmark::State &state)
{
    const int clients = int(state.range(0));
    ClientCrowd crowd(clients);
    for (auto _ : state) {
        if (crowd.round() != 0)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * clients * 5000);
}
BENCHMARK(concurrentClients)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void applyTenThousandInserts(benchmark::State &state)
{
    auto c = server().client();
    ApplyRequest r;
    r.provider = QStringLiteral("pRs_Work");
    r.fields = QStringList{"ID", "F_empID", "F_code", "F_name", "F_dept", "RQ", "F_Education", "F_Work"};
    for (int i = 1; i <= 10000; ++i) {
        Change insert;
        insert.kind = Change::Kind::Insert;
        insert.newValues = {100000 + i, i, QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
                            QStringLiteral("销售 部"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)), QStringLiteral("大学"),
                            QStringLiteral("十年经验\r\n两家公司")};
        r.changes << insert;
    }
    for (auto _ : state) {
        state.PauseTiming();
        c->execute(QStringLiteral("pTmp"), QStringLiteral("delete from Rs_Work where ID > 100000"));
        state.ResumeTiming();
        const ApplyResult result = c->apply(r);
        if (!result.applied || result.errorCount != 0)
            state.SkipWithError("apply failed");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(applyTenThousandInserts)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
