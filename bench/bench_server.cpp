// The server end to end over TCP: 100k employees opened through a provider (every packet) versus the sqlite3 shell on
// the same file, 16 concurrent clients reading small datasets versus one, small reads beside a large one versus alone,
// the table script of 100k employees (lumoadmin) versus the shell's .dump, one change set of 10k inserted rows and one
// of 10k rows updated by key, a batch of such a change set and 10 statements, and a long transaction of 100k statements
// in chunks of 1000, the last four against the same SQL in the sqlite3 shell inside one BEGIN…COMMIT on a copy of the
// same file. Ours and the yardsticks run in turns (PairedRuns); the ratios are printed with their goals.
#include "benchserver.h"
#include "cpumeter.h"
#include "jettranslator.h"
#include "pairedruns.h"
#include "protocol.h"
#include "remotetransaction.h"
#include "wallclock.h"
#include "sqliteshell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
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
    readWithSqliteShell(state, server().accountFile(), "select * from YG", Rows);
}
BENCHMARK(readThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small dataset, as most windows open: one packet of 200 employees. A round is 25 of them for every client.
constexpr int SmallRead = 200;
constexpr int SmallReadsPerRound = 25;

// Clients on threads of their own, as a RemoteConnection must be used on the thread that made it; each round
// every client reads its small datasets at the same time as the others.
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
            bool right = true;
            for (int n = 0; n < SmallReadsPerRound; ++n) {
                const qint64 first = qint64(n) * SmallRead;
                const QString sql = QStringLiteral("select * from YG where ID > %1 and ID <= %2").arg(first).arg(first + SmallRead);
                right = readAll(*c, sql) == SmallRead && right;
            }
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
    CpuMeter cpu(RUSAGE_SELF);
    for (auto _ : state) {
        cpu.start();
        if (crowd.round() != 0)
            state.SkipWithError("wrong row count");
        cpu.stop();
    }
    cpu.report(state);
    state.SetItemsProcessed(state.iterations() * clients * SmallRead * SmallReadsPerRound);
}
BENCHMARK(concurrentClients)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

