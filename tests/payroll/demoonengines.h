#pragma once
// The demo account set made once on each engine a test class runs its statements against: a SQLite file, and a
// PostgreSQL database when the private cluster is available. Make it in initTestCase, drop it in cleanupTestCase.
#include "accountbuilder.h"
#include "jetdatabase.h"
#include "pgcluster.h"
#include "postgresdatabase.h"
#include "sqlitedatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class DemoOnEngines {
public:
    explicit DemoOnEngines(const QString &name)
        : m_name(name)
    {
    }
    ~DemoOnEngines() { drop(); }

    void make(const QDate &today)
    {
        {
            JetDatabase demo(SqliteDatabase::open(file(), SqliteDatabase::Mode::Create));
            AccountBuilder::createDemoIn(demo, today);
        }
        if (PgCluster::instance().available()) {
            m_pgDatabase = PgCluster::uniqueName(m_name);
            JetDatabase demo(PostgresDatabase::open(PgCluster::instance().createDatabase(m_pgDatabase)));
            AccountBuilder::createDemoIn(demo, today);
        }
    }
    void drop()
    {
        if (!m_pgDatabase.isEmpty())
            PgCluster::instance().dropDatabase(m_pgDatabase);
        m_pgDatabase.clear();
    }
    // "sqlite" or "postgres", as the rows of engines() name them.
    std::unique_ptr<JetDatabase> open(const QString &engine) const
    {
        if (engine == QLatin1String("postgres"))
            return std::make_unique<JetDatabase>(
                PostgresDatabase::open(PgCluster::instance().server().withDatabase(m_pgDatabase)));
        return std::make_unique<JetDatabase>(SqliteDatabase::open(file()));
    }
    // The _data rows of a test run on each engine (column "engine").
    static void engines()
    {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << QStringLiteral("sqlite");
        QTest::newRow("postgres") << QStringLiteral("postgres");
    }

private:
    QString file() const { return m_dir.filePath(m_name + QStringLiteral(".mdb")); }

    QString m_name;
    QTemporaryDir m_dir;
    QString m_pgDatabase;
};
