// Requests a hostile or broken client sends to the real server over TCP: each is answered or refused on its own
// connection, and the server goes on serving everyone.
#include "liveserver.h"
#include "protocol.h"
#include "remoteconnection.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>

namespace {
int count(RemoteConnection &c, const QString &sql)
{
    return c.open(QStringLiteral("pTmp"), sql).rows.value(0).value(0).toInt();
}
}

class TestHostileRequests : public QObject {
    Q_OBJECT

    std::unique_ptr<LiveServer> server;

private Q_SLOTS:
    void initTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("lumo.transport.info=false"));
        server = std::make_unique<LiveServer>();
        QVERIFY(server->port() != 0);
    }
    void cleanupTestCase() { server.reset(); }

    void statementsTooDeepAreRefused_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("close");
        QTest::newRow("parentheses") << "(" << ")";
        QTest::newRow("iif") << "iif(1=1," << ",2)";
        QTest::newRow("subqueries") << "(select " << ")";
    }
    void statementsTooDeepAreRefused()
    {
        QFETCH(QString, open);
        QFETCH(QString, close);
        const QString sql = QStringLiteral("select ") + open.repeated(11000) + QStringLiteral("1") + close.repeated(11000);
        auto hostile = server->client();
        auto honest = server->client();
        for (const bool asQuery : {true, false}) {
            try {
                if (asQuery)
                    hostile->open(QStringLiteral("pTmp"), sql);
                else
                    hostile->execute(QStringLiteral("pTmp"), sql);
                QFAIL("a statement nested 11000 deep ran");
            } catch (const RemoteError &e) {
                QCOMPARE(e.kind(), RemoteError::Kind::Server);
                QVERIFY2(e.message().contains(QStringLiteral("nested deeper")), qPrintable(e.message().left(300)));
            }
        }
        QCOMPARE(count(*hostile, QStringLiteral("select count(*) from BM")), 18);
        QCOMPARE(count(*honest, QStringLiteral("select count(*) from YG")), 60);
    }
};

LUMO_TEST(TestHostileRequests)
#include "tst_hostilerequests.moc"
