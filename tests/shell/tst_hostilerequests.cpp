// Requests a hostile or broken client sends to the real server over TCP: each is answered or refused on its own
// connection, and the server goes on serving everyone.
#include "liveserver.h"
#include "protocol.h"
#include "remoteconnection.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QSemaphore>
#include <QTest>
#include <QThread>

namespace {
// Runs sql through the pTmp provider and returns the first column of the first row; an empty
// result gives 0, because QList::value yields empty values and toInt of an empty QVariant is 0.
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
        // Turns off info-level output of the lumo.transport category for every test in this class.
        QLoggingCategory::setFilterRules(QStringLiteral("lumo.transport.info=false"));
        // One server is shared by all tests here, and a nonzero port is required before any test
        // runs.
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
        // Wraps the literal 1 in 11000 copies of open and close; for parentheses this gives
        // "select ((((...1...))))" nested 11000 deep, which the server must refuse with a "nested
        // deeper" message.
        const QString sql = QStringLiteral("select ") + open.repeated(11000) + QStringLiteral("1") + close.repeated(11000);
        auto hostile = server->client();
        // A second connection, opened before the deep statements are sent, is used afterwards to
        // show that other clients are unaffected.
        auto honest = server->client();
        // The same text goes both as a query through open and as a statement through execute, and
        // each of the two must be refused on its own.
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
        // Both connections still answer afterwards: the hostile one after its two refusals, and
        // the honest one untouched.
        QCOMPARE(count(*hostile, QStringLiteral("select count(*) from BM")), 18);
        QCOMPARE(count(*honest, QStringLiteral("select count(*) from YG")), 60);
    }

    void textWithNulIsRefused_data()
    {
        QTest::addColumn<QString>("sql");
        // Each row puts a U+0000 character in a different place: after the statement, inside a
        // quoted literal, and between two statements.
        const QChar nul(0);
        QTest::newRow("after the statement") << QStringLiteral("update BM set MC = MC where ID = 999") + nul;
        QTest::newRow("inside a literal") << QStringLiteral("update BM set MC = 'a") + nul + QStringLiteral("b' where ID = 999");
        QTest::newRow("before a second statement") << QStringLiteral("select 1") + nul + QStringLiteral("; delete from BM");
    }
    void textWithNulIsRefused()
    {
        QFETCH(QString, sql);
        auto c = server->client();
        QElapsedTimer timer;
        timer.start();
        // Here execute runs first and open second; both must be refused with a message that names
        // U+0000.
        for (const bool asQuery : {false, true}) {
            try {
                if (asQuery)
                    c->open(QStringLiteral("pTmp"), sql);
                else
                    c->execute(QStringLiteral("pTmp"), sql);
                QFAIL("text with U+0000 ran");
            } catch (const RemoteError &e) {
                QCOMPARE(e.kind(), RemoteError::Kind::Server);
                QVERIFY2(e.message().contains(QStringLiteral("U+0000")), qPrintable(e.message()));
            }
        }
        // Both refusals together must come back within five seconds.
        QVERIFY(timer.elapsed() < 5000);
        // BM still holds its 18 rows, so neither the update nor the delete placed after the U+0000
        // ran.
        QCOMPARE(count(*c, QStringLiteral("select count(*) from BM")), 18);
    }

    // Text reaches the database and comes back exactly as sent: in a statement, in a change set, in the row the
    // server refreshes after writing it, in short and in long (> 1 KiB) form.
    void textComesBackAsSent_data()
    {
        QTest::addColumn<QString>("text");
        // Rows put U+FEFF at the start, alone, doubled, at the end, and before 1600 characters (4
        // characters repeated 400 times), which is over 1 KiB and so takes the long form.
        const QChar bom(0xfeff);
        QTest::newRow("leading U+FEFF") << bom + QStringLiteral("x");
        QTest::newRow("U+FEFF alone") << QString(bom);
        QTest::newRow("two leading U+FEFF") << QString(bom) + bom + QStringLiteral("张三");
        QTest::newRow("trailing U+FEFF") << QStringLiteral("x") + bom;
        QTest::newRow("long, leading U+FEFF") << bom + QStringLiteral("工作经历").repeated(400);
    }
    void textComesBackAsSent()
    {
        QFETCH(QString, text);
        // The static counter carries over between data rows, so every insert gets a fresh ID from
        // 9001 upward; each row uses two IDs.
        static int id = 9000;
        auto c = server->client();
        const QString read = QStringLiteral("select F_dept, F_Work from Rs_Work where ID = %1");

        // F_dept gets only the first 50 characters of the text and F_Work the whole text; each is
        // passed through SqlText::quoted before it goes into the statement.
        c->execute(QStringLiteral("pTmp"), QStringLiteral("insert into Rs_Work(ID, F_empID, F_dept, F_Work) values (%1, 1, %2, %3)")
                                               .arg(++id)
                                               .arg(SqlText::quoted(text.left(50)), SqlText::quoted(text)));
        OpenResult rows = c->open(QStringLiteral("pTmp"), read.arg(id));
        QCOMPARE(rows.rows.value(0), (QVariantList{text.left(50), text}));
        // the same text as a literal in the query's own text
        rows = c->open(QStringLiteral("pTmp"), QStringLiteral("select %1 as T").arg(SqlText::quoted(text)));
        QCOMPARE(rows.rows.value(0).value(0).toString(), text);

        // Inserts a second row through the pRs_Work provider's change set, using the next ID;
        // fields and newValues match up by position.
        ApplyRequest insert;
        insert.provider = QStringLiteral("pRs_Work");
        insert.fields = QStringList{"ID", "F_empID", "F_dept", "F_Work"};
        Change change;
        change.kind = Change::Kind::Insert;
        change.newValues = {++id, 1, text.left(50), text};
        insert.changes << change;
        const ApplyResult applied = c->apply(insert);
        QVERIFY2(applied.applied, qPrintable(applied.results.value(0).error));
        // The row the server refreshes after writing holds the four fields in order, so positions
        // 2 and 3 are F_dept and F_Work.
        QCOMPARE(applied.results.value(0).values.mid(2, 2), (QVariantList{text.left(50), text}));
        rows = c->open(QStringLiteral("pTmp"), read.arg(id));
        QCOMPARE(rows.rows.value(0), (QVariantList{text.left(50), text}));
    }

    void stoppingEndsBusyConnections()
    {
        // This test uses its own server, so stopping it leaves the shared one running.
        LiveServer own;
        QString failure;
        // The worker releases connected once its client exists, and again in the catch, so the
        // main thread does not sit out the full ten-second timeout when connecting fails.
        QSemaphore connected;
        // the connection is made on the thread that uses it
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                auto busy = own.client();
                connected.release();
                // A five-way cross join of YG, 60 to the fifth power or 777,600,000 combinations,
                // keeps the statement running while the server is stopped.
                busy->open(QStringLiteral("pTmp"), QStringLiteral("select count(*) from YG a, YG b, YG c, YG d, YG e"));
                failure = QStringLiteral("answered");
            } catch (const RemoteError &e) {
                failure = e.message();
                connected.release();
            }
        }));
        worker->start();
        QVERIFY(connected.tryAcquire(1, 10000));
        QTest::qWait(500); // the statement under way
        QElapsedTimer timer;
        timer.start();
        // stop must return within three seconds even though the statement is still under way.
        own.stop();
        QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(worker->wait(10000));
        // failure holds either the error message or "answered" if the query returned; the query
        // must not have finished.
        QVERIFY2(failure != QLatin1String("answered"), "the statement ran to its end");
    }
};

LUMO_TEST(TestHostileRequests)
#include "tst_hostilerequests.moc"