// Median time of one small read (200 employees, one packet) by each of 15 clients reading at once, 10 reads each;
// with a 16th client reading all 100k employees over and over meanwhile, or alone. The time reported is that median
// (manual time), so the pair's ratio says how much a large read slows the small ones.
void smallReads(benchmark::State &state, bool besideALargeRead)
{
    constexpr int Clients = 15;
    constexpr int Reads = 10;
    for (auto _ : state) {
        std::atomic<bool> stop = false;
        std::atomic<int> largeReads = 0;
        std::thread large;
        if (besideALargeRead) {
            large = std::thread([&] {
                auto c = server().client();
                while (!stop) {
                    readAll(*c, QStringLiteral("select * from YG"));
                    ++largeReads;
                }
            });
        }
        std::mutex mutex;
        std::vector<double> latencies;
        std::vector<std::thread> clients;
        std::atomic<int> wrong = 0;
        for (int i = 0; i < Clients; ++i) {
            clients.emplace_back([&] {
                auto c = server().client();
                std::vector<double> mine;
                for (int n = 0; n < Reads; ++n) {
                    const auto started = std::chrono::steady_clock::now();
                    if (readAll(*c, QStringLiteral("select * from YG where ID <= 200")) != 200)
                        ++wrong;
                    mine.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
                    // a clerk pauses between two reads
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
                std::lock_guard lock(mutex);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (std::thread &t : clients)
            t.join();
        stop = true;
        if (large.joinable())
            large.join();
        if (wrong != 0)
            state.SkipWithError("wrong row count");
        std::sort(latencies.begin(), latencies.end());
        state.SetIterationTime(latencies.at(latencies.size() / 2));
        state.counters["large_reads"] = largeReads.load();
    }
}

void smallReadsBesideALargeRead(benchmark::State &state)
{
    smallReads(state, true);
}
BENCHMARK(smallReadsBesideALargeRead)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void smallReadsAlone(benchmark::State &state)
{
    smallReads(state, false);
}
BENCHMARK(smallReadsAlone)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

ApplyRequest tenThousandInserts()
{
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
    return r;
}

void applyTenThousandInserts(benchmark::State &state)
{
    auto c = server().client();
    const ApplyRequest r = tenThousandInserts();
    CpuMeter cpu(RUSAGE_SELF);
    for (auto _ : state) {
        state.PauseTiming();
        c->execute(QStringLiteral("pTmp"), QStringLiteral("delete from Rs_Work where ID > 100000"));
        state.ResumeTiming();
        cpu.start();
        const ApplyResult result = c->apply(r);
        cpu.stop();
        if (!result.applied || result.errorCount != 0)
            state.SkipWithError("apply failed");
    }
    cpu.report(state);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(applyTenThousandInserts)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- batches and long transactions against the sqlite3 shell ----

const QString ClearWork = QStringLiteral("delete from Rs_Work where ID > 100000");

QVector<BatchStep> tenStatements()
{
    QVector<BatchStep> steps;
    for (int i = 1; i <= 10; ++i)
        steps << BatchStep::execute(QStringLiteral("update Rs_Work set F_dept = '财务 部' where ID = %1").arg(100000 + i), 1);
    return steps;
}

QString longStatement(int n)
{
    return QStringLiteral("insert into Rs_Work (ID, F_empID, F_name, RQ) values (%1, %2, '员工%2', #2026-12-13#)")
        .arg(200000 + n)
        .arg(n % 100000);
}

// The statements as the engine receives them, between BEGIN and COMMIT, in a script for the shell.
QString shellScript(const QString &name, const QStringList &jetStatements)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("BEGIN;\n");
    for (const QString &statement : jetStatements)
        file.write(JetTranslator::translate(statement, SqlDialect::SQLite).toUtf8() + ";\n");
    file.write("COMMIT;\n");
    return path;
}

// A copy of the benchmark's account set for the shell, taken through SQLite so that the WAL is in it.
const QString &shellCopy()
{
    static QTemporaryDir dir;
    static const QString copy = [] {
        const QString path = dir.filePath(QStringLiteral("copy.mdb"));
        SqliteDatabase::open(server().accountFile())->vacuumInto(path);
        return path;
    }();
    return copy;
}

bool shell(const QString &script)
{
    return runSqliteShell(shellCopy(), script);
}

bool shellClear()
{
    const QByteArray clear = ClearWork.toUtf8() + " or ID >= 200000";
    const QByteArray command = "sqlite3 -batch " + shellCopy().toLocal8Bit() + " '" + clear + "' > /dev/null";
    return std::system(command.constData()) == 0;
}

double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// The statements the server writes for a change set, with their values as literals, for the shell.
QStringList insertStatements(const ApplyRequest &inserts)
{
    QStringList statements;
    for (const Change &change : inserts.changes) {
        QStringList values;
        for (const QVariant &value : change.newValues)
            values << SqlText::literal(value);
        statements << QStringLiteral("insert into Rs_Work (%1) values (%2)")
                          .arg(inserts.fields.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    }
    return statements;
}

void tenThousandInsertsThroughSqliteShell(benchmark::State &state)
{
    const QString script = shellScript(QStringLiteral("inserts.sql"), insertStatements(tenThousandInserts()));
    CpuMeter cpu(RUSAGE_CHILDREN);
    for (auto _ : state) {
        state.PauseTiming();
        const bool cleared = shellClear();
        state.ResumeTiming();
        cpu.start();
        if (!cleared || !shell(script))
            state.SkipWithError("sqlite3 shell failed");
        cpu.stop();
    }
    cpu.report(state);
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(tenThousandInsertsThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- 10k rows updated by key: rows 90001…100000 of Rs_Work, which the clearing statements leave alone ----

constexpr int UpdatedFirst = 90001;
constexpr int Updated = 10000;

QVariantList workRow(int id, int round)
{
    const int n = id - UpdatedFirst + 1;
    return {id, n, QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(n),
            round % 2 ? QStringLiteral("财务 部") : QStringLiteral("销售 部"), QDateTime(QDate(2026, 1, 1), QTime(0, 0)),
            QStringLiteral("大学"), QStringLiteral("经验%1").arg(round % 2)};
}

// The rows to update, in the account set and in the shell's copy, made once.
void ensureUpdatedRows()
{
    static const bool made = [] {
        for (const QString &file : {server().accountFile(), shellCopy()}) {
            JetDatabase db(SqliteDatabase::open(file));
            Transaction t(db.engine());
            db.execute(QStringLiteral("delete from Rs_Work where ID >= %1 and ID < %2").arg(UpdatedFirst).arg(UpdatedFirst + Updated));
            for (int id = UpdatedFirst; id < UpdatedFirst + Updated; ++id)
                db.execute(QStringLiteral("insert into Rs_Work (ID, F_empID, F_code, F_name, F_dept, RQ, F_Education, F_Work) "
                                          "values (?, ?, ?, ?, ?, ?, ?, ?)"),
                           workRow(id, 0));
            t.commit();
        }
        return true;
    }();
    Q_UNUSED(made);
}

// Round r changes F_dept and F_Work from what round r - 1 wrote.
ApplyRequest tenThousandUpdates(int round)
{
    ApplyRequest r;
    r.provider = QStringLiteral("pRs_Work");
    r.fields = QStringList{"ID", "F_empID", "F_code", "F_name", "F_dept", "RQ", "F_Education", "F_Work"};
    for (int id = UpdatedFirst; id < UpdatedFirst + Updated; ++id) {
        Change update;
        update.kind = Change::Kind::Update;
        update.oldValues = workRow(id, round + 1);
        update.newValues = workRow(id, round);
        update.changed = {false, false, false, false, true, false, false, true};
        r.changes << update;
    }
    return r;
}

void applyTenThousandUpdates(benchmark::State &state)
{
    ensureUpdatedRows();
    auto c = server().client();
    static int round = 0;
    CpuMeter cpu(RUSAGE_SELF);
    CpuMeter clientCpu(RUSAGE_THREAD); // the client's share: encoding the set, reading the answer
    for (auto _ : state) {
        state.PauseTiming();
        const ApplyRequest r = tenThousandUpdates(++round);
        state.ResumeTiming();
        cpu.start();
        clientCpu.start();
        const ApplyResult result = c->apply(r);
        clientCpu.stop();
        cpu.stop();
        if (!result.applied || result.errorCount != 0)
            state.SkipWithError("apply failed");
    }
    cpu.report(state);
    clientCpu.report(state, "client_cpu_ms");
    state.SetItemsProcessed(state.iterations() * Updated);
}
BENCHMARK(applyTenThousandUpdates)->Unit(benchmark::kMillisecond)->UseRealTime();

// The statements the server writes for those updates (the key finds the row), with their values as literals.
void tenThousandUpdatesThroughSqliteShell(benchmark::State &state)
{
    ensureUpdatedRows();
    QString scripts[2];
    for (int round = 0; round < 2; ++round) {
        QStringList statements;
        for (int id = UpdatedFirst; id < UpdatedFirst + Updated; ++id) {
            const QVariantList row = workRow(id, round);
            statements << QStringLiteral("update Rs_Work set F_dept = %1, F_Work = %2 where ID = %3")
                              .arg(SqlText::literal(row.at(4)), SqlText::literal(row.at(7)))
                              .arg(id);
        }
        scripts[round] = shellScript(QStringLiteral("updates%1.sql").arg(round), statements);
    }
    int round = 0;
    CpuMeter cpu(RUSAGE_CHILDREN);
    for (auto _ : state) {
        cpu.start();
        if (!shell(scripts[++round % 2]))
            state.SkipWithError("sqlite3 shell failed");
        cpu.stop();
    }
    cpu.report(state);
    state.SetItemsProcessed(state.iterations() * Updated);
}
BENCHMARK(tenThousandUpdatesThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

void batchThroughServer(benchmark::State &state)
{
    auto c = server().client();
    QVector<BatchStep> steps{BatchStep::apply(tenThousandInserts())};
    steps += tenStatements();
    for (auto _ : state) {
        state.PauseTiming();
        c->execute(QStringLiteral("pTmp"), ClearWork);
        state.ResumeTiming();
        const BatchResult result = RemoteTransaction::runBatch(*c, steps);
        if (!result.applied)
            state.SkipWithError(qPrintable(result.failure.message));
    }
    state.SetItemsProcessed(state.iterations() * 10010);
}
BENCHMARK(batchThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void batchThroughSqliteShell(benchmark::State &state)
{
    QStringList statements = insertStatements(tenThousandInserts());
    for (const BatchStep &step : tenStatements())
        statements << step.sql;
    const QString script = shellScript(QStringLiteral("batch.sql"), statements);
    for (auto _ : state) {
        state.PauseTiming();
        const bool cleared = shellClear();
        state.ResumeTiming();
        if (!cleared || !shell(script))
            state.SkipWithError("sqlite3 shell failed");
    }
    state.SetItemsProcessed(state.iterations() * 10010);
}
BENCHMARK(batchThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- the table script of 100k employees, as whole programs: lumoadmin against the shell's .dump ----

// The largest resident size the process has had so far (VmHWM) once it runs program (the name the kernel keeps,
// 15 characters): until the forked child has replaced itself, it shows this benchmark's pages. 0 otherwise.
long peakResidentKiB(pid_t process, const QByteArray &program)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    bool running = false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("Name:"))
            running = line.mid(5).trimmed() == program.left(15);
        else if (line.startsWith("VmHWM:") && running)
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// Runs program with its output to /dev/null; false when it failed. peakKiB: its largest resident size, read from
// /proc while it runs (the rusage of a child forked from this large process counts this process's pages too).
bool runProgram(const QStringList &command, long *peakKiB)
{
    std::vector<QByteArray> arguments;
    for (const QString &a : command)
        arguments.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    long peak = 0;
    for (;;) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child)
            break;
        if (ended < 0)
            return false;
        peak = std::max(peak, peakResidentKiB(child, QFileInfo(command.first()).fileName().toLocal8Bit()));
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    *peakKiB = peak;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void scriptProgram(benchmark::State &state, const QStringList &command)
{
    long peak = 0;
    for (auto _ : state) {
        long used = 0;
        if (!runProgram(command, &used))
            state.SkipWithError("the program failed");
        peak = std::max(peak, used);
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024;
    state.SetItemsProcessed(state.iterations() * Rows);
}

void scriptThroughLumoadmin(benchmark::State &state)
{
    scriptProgram(state, {QStringLiteral(LUMO_ADMIN_PROGRAM), QStringLiteral("--home"), server().home(),
                          QStringLiteral("script"), QStringLiteral("001"), QStringLiteral("YG")});
}
BENCHMARK(scriptThroughLumoadmin)->Unit(benchmark::kMillisecond)->UseRealTime();

void dumpThroughSqliteShell(benchmark::State &state)
{
    scriptProgram(state,
                  {QStringLiteral("sqlite3"), QStringLiteral("-batch"), server().accountFile(), QStringLiteral(".dump YG")});
}
BENCHMARK(dumpThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int LongStatements = 100000;
constexpr int ChunkSize = 1000;

void longTransactionThroughServer(benchmark::State &state)
{
    auto c = server().client();
    double peakGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        c->execute(QStringLiteral("pTmp"), QStringLiteral("delete from Rs_Work where ID >= 200000"));
        const double before = residentMegabytes();
        state.ResumeTiming();
        RemoteTransaction t(*c);
        for (int first = 0; first < LongStatements; first += ChunkSize) {
            QVector<BatchStep> chunk;
            chunk.reserve(ChunkSize);
            for (int n = first; n < first + ChunkSize; ++n)
                chunk << BatchStep::execute(longStatement(n));
            if (!t.send(chunk).applied) {
                state.SkipWithError("a chunk failed");
                break;
            }
            peakGrowth = std::max(peakGrowth, residentMegabytes() - before);
        }
        if (t.isOpen())
            t.commit();
    }
    // the server holds one chunk at a time, so this stays flat however long the transaction
    state.counters["peak_rss_growth_MB"] = peakGrowth;
    state.SetItemsProcessed(state.iterations() * LongStatements);
}
BENCHMARK(longTransactionThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void longTransactionThroughSqliteShell(benchmark::State &state)
{
    QStringList statements;
    for (int n = 0; n < LongStatements; ++n)
        statements << longStatement(n);
    const QString script = shellScript(QStringLiteral("long.sql"), statements);
    for (auto _ : state) {
        state.PauseTiming();
        const bool cleared = shellClear();
        state.ResumeTiming();
        if (!cleared || !shell(script))
            state.SkipWithError("sqlite3 shell failed");
    }
    state.SetItemsProcessed(state.iterations() * LongStatements);
}
BENCHMARK(longTransactionThroughSqliteShell)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PairedRuns runs({
        {"read-100k-rows", "openThroughServer", "readThroughSqliteShell", 1.3},
        // 16 clients reading small datasets at least 1.8 times the throughput of one: time per row at most 1/1.8 of
        // one client's
        {"16-clients-vs-1", "concurrentClients/16", "concurrentClients/1", 0.56, true},
        // median latency of 15 clients' small reads while a 16th reads 100k rows, against the same reads alone
        {"small-read-latency-beside-100k-read", "smallReadsBesideALargeRead", "smallReadsAlone", 3},
        {"apply-10k-inserts", "applyTenThousandInserts", "tenThousandInsertsThroughSqliteShell", 2},
        {"apply-10k-updates", "applyTenThousandUpdates", "tenThousandUpdatesThroughSqliteShell", 2},
        {"batch-10k-rows-and-10-statements", "batchThroughServer", "batchThroughSqliteShell", 2},
        {"long-transaction-100k-statements", "longTransactionThroughServer", "longTransactionThroughSqliteShell", 3},
        // peak memory of the script's program: the counter peak_rss_MB (goal <= 64 whatever the table's size)
        {"table-script-100k-rows", "scriptThroughLumoadmin", "dumpThroughSqliteShell", 1.5},
    });
    runs.run();
    benchmark::Shutdown();
    return 0;
}
