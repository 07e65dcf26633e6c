/*
 * Holds one PostgreSQL server per test process, created by the first instance() call. With
 * LUMO_PG_HOST set, only a connection check is made. Otherwise start() picks the newest installed
 * server programs, sweep()s folders of dead test processes and makes a temp folder recording this
 * pid. It then runs initdb and starts pg_ctl on a probed free port, with that folder as the socket
 * directory. createDatabase and dropDatabase then connect through m_server, available() and
 * error() feed LUMO_REQUIRE_PG, and the destructor stops and deletes the folder at exit.
 */
#pragma once
// A private PostgreSQL server for the tests of one process: started on first use in a folder of its own with a
// free port, stopped and removed at exit. A server named by LUMO_PG_HOST (with LUMO_PG_PORT, LUMO_PG_USER) is used
// instead when set. Under CI (CI or LUMO_PG_REQUIRED set) a server that cannot start fails the tests: LUMO_REQUIRE_PG.
#include "dberror.h"
#include "jetdatabase.h"
#include "postgresdatabase.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QStandardPaths>
#include <QTcpServer>
#if __has_include(<QTest>)
#include <QTest>
#endif

#include <cstdlib>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

class PgCluster {
public:
    static PgCluster &instance()
    {
        // A function-local static is built once, on the first call, and destroyed at program exit,
        // which is what runs ~PgCluster.
        static PgCluster cluster;
        return cluster;
    }

    static bool required()
    {
        // LUMO_PG_REQUIRED counts even when set to an empty value; CI counts only when it is
        // non-empty.
        return qEnvironmentVariableIsSet("LUMO_PG_REQUIRED") || !qEnvironmentVariable("CI").isEmpty();
    }

    bool available() const { return m_ready; }
    QString error() const { return m_error; }
    // The server and its superuser; the database part is empty.
    PostgresParams server() const { return m_server; }

