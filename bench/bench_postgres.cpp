// 100k employees read from an account set on PostgreSQL: through the server over TCP (ConnectAct on the database
// server link, every packet), through the engine alone, and by psql on the same database. Starts a private
// PostgreSQL server as the tests do; without one it says so and measures nothing.
#include "../tests/pgcluster.h"
#include "accountbuilder.h"
#include "benchdata.h"
#include "classregistration.h"
#include "inifile.h"
#include "linksettings.h"
#include "protocol.h"
#include "remoteconnection.h"
#include "serverfolder.h"
#include "statementlog.h"
#include "transportserver.h"
#include "wallclock.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {
// The number of employees filled in, and the count every reading pass must return.
constexpr int Rows = 100000;

// A server whose LumoServer.ini links to a PostgreSQL database holding the employees.
class PgBenchServer {
public:
    // The database is created, filled and analyzed before the server exists, and its connection
    // closes at the end of the inner block. The system database and the link settings are written
    // into the temporary home before the classes are registered and the server is built.
    PgBenchServer()
    {
        PgCluster &cluster = PgCluster::instance();
        m_params = cluster.createDatabase(PgCluster::uniqueName(QStringLiteral("bench")));
        // Without a user from the cluster, the login name from USER is used for the engine, the
        // link and psql alike.
        if (m_params.user.isEmpty())
            m_params.user = qEnvironmentVariable("USER");
        {
            JetDatabase db(PostgresDatabase::open(m_params));
            AccountBuilder::createTemplateIn(db);
            fillEmployees(db, Rows);
            // VACUUM ANALYZE gives the planner fresh statistics before any pass is timed.
            db.engine().execute(QStringLiteral("VACUUM ANALYZE"));
        }
        const QString home = m_dir.path();
        AccountBuilder::createSystemDatabase(home);
        // The link joins host and port with a comma.
        const QString link = LinkSettings::build(QStringLiteral("%1,%2").arg(m_params.host).arg(m_params.port), m_params.database, false,
                                                 m_params.user, QString());
        LinkSettings::store(link, ServerFolder::settingsFile(home));
        const ClassRegistry registry = ClassRegistry::standard();
        ClassRegistration(home).registerClasses(registry);
        m_server = new TransportServer(registry, ServerContext{home, &m_log});
        // The server runs on its own thread; listen is called there and blocks this thread until
        // it returns, so the port is known before any client connects.
        m_server->moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(m_server, [this] { m_server->listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    }
    // The server is deleted on its own thread before that thread stops, and the database is
    // dropped last.
    ~PgBenchServer()
    {
        QMetaObject::invokeMethod(m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        PgCluster::instance().dropDatabase(m_params.database);
    }

    // Each call opens a new connection and calls ConnectAct with 1 and four empty strings; any
    // result other than 0 throws DbError.
    std::unique_ptr<RemoteConnection> client() const
    {
        auto c = std::make_unique<RemoteConnection>();
        c->connect(QStringLiteral("127.0.0.1"), m_server->port());
        if (c->call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).result.toInt() != 0)
            throw DbError(QStringLiteral("ConnectAct refused the PostgreSQL link"));
        return c;
    }
    const PostgresParams &params() const { return m_params; }

private:
    QTemporaryDir m_dir;
    StatementLog m_log;
    QThread m_thread;
    TransportServer *m_server = nullptr;
    PostgresParams m_params;
};

// Built by the first benchmark that asks for it, after main has checked the cluster, and torn down
// at exit.
PgBenchServer &server()
{
    static PgBenchServer s;
    return s;
}

void readThroughServer(benchmark::State &state)
{
    auto c = server().client();
    for (auto _ : state) {
        // The open returns the first rows and a cursor; fetch continues until eof, and the rows of
        // every packet are counted.
        const OpenResult first = c->open(QStringLiteral("pYg"), QStringLiteral("select * from YG"));
        qint64 rows = first.rows.size();
        bool eof = first.eof;
        while (!eof) {
            const FetchResult next = c->fetch(first.cursor);
            rows += next.rows.size();
            eof = next.eof;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(readThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();

void readThroughEngine(benchmark::State &state)
{
    // The engine reads PostgreSQL directly with the same parameters, without the server or TCP.
    JetDatabase db(PostgresDatabase::open(server().params()));
    for (auto _ : state) {
        auto c = db.query(QStringLiteral("select * from YG"));
        const int n = int(c->columns().size());
        qint64 rows = 0;
        while (c->next()) {
            for (int i = 0; i < n; ++i)
                benchmark::DoNotOptimize(c->value(i));
            ++rows;
        }
        if (rows != Rows)
            state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(readThroughEngine)->Unit(benchmark::kMillisecond)->UseRealTime();

void readThroughPsql(benchmark::State &state)
{
    const PostgresParams &p = server().params();
    // -X skips the startup file and -q quiets psql; the output is discarded. Each pass includes
    // starting psql and connecting.
    const QByteArray command = QStringLiteral("psql -X -q -h '%1' -p %2 -U '%3' -d '%4' -c 'select * from YG' > /dev/null")
                                   .arg(p.host)
                                   .arg(p.port)
                                   .arg(p.user, p.database)
                                   .toLocal8Bit();
    for (auto _ : state) {
        if (std::system(command.constData()) != 0)
            state.SkipWithError("psql failed");
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(readThroughPsql)->Unit(benchmark::kMillisecond)->UseRealTime();
}

int main(int argc, char **argv)
{
    WallClock::pinProcessZone();
    QCoreApplication app(argc, argv);
    // Without a PostgreSQL server the program prints the reason and ends with 0, measuring
    // nothing.
    if (!PgCluster::instance().available()) {
        std::fprintf(stderr, "bench_postgres: no PostgreSQL server, nothing measured: %s\n", qPrintable(PgCluster::instance().error()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
