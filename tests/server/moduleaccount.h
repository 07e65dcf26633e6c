#pragma once
// The account set a server module test works on, once per engine: before every test a fresh program folder with
// the demo account set 001; on PostgreSQL the account set is a copy of a demo database built once per test class,
// named by LumoServer.ini. A test class derives from it and from QObject, calls buildTemplate (after
// LUMO_REQUIRE_PG) in initTestCase, dropDatabases in cleanupTestCase and reset in init.
#include "accountbuilder.h"
#include "jetdatabase.h"
#include "moduleclient.h"
#include "moduleinstance.h"
#include "pgcluster.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "statementlog.h"

#include <QDate>
#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace ModuleTest {
class ModuleAccount {
protected:
    // type: accountType's; name: what the PostgreSQL databases of the class are named after.
    ModuleAccount(int type, const QString &name) : m_type(type), m_name(name) {}

    bool onPostgres() const { return m_type != 0; }

    void buildTemplate()
    {
        demoTemplate = PgCluster::uniqueName(m_name + QStringLiteral("_template"));
        database = PgCluster::uniqueName(m_name);
        JetDatabase demo(PostgresDatabase::open(PgCluster::instance().createDatabase(demoTemplate)));
        AccountBuilder::createDemoIn(demo, QDate(2026, 12, 12));
    }

    void dropDatabases()
    {
        if (onPostgres() && PgCluster::instance().available()) {
            PgCluster::instance().dropDatabase(database);
            PgCluster::instance().dropDatabase(demoTemplate);
        }
    }

    // The program folder and the account set as the demo leaves them; the log empty, the context on the folder.
    void reset()
    {
        accountType = m_type;
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        AccountBuilder::createDemoAccount(dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate(2026, 12, 12));
        if (onPostgres())
            writeLink(dir.path(), PgCluster::instance().createDatabase(database, demoTemplate));
        log.clear();
        context = ServerContext{dir.path(), &log};
    }

    // The account database itself, past the server (and its log).
    std::unique_ptr<JetDatabase> accountDatabase() const
    {
        if (onPostgres())
            return std::make_unique<JetDatabase>(PostgresDatabase::open(PgCluster::instance().server().withDatabase(database)));
        return std::make_unique<JetDatabase>(SqliteDatabase::open(ServerFolder::accountDatabase(dir.path(), QStringLiteral("001"))));
    }

    QTemporaryDir dir;
    StatementLog log;
    ServerContext context;
    QString demoTemplate; // PostgreSQL: the demo account set every test copies
    QString database;

private:
    int m_type;
    QString m_name;
};
} // namespace ModuleTest