    // A new database with the given name (dropped first when it exists), from the template when one is named.
    PostgresParams createDatabase(const QString &name, const QString &templateName = QString())
    {
        // Each call opens a new admin connection to the "postgres" database, because PostgreSQL
        // cannot drop or create the database a session is connected to.
        auto admin = PostgresDatabase::open(m_server.withDatabase(QStringLiteral("postgres")));
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        // For example createDatabase("t_1", "tmpl") runs "CREATE DATABASE t_1 TEMPLATE tmpl",
        // while an empty template gives "CREATE DATABASE t_1".
        admin->execute(QStringLiteral("CREATE DATABASE %1%2").arg(name, templateName.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + templateName));
        return m_server.withDatabase(name);
    }
    void dropDatabase(const QString &name)
    {
        auto admin = PostgresDatabase::open(m_server.withDatabase(QStringLiteral("postgres")));
        admin->execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    // A database name no other test process of this machine uses.
    static QString uniqueName(const QString &prefix)
    {
        static QAtomicInteger<int> counter;
        // For example "ddl_4242_0" then "ddl_4242_1": the pid separates processes and the counter
        // separates calls within one process.
        return QStringLiteral("%1_%2_%3").arg(prefix).arg(::getpid()).arg(counter.fetchAndAddRelaxed(1));
    }

    ~PgCluster()
    {
        // Only a cluster this process started has a folder, so an external server named by
        // LUMO_PG_HOST is left running.
        if (!m_folder.isEmpty())
            stopAndRemove(m_folder);
    }

private:
    PgCluster()
    {
        if (qEnvironmentVariableIsSet("LUMO_PG_HOST")) {
            m_server.host = qEnvironmentVariable("LUMO_PG_HOST");
            // Unset or non-numeric LUMO_PG_PORT gives 0.
            m_server.port = qEnvironmentVariableIntValue("LUMO_PG_PORT");
            m_server.user = qEnvironmentVariable("LUMO_PG_USER");
            m_server.password = qEnvironmentVariable("LUMO_PG_PASSWORD");
            // No folder is made here, so m_ready rests on one connection attempt.
            m_ready = check();
            return;
        }
        start();
    }

    static QString binDir()
    {
        if (qEnvironmentVariableIsSet("LUMO_PG_BIN"))
            return qEnvironmentVariable("LUMO_PG_BIN");
        // Picks the version folder with the highest number whose bin holds initdb, e.g. 14 and 16
        // give 16; a name that is not a whole number counts as 0.
        const QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QString best;
        for (const QString &v : versions) {
            if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(v)) && (best.isEmpty() || v.toInt() > best.toInt()))
                best = v;
        }
        return best.isEmpty() ? QString() : QStringLiteral("/usr/lib/postgresql/%1/bin").arg(best);
    }

    // initdb refuses root: the server then runs as the postgres user
    static QString asServerUser(const QString &command)
    {
        // A non-root user runs the server programs directly as itself.
        if (::geteuid() != 0)
            return command;
        return QStringLiteral("runuser -u postgres -- ") + command;
    }

    // from "/": the server user may not enter the test's folder
    static int run(const QString &command) { return std::system(("cd / && " + command).toLocal8Bit().constData()); }

    static void stopAndRemove(const QString &folder)
    {
        const QString bin = binDir();
        // postmaster.pid means a server may still run on that data folder; immediate mode skips a
        // clean shutdown and -w waits for it to stop.
        if (QFile::exists(folder + QStringLiteral("/data/postmaster.pid")))
            run(asServerUser(QStringLiteral("%1/pg_ctl -D %2/data -m immediate -w stop >/dev/null 2>&1").arg(bin, folder)));
        // The folder is removed even when the stop command fails.
        QDir(folder).removeRecursively();
    }

    // Clusters left behind by test processes that died.
    static void sweep()
    {
        const QDir tmp(QDir::tempPath());
        for (const QString &name : tmp.entryList({QStringLiteral("lumo-pg-*")}, QDir::Dirs)) {
            const QString folder = tmp.filePath(name);
            QFile owner(folder + QStringLiteral("/owner"));
            // A folder whose owner file cannot be read is skipped.
            if (!owner.open(QIODevice::ReadOnly))
                continue;
            const pid_t pid = owner.readAll().trimmed().toInt();
            // Signal 0 only tests whether the pid exists; only ESRCH removes the folder, so a live
            // process of another user (EPERM) keeps its cluster.
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH)
                stopAndRemove(folder);
        }
    }

    // The last lines of a log, for a message that outlives the folder.
    static QString tail(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(no %1)").arg(path);
        const QStringList lines = QString::fromLocal8Bit(file.readAll()).trimmed().split(QLatin1Char('\n'));
        return lines.mid(qMax(0, int(lines.size()) - 5)).join(QStringLiteral(" / "));
    }

    static quint16 freePort()
    {
        // Port 0 lets the system pick a port; the probe closes on return, so the port is only
        // likely still free, which is why start() retries.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return 0;
        return probe.serverPort();
    }

    void start()
    {
        const QString bin = binDir();
        if (bin.isEmpty()) {
            m_error = QStringLiteral("no PostgreSQL server programs (/usr/lib/postgresql/*/bin/initdb)");
            return;
        }
        sweep();
        QByteArray pattern = QDir::temp().filePath(QStringLiteral("lumo-pg-XXXXXX")).toLocal8Bit();
        // mkdtemp rewrites the XXXXXX in place, so pattern then holds the new folder's path.
        if (!::mkdtemp(pattern.data())) {
            m_error = QStringLiteral("cannot make a folder for the cluster");
            return;
        }
        m_folder = QString::fromLocal8Bit(pattern);
        QFile owner(m_folder + QStringLiteral("/owner"));
        // The pid lets a later process's sweep() tell whether this one has died.
        if (owner.open(QIODevice::WriteOnly))
            owner.write(QByteArray::number(::getpid()));
        owner.close();
        if (::geteuid() == 0) {
            const passwd *pw = ::getpwnam("postgres");
            // The server user must own the folder to write its data and socket there.
            if (!pw || ::chown(pattern.constData(), pw->pw_uid, pw->pw_gid) != 0) {
                m_error = QStringLiteral("running as root, but there is no postgres user to run the server as");
                return;
            }
        }
        const QString log = m_folder + QStringLiteral("/server.log");
        // -A trust needs no password and -N skips syncing to disk, trading safety for speed.
        const QString initdb = QStringLiteral("%1/initdb -D %2/data -A trust -E UTF8 --locale=C.UTF-8 -N").arg(bin, m_folder);
        if (run(asServerUser(initdb + QStringLiteral(" >%1/initdb.log 2>&1").arg(m_folder))) != 0) {
            m_error = QStringLiteral("initdb failed: %1").arg(tail(m_folder + QStringLiteral("/initdb.log")));
            return;
        }
        // Up to three ports are tried; a pg_ctl failure, such as the probed port being taken
        // meanwhile, moves on to a new port.
        for (int attempt = 0; attempt < 3 && !m_ready; ++attempt) {
            const quint16 port = freePort();
            // -k puts the server's Unix socket in the cluster folder; fsync, synchronous_commit
            // and full_page_writes off trade durability for speed.
            const QString options = QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off "
                                                   "-c full_page_writes=off -c max_connections=60")
                                        .arg(port)
                                        .arg(m_folder);
            const QString pgctl = QStringLiteral("%1/pg_ctl -D %2/data -o \"%3\" -l %4 -w -t 60 start >/dev/null 2>&1").arg(bin, m_folder, options, log);
            if (run(asServerUser(pgctl)) != 0)
                continue;
            // A host that is a folder path makes the connection use the Unix socket in that
            // folder.
            m_server.host = m_folder;
            m_server.port = port;
            m_server.user = ::geteuid() == 0 ? QStringLiteral("postgres") : QString();
            m_ready = check();
        }
        // An error already set by check() is kept in preference to the log tail.
        if (!m_ready && m_error.isEmpty())
            m_error = QStringLiteral("the PostgreSQL server did not start: %1").arg(tail(log));
    }

    bool check()
    {
        try {
            // The connection is discarded; reaching the next line is the whole test.
            PostgresDatabase::open(m_server.withDatabase(QStringLiteral("postgres")));
            return true;
        } catch (const DbError &e) {
            m_error = QStringLiteral("cannot connect to the PostgreSQL server: %1").arg(e.message());
            return false;
        }
    }

    // Empty unless start() made a cluster folder, which the destructor then removes.
    QString m_folder;
    QString m_error;
    PostgresParams m_server;
    bool m_ready = false;
};

#if __has_include(<QTest>)
// Skips (on a developer's machine) or fails (under CI) a test that needs the PostgreSQL server when there is none.
#define LUMO_REQUIRE_PG()                                                                                     \
    do {                                                                                                      \
        if (!PgCluster::instance().available()) {                                                            \
            if (PgCluster::required())                                                                        \
                QFAIL(qPrintable(QStringLiteral("PostgreSQL is required here: ") + PgCluster::instance().error())); \
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server: ") + PgCluster::instance().error()));        \
        }                                                                                                     \
    } while (false)
#endif
