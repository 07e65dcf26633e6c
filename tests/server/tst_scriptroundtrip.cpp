/*
 * Builds a demo account database, adds values a backup script could easily mangle, scripts it to
 * text, then replays that text into an empty template database and, when the database server is in
 * play, into a server database too. checkRestore does the replay inside one transaction, scripts
 * the restored copy again and demands identical text. It then reads the tricky values back
 * directly. The first script is the reference, so every restore is compared against the demo
 * database's own output.
 */
#include "accountbuilder.h"
#include "jetdatabase.h"
#include "pgcluster.h"
#include "scriptbackup.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "tablescript.h"
#include "testrunner.h"

#include <QTemporaryDir>
#include <QTest>

// A backup script restored into an empty account database gives back the same data: scripting the restored
// database again yields the same text.
class TestScriptRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void demoAccountSurvivesScriptAndRestore()
    {
        QTemporaryDir dir;
        AccountBuilder::createDemoAccount(dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate(2026, 12, 12));
        const QString demoFile = ServerFolder::accountDatabase(dir.path(), QStringLiteral("001"));
        QString firstText;
        {
            // The inner block ends the demo connection's lifetime once the first script has been
            // taken.
            JetDatabase demo(SqliteDatabase::open(demoFile));
            // the awkward values a backup must keep: quotes, line breaks, a photo with every kind of byte
            QByteArray photo;
            // The photo holds the bytes 0 through 255 in order, so byte 13 has the value 13. That
            // is what checkRestore reads at index 13, and it is why the hex literal in the script
            // starts with 0x000102.
            for (int b = 0; b < 256; ++b)
                photo.append(char(b));
            demo.execute(QStringLiteral("insert into yg_pict(ID,YGID,Ext,pict) values (1,1,'.jpg',0x%1)").arg(QString::fromLatin1(photo.toHex())));
            // The memo mixes a doubled quote, CR LF, curly quotes and a lone LF, joined with Chr
            // and the & operator.
            demo.execute(QStringLiteral("update YG set GRJL = 'O''Brien' & Chr(13) & Chr(10) & '“引号”' & Chr(10) & 'x' where ID = 2"));
            // F_Education is an empty string rather than NULL, and F_Work is nothing but CR LF;
            // checkRestore tells these apart from null and from each other.
            demo.execute(QStringLiteral("insert into Rs_Work(ID,F_empID,F_code,F_name,F_dept,RQ,F_Education,F_Work) "
                                        "values (9001,3,'0003','邓娟','生产部',#2026-12-12 08:30:00#,'',Chr(13) & Chr(10))"));
            firstText = TableScript::text(ScriptBackup::script(demo.engine()));
        }
        // checkRestore splits the script on CR LF, so a raw line break inside a value would cut a
        // statement in two. Memos must therefore come out as quoted pieces joined with Chr(...).
        QVERIFY(firstText.contains(QStringLiteral("O''Brien' & Chr(13) & Chr(10) & '“引号”' & Chr(10) & 'x'")));
        QVERIFY(firstText.contains(QStringLiteral("0x000102")));

        const QString restoredFile = dir.filePath(QStringLiteral("restored.mdb"));
        AccountBuilder::createTemplate(restoredFile);
        checkRestore(JetDatabase(SqliteDatabase::open(restoredFile)), firstText);

        // the same script restores an account set on the database server, and that one scripts the same again
        if (PgCluster::instance().available() || PgCluster::required()) {
            LUMO_REQUIRE_PG();
            const QString name = PgCluster::uniqueName(QStringLiteral("restored"));
            {
                JetDatabase restoredOnServer(PostgresDatabase::open(PgCluster::instance().createDatabase(name)));
                AccountBuilder::createTemplateIn(restoredOnServer);
                // The connection is moved into checkRestore and ends with this block, before
                // dropDatabase; PostgreSQL refuses to drop a database that still has open
                // connections.
                checkRestore(std::move(restoredOnServer), firstText);
            }
            PgCluster::instance().dropDatabase(name);
        }
    }

private:
    // Runs every CR LF separated line of the script as one statement inside a single transaction,
    // scripts the result again, and checks both the text and the individual awkward values.
    static void checkRestore(JetDatabase &&restored, const QString &firstText)
    {
        {
            Transaction t(restored.engine());
            // SkipEmptyParts drops the empty piece left after a trailing CR LF, which would
            // otherwise be executed as an empty statement.
            for (const QString &line : firstText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
                restored.execute(line);
            t.commit();
        }
        const QString secondText = TableScript::text(ScriptBackup::script(restored.engine()));
        // Comparing sizes first reports a length difference plainly before the full text
        // comparison.
        QCOMPARE(secondText.size(), firstText.size());
        QVERIFY(secondText == firstText);

        auto c = restored.query(QStringLiteral("select pict from yg_pict where ID = 1"));
        QVERIFY(c->next());
        QCOMPARE(c->value(0).toByteArray().size(), 256);
        QCOMPARE(c->value(0).toByteArray().at(13), char(13));
        auto memo = restored.query(QStringLiteral("select GRJL from YG where ID = 2"));
        QVERIFY(memo->next());
        QCOMPARE(memo->value(0).toString(), QStringLiteral("O'Brien\r\n“引号”\nx"));
        auto work = restored.query(QStringLiteral("select F_Education, F_Work, RQ from Rs_Work where ID = 9001"));
        QVERIFY(work->next());
        QCOMPARE(work->value(0).toString(), QString());
        // An empty string must stay non-null after the round trip, not collapse to NULL.
        QVERIFY(!work->value(0).isNull());
        QCOMPARE(work->value(1).toString(), QStringLiteral("\r\n"));
        // The #...# literal reads back as a QDateTime with zero seconds.
        QCOMPARE(work->value(2), QVariant(QDateTime(QDate(2026, 12, 12), QTime(8, 30))));
    }
};
LUMO_TEST(TestScriptRoundTrip)
#include "tst_scriptroundtrip.moc"
