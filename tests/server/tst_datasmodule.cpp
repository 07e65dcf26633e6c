#include "accountbuilder.h"
#include "datasmodule.h"
#include "framecodec.h"
#include "framereader.h"
#include "inifile.h"
#include "jetdatabase.h"
#include "linkoperator.h"
#include "linksettings.h"
#include "moduleclient.h"
#include "pgcluster.h"
#include "protocol.h"
#include "remoteerror.h"
#include "serverfolder.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "statementlog.h"
#include "testrunner.h"
#include "wallclock.h"
#include "zonescope.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace ModuleTest;

// Answers the link questions as a test tells it to, and records them.
class ScriptedLinkOperator : public LinkOperator {
public:
    bool answerYes = false;
    QString dialogResult;
    QStringList asked;

    bool askConfigure() override
    {
        asked << QStringLiteral("ask");
        return answerYes;
    }
    QString configure(const QString &iniPath, const QString &defaultDatabase) override
    {
        asked << QStringLiteral("configure %1 %2").arg(QFileInfo(iniPath).fileName(), defaultDatabase);
        return dialogResult;
    }
    void inform(const QString &text) override { asked << text; }
};

// The same cases on an account set in a file and on one on a database server.
class TestDatasModule : public QObject {
    Q_OBJECT

public:
    explicit TestDatasModule(int type = 0) : m_type(type) {}

private:
    int m_type;
    QTemporaryDir dir;
    StatementLog log;
    ServerContext context;
    QString demoTemplate; // PostgreSQL: the demo account set every test copies
    QString database;

    bool onPostgres() const { return m_type != 0; }

    // The account database itself, past the server.
    std::unique_ptr<JetDatabase> accountDatabase()
    {
        if (onPostgres())
            return std::make_unique<JetDatabase>(PostgresDatabase::open(PgCluster::instance().server().withDatabase(database)));
        return std::make_unique<JetDatabase>(SqliteDatabase::open(ServerFolder::accountDatabase(dir.path(), QStringLiteral("001"))));
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (!onPostgres())
            return;
        LUMO_REQUIRE_PG();
        demoTemplate = PgCluster::uniqueName(QStringLiteral("demo_template"));
        database = PgCluster::uniqueName(QStringLiteral("account"));
        JetDatabase demo(PostgresDatabase::open(PgCluster::instance().createDatabase(demoTemplate)));
        AccountBuilder::createDemoIn(demo, QDate(2026, 12, 12));
    }

    void cleanupTestCase()
    {
        if (onPostgres() && PgCluster::instance().available()) {
            PgCluster::instance().dropDatabase(database);
            PgCluster::instance().dropDatabase(demoTemplate);
        }
    }

    void init()
    {
        accountType = m_type;
        // a fresh program folder for every test: the demo account set and an empty second one
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        AccountBuilder::createDemoAccount(dir.path(), QStringLiteral("001"), QStringLiteral("演示帐套"), QDate(2026, 12, 12));
        if (onPostgres())
            writeLink(dir.path(), PgCluster::instance().createDatabase(database, demoTemplate));
        log.clear();
        context.programFolder = dir.path();
        context.log = &log;
        context.linkOperator = nullptr;
    }

    void providerQueryAndFieldFlags()
    {
        Client c(context);
        c.connect();
        const RowList rows = c.openAll(QStringLiteral("PYG"), QString());
        QCOMPARE(rows.size(), 60);
        const FieldDescription *id = fieldNamed(c.fields(), QStringLiteral("ID"));
        const FieldDescription *xm = fieldNamed(c.fields(), QStringLiteral("XM"));
        const FieldDescription *bmmc = fieldNamed(c.fields(), QStringLiteral("aBMMC"));
        QVERIFY(id && xm && bmmc);
        QCOMPARE(id->flags, FieldDescription::Update | FieldDescription::Where);
        QCOMPARE(xm->flags, int(FieldDescription::Update));
        QCOMPARE(bmmc->flags, 0);
        QVERIFY(bmmc->readOnly && !xm->readOnly);
        QCOMPARE(xm->size, 20);
        // the statement reached the log
        QVERIFY(log.text().contains(QStringLiteral("from")));
    }

    void unknownProvider()
    {
        Client c(context);
        c.connect();
        QCOMPARE(c.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pNope"), QString(), 0}.toCbor()),
                 QStringLiteral("Provider not exported: pNope"));
        // the instance stays usable
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
    }

    void rowsArriveInPacketsOf2000()
    {
        Client c(context);
        c.connect();
        c.execute(QStringLiteral("delete from Rs_Work"));
        {
            auto db = accountDatabase();
            Transaction t(db->engine());
            for (int i = 1; i <= 5000; ++i)
                db->execute(QStringLiteral("insert into Rs_Work(ID,F_empID,F_name) values (%1,1,'x')").arg(i));
            t.commit();
        }
        QVector<int> packets;
        const RowList rows = c.openAll(QStringLiteral("pRs_Work"), QStringLiteral("select ID from Rs_Work order by ID"), &packets);
        QCOMPARE(packets, (QVector<int>{2000, 2000, 1000}));
        QCOMPARE(rows.size(), 5000);
        QCOMPARE(rows.last().value(0).toInt(), 5000);
        // a small packet size asked by the client is honoured; a large one is cut to 2000
        QCOMPARE(c.open(QStringLiteral("pRs_Work"), QStringLiteral("select ID from Rs_Work"), 50).rows.size(), 50);
        QCOMPARE(c.open(QStringLiteral("pRs_Work"), QStringLiteral("select ID from Rs_Work"), 9999).rows.size(), 2000);
        // a finished cursor is gone
        const OpenResult all = c.open(QStringLiteral("pTmp"), QStringLiteral("select ID from BM"));
        QVERIFY(all.eof);
        QVERIFY(!c.error(Protocol::Op::Fetch, FetchRequest{all.cursor, 0}.toCbor()).isEmpty());
    }

    // Packets read ahead in idle time: every fetch, whatever count it asks, gets the same rows and end as without.
    void readAheadKeepsEveryFetchExact_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("packet");
        QTest::addColumn<QVector<int>>("counts"); // 0: the cursor's packet size
        QTest::newRow("whole packets") << 230 << 50 << QVector<int>{0, 0, 0, 0, 0, 0};
        QTest::newRow("end met while reading ahead") << 120 << 50 << QVector<int>{0, 0, 0};
        QTest::newRow("end exactly at a packet") << 150 << 50 << QVector<int>{0, 0, 0};
        QTest::newRow("smaller, then larger than read ahead") << 400 << 100 << QVector<int>{0, 30, 30, 200, 1, 0, 0};
        QTest::newRow("one row at a time") << 5 << 2 << QVector<int>{1, 1, 1, 1, 1};
    }
    void readAheadKeepsEveryFetchExact()
    {
        QFETCH(int, rows);
        QFETCH(int, packet);
        QFETCH(QVector<int>, counts);
        {
            auto db = accountDatabase();
            Transaction t(db->engine());
            db->execute(QStringLiteral("delete from Rs_Work"));
            for (int i = 1; i <= rows; ++i)
                db->execute(QStringLiteral("insert into Rs_Work(ID,F_empID,F_name) values (%1,1,'x%1')").arg(i));
            t.commit();
        }
        // each packet as "first-last" of its IDs and names, with "eof" at the end
        const auto packets = [&](bool ahead) {
            Client c(context);
            c.connect();
            const OpenResult first = c.open(QStringLiteral("pRs_Work"), QStringLiteral("select ID, F_name from Rs_Work order by ID"), packet);
            QStringList seen;
            const auto describe = [&](const RowList &got, bool eof) {
                QString text;
                for (const QVariantList &row : got)
                    text += QStringLiteral("%1:%2 ").arg(row.value(0).toInt()).arg(row.value(1).toString());
                seen << text + (eof ? QStringLiteral("eof") : QString());
            };
            describe(first.rows, first.eof);
            for (int i = 0; i < counts.size() && !first.eof && !seen.last().endsWith(QLatin1String("eof")); ++i) {
                if (ahead)
                    c.idle();
                const FetchResult next = c.fetch(first.cursor, counts.at(i), first.fields);
                describe(next.rows, next.eof);
            }
            return seen;
        };
        const QStringList plain = packets(false);
        QVERIFY(plain.last().endsWith(QLatin1String("eof")));
        QCOMPARE(packets(true), plain);
    }

    void readAheadEndsWithItsCursor()
    {
        Client c(context);
        c.connect();
        const OpenResult first = c.open(QStringLiteral("pYg"), QStringLiteral("select ID from YG order by ID"), 10);
        QVERIFY(!first.eof);
        QCOMPARE(c.fetch(first.cursor, 0, first.fields).rows.size(), 10);
        c.idle();
        c.ok(Protocol::Op::Close, QCborMap{{Protocol::Key::Cursor, first.cursor}});
        QVERIFY(!c.error(Protocol::Op::Fetch, FetchRequest{first.cursor, 0}.toCbor()).isEmpty());
        // the instance goes on serving
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
    }

    void storedValuesCrossWhateverTheZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QVariant>("expected");
        QTest::addColumn<QTime>("time");
        QTest::newRow("hour New York skips") << QByteArray("America/New_York") << "Rs_Work" << "RQ" << "'2024-03-10 02:30:00'"
                                             << QVariant(QDate(2024, 3, 10)) << QTime(2, 30);
        QTest::newRow("midnight Sao Paulo skipped") << QByteArray("America/Sao_Paulo") << "YG" << "CSRQ" << "'2018-11-04'"
                                                    << QVariant(QDate(2018, 11, 4)) << QTime();
        QTest::newRow("text that is no UTF-8") << QByteArray() << "Rs_Work" << "F_name" << "cast(x'41ff42' as text)"
                                               << QVariant(QString::fromUtf8("A\xff" "B")) << QTime();
    }
    void storedValuesCrossWhateverTheZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, stored);
        QFETCH(QVariant, expected);
        QFETCH(QTime, time);
        std::optional<ZoneScope> scope;
        if (!zone.isEmpty()) {
            scope.emplace(zone.constData());
            if (QDateTime(expected.toDate(), time.isValid() ? time : QTime(0, 0)).isValid())
                QSKIP("the zone data on this machine does not skip that reading");
        }
        if (onPostgres() && stored.startsWith(QLatin1String("cast(")))
            QSKIP("a PostgreSQL database holds no text that is not UTF-8");
        accountDatabase()->engine().execute(QStringLiteral("insert into %1(ID, %2) values (9001, %3)").arg(table, column, stored));
        Client c(context);
        c.connect();
        const RowList rows = c.openAll(QStringLiteral("pTmp"), QStringLiteral("select ID, %1 from %2 where ID = 9001").arg(column, table));
        QCOMPARE(rows.size(), 1);
        const QVariant value = rows.first().value(1);
        if (time.isValid()) {
            // a date-time field: the clock as stored, though the local zone has no such reading
            QCOMPARE(value.typeId(), QMetaType::QDateTime);
            QVERIFY(value.toDateTime().isValid());
            QCOMPARE(value.toDateTime().date(), expected.toDate());
            QCOMPARE(value.toDateTime().time(), time);
        } else {
            QCOMPARE(value.typeId(), expected.typeId());
            QCOMPARE(value, expected);
        }
    }

    void insertUpdateDeleteWithRefreshedValues()
    {
        Client c(context);
        c.connect();
        ApplyRequest r;
        r.provider = QStringLiteral("pBm");
        r.fields = QStringList{"ID", "MC", "ParentCode", "ZT", "ParentName"};
        r.changes << insert({900, QStringLiteral("O'Brien 组"), 1, false, QStringLiteral("ignored")});
        ApplyResult result = c.apply(r);
        QVERIFY(result.applied);
        QCOMPARE(result.errorCount, 0);
        QCOMPARE(result.results.first().values.value(1).toString(), QStringLiteral("O'Brien 组"));
        QCOMPARE(c.scalar(QStringLiteral("select MC from BM where ID = 900")).toString(), QStringLiteral("O'Brien 组"));

        r.changes = {update({900, QStringLiteral("O'Brien 组"), 1, false, QString()}, {900, QStringLiteral("新组"), 1, true, QString()})};
        result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select MC & '/' & iif(ZT,'1','0') from BM where ID = 900")).toString(), QStringLiteral("新组/1"));

        r.changes = {remove({900, QStringLiteral("新组"), 1, true, QString()})};
        QVERIFY(c.apply(r).results.first().ok);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from BM where ID = 900")).toInt(), 0);
        // generated statements pass the command watch and reach the log
        QVERIFY(log.text().contains(QStringLiteral("delete from BM where ID = 900")));
        QVERIFY(log.text().contains(QStringLiteral("insert into BM (ID,MC,ParentCode,ZT) values (900,'O''Brien 组',1,False)")));
    }

    // A clerk's text is stored as typed however much it looks like a date, and comes back so in the refreshed row
    // and to a client's own statements; the same text sent for a date column is a date there.
    void dateShapedTextIsStoredAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unpadded") << "2024-1-2";
        QTest::newRow("12-hour time") << "2024-01-02 1:00 PM";
        QTest::newRow("T between date and time") << "2024-01-02T03:04:05";
    }
    void dateShapedTextIsStoredAsTyped()
    {
        QFETCH(QString, text);
        Client c(context);
        c.connect();
        ApplyRequest r;
        r.provider = QStringLiteral("pTmp");
        r.sql = QStringLiteral("select ID, BH, XM, BZ, RZRQ from YG");
        r.fields = QStringList{"ID", "BH", "XM", "BZ", "RZRQ"};
        r.changes << insert({9001, QStringLiteral("9001"), text, QStringLiteral("x"), text});
        ApplyResult result = c.apply(r);
        QVERIFY2(result.applied && result.results.first().ok, qPrintable(result.results.first().error));
        const QVariantList inserted = result.results.first().values;
        QCOMPARE(inserted.value(2).toString(), text);
        QCOMPARE(inserted.value(4).toDateTime().date(), QDate(2024, 1, 2));

        QVariantList edited = inserted;
        edited[3] = text;
        r.changes = {update(inserted, edited)};
        result = c.apply(r);
        QVERIFY2(result.applied && result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(result.results.first().values.value(3).toString(), text);
        QCOMPARE(c.scalar(QStringLiteral("select XM & '|' & BZ from YG where ID = 9001")).toString(), text + '|' + text);
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG where RZRQ between #2024-01-02# and #2024-01-02 23:59:59#"
                                         " and ID = 9001")).toInt(), 1);

        QCOMPARE(c.execute(QStringLiteral("update YG set XM = 'y', BZ = %1 where XM = %1").arg(SqlText::quoted(text))), 1);
        QCOMPARE(c.scalar(QStringLiteral("select BZ from YG where ID = 9001")).toString(), text);
        QCOMPARE(c.scalar(QStringLiteral("select ID from YG where BZ = %1").arg(SqlText::quoted(text))).toInt(), 9001);
    }

    void commandTextOfTheClientDecidesTheTable()
    {
        Client c(context);
        c.connect();
        const QString sql = QStringLiteral(" select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from Gz_JJGZ Z,Gz_Gxu b,YG y,BM c,"
                                           "   Z left join  b on Z.F_GxID=b.id,   Z left join y on F_empID=y.id,    Y left join c on y.bmid=c.id");
        const OpenResult open = c.open(QStringLiteral("pGz_JJGZ"), sql);
        QVERIFY(!open.rows.isEmpty());
        QCOMPARE(fieldNamed(open.fields, QStringLiteral("F_SL"))->flags, int(FieldDescription::Update));
        QCOMPARE(fieldNamed(open.fields, QStringLiteral("YG_Name"))->flags, 0);
        QCOMPARE(fieldNamed(open.fields, QStringLiteral("F_Code"))->flags, 0);
        const int slIndex = int(fieldNamed(open.fields, QStringLiteral("F_SL")) - open.fields.constData());
        QVariantList oldRow = open.rows.first();
        QVariantList newRow = oldRow;
        newRow[slIndex] = 77.5;
        newRow[fieldNamed(open.fields, QStringLiteral("YG_Name")) - open.fields.constData()] = QStringLiteral("never written");
        ApplyRequest r;
        r.provider = QStringLiteral("pGZ_JJGZ");
        r.sql = sql;
        for (const FieldDescription &f : open.fields)
            r.fields << f.name;
        r.changes << update(oldRow, newRow);
        const ApplyResult result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select F_SL from Gz_JJGZ where ID = %1").arg(oldRow.first().toInt())).toDouble(), 77.5);
    }

    void rowFindingModes()
    {
        Client a(context), b(context);
        a.connect();
        b.connect();
        // AppUser: key plus the changed fields; a password changed meanwhile does not stop a new name
        ApplyRequest users;
        users.provider = QStringLiteral("pAppUser");
        users.fields = QStringList{"ID", "uCode", "uName", "uPassword"};
        b.execute(QStringLiteral("update AppUser set uPassword = 'zz' where uCode = 'SYS'"));
        users.changes << update({1, "SYS", "系统管理员", ""}, {1, "SYS", "管理员", ""});
        users.changes.first().changed = {false, false, true, false};
        ApplyResult result = a.apply(users);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        // ... but a name changed meanwhile does
        b.execute(QStringLiteral("update AppUser set uName = '别人' where uCode = 'SYS'"));
        users.changes.first().oldValues = {1, "SYS", "管理员", ""};
        users.changes.first().newValues = {1, "SYS", "我", ""};
        result = a.apply(users);
        QVERIFY(!result.results.first().ok);
        QCOMPARE(result.results.first().error, QStringLiteral("Record not found or changed by another user"));

        // Rs_JC: found by the old values of its identifying columns
        const OpenResult jc = a.open(QStringLiteral("pRs_JC"), QStringLiteral("select ID, F_empID, F_code, F_name, F_dept, F_Xm, F_Lx, F_PZemp, F_CXdate, F_Memo1 from Rs_JC order by ID"));
        QVERIFY(!jc.rows.isEmpty());
        const QVariantList row = jc.rows.first();
        ApplyRequest jcRequest;
        jcRequest.provider = QStringLiteral("pRs_JC");
        jcRequest.sql = QStringLiteral("select ID, F_empID, F_code, F_name, F_dept, F_Xm, F_Lx, F_PZemp, F_CXdate, F_Memo1 from Rs_JC");
        jcRequest.fields = QStringList{"ID", "F_empID", "F_code", "F_name", "F_dept", "F_Xm", "F_Lx", "F_PZemp", "F_CXdate", "F_Memo1"};
        QVariantList changed = row;
        changed[9] = QStringLiteral("新的原因");
        // a department or memo changed by another clerk does not matter...
        b.execute(QStringLiteral("update Rs_JC set F_dept = '别处', F_Memo1 = 'x' where ID = %1").arg(row.first().toInt()));
        jcRequest.changes = {update(row, changed)};
        QVERIFY(a.apply(jcRequest).results.first().ok);
        // ... the item does
        b.execute(QStringLiteral("update Rs_JC set F_Xm = '别的项目' where ID = %1").arg(row.first().toInt()));
        QVariantList later = changed;
        later[9] = QStringLiteral("再改");
        jcRequest.changes = {update(changed, later)};
        QVERIFY(!a.apply(jcRequest).results.first().ok);

        // Gz_Month: rows found by table and employee
        const OpenResult month = a.open(QStringLiteral("pGz_Month"), QStringLiteral("select ZBID, YGID, HH, F01 from Gz_Month order by HH"));
        QVERIFY(!month.rows.isEmpty());
        QCOMPARE(fieldNamed(month.fields, QStringLiteral("ZBID"))->flags, FieldDescription::Update | FieldDescription::Where);
        QCOMPARE(fieldNamed(month.fields, QStringLiteral("HH"))->flags, int(FieldDescription::Update));
        QVariantList m = month.rows.first();
        QVariantList m2 = m;
        m2[3] = 12345.5;
        ApplyRequest monthRequest;
        monthRequest.provider = QStringLiteral("pGz_Month");
        monthRequest.sql = QStringLiteral("select ZBID, YGID, HH, F01 from Gz_Month");
        monthRequest.fields = QStringList{"ZBID", "YGID", "HH", "F01"};
        monthRequest.changes = {update(m, m2)};
        QVERIFY(a.apply(monthRequest).results.first().ok);
        QCOMPARE(a.scalar(QStringLiteral("select F01 from Gz_Month where ZBID = %1 and YGID = %2").arg(m[0].toLongLong()).arg(m[1].toInt())).toDouble(), 12345.5);
    }

    void logRowsAreFoundByTheirKeyColumns()
    {
        Client c(context);
        c.connect();
        c.execute(QStringLiteral("insert into AppLog(uName,cName,CZ,RQ,SJ) values ('张三','PC1','登录',#2026-12-01#,'08:00')"));
        c.execute(QStringLiteral("insert into AppLog(uName,cName,CZ,RQ,SJ) values ('张三','PC1','登录',#2026-12-02#,'08:00')"));
        const OpenResult log = c.open(QStringLiteral("pAppLog"));
        QCOMPARE(log.rows.size(), 2);
        // newest first
        QCOMPARE(log.rows.first().at(3), QVariant(QDate(2026, 12, 2)));
        ApplyRequest r;
        r.provider = QStringLiteral("pAppLog");
        for (const FieldDescription &f : log.fields)
            r.fields << f.name;
        r.changes = {remove(log.rows.first())};
        const ApplyResult result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from AppLog")).toInt(), 1);
        QCOMPARE(c.scalar(QStringLiteral("select RQ from AppLog")), QVariant(QDate(2026, 12, 1)));
    }

    void nullOldValuesFindTheirRow()
    {
        Client c(context);
        c.connect();
        c.execute(QStringLiteral("insert into Sys_GroupUnRight_HPLB(UserGroupNo, ItemType) values (7, Null)"));
        ApplyRequest r;
        r.provider = QStringLiteral("pTmp");
        r.sql = QStringLiteral("select * from Sys_GroupUnRight_HPLB");
        r.fields = QStringList{"UserGroupNo", "ItemType"};
        r.changes = {update({7, QVariant()}, {7, QStringLiteral("3")})};
        const ApplyResult result = c.apply(r);
        QVERIFY2(result.results.first().ok, qPrintable(result.results.first().error));
        QCOMPARE(c.scalar(QStringLiteral("select ItemType from Sys_GroupUnRight_HPLB where UserGroupNo = 7")).toString(), QStringLiteral("3"));
    }

    void maxErrorsDecideTheWholeSet_data()
    {
        QTest::addColumn<int>("maxErrors");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<int>("stored");
        QTest::newRow("0: one failure rolls back everything") << 0 << false << 0;
        QTest::newRow("-1: every change is tried") << -1 << true << 5;
    }
    void maxErrorsDecideTheWholeSet()
    {
        QFETCH(int, maxErrors);
        QFETCH(bool, applied);
        QFETCH(int, stored);
        Client c(context);
        c.connect();
        ApplyRequest r;
        r.provider = QStringLiteral("pBm");
        r.maxErrors = maxErrors;
        r.fields = QStringList{"ID", "MC", "ParentCode", "ZT"};
        for (int i = 1; i <= 6; ++i) {
            // the fifth change repeats an existing department code
            const int id = i == 5 ? 1 : 800 + i;
            r.changes << insert({id, QStringLiteral("部门%1").arg(i), 1, false});
        }
        const ApplyResult result = c.apply(r);
        QCOMPARE(result.applied, applied);
        QCOMPARE(result.errorCount, 1);
        QVERIFY(!result.results.at(4).ok);
        QVERIFY(!result.results.at(4).error.isEmpty());
        QCOMPARE(c.scalar(QStringLiteral("select count(*) from BM where ID > 800")).toInt(), stored);
    }

    void commandWatchAndLog()
    {
        Client c(context);
        c.connect();
        QVERIFY(!c.error(Protocol::Op::Execute, ExecuteRequest{QStringLiteral("pTmp"), QStringLiteral("update YG")}.toCbor()).isEmpty());
        QVERIFY(log.text().startsWith(QStringLiteral("Not Execute: update YG\r\n\r\n")));
        // SET anywhere, even inside a value, lets it run
        QCOMPARE(c.execute(QStringLiteral("update YG set BZ = 'SET' where ID = 1")), 1);
        QVERIFY(log.text().startsWith(QStringLiteral("update YG set BZ = 'SET' where ID = 1\r\n\r\nNot Execute: update YG\r\n\r\n")));
        for (int i = 0; i < 300; ++i)
            c.scalar(QStringLiteral("select %1 from BM where ID = 1").arg(i));
        QCOMPARE(log.text().size(), StatementLog::MaxLength);
        QVERIFY(log.text().startsWith(QStringLiteral("select 299 from BM")));
    }

    void setFilterIsPerClientAndSwitchesOff()
    {
        Client a(context), b(context);
        a.connect();
        b.connect();
        // one argument: the array of query name and expression
        const auto filter = [](const QString &query, const QString &expression) {
            return QVariantList{QVariant(QVariantList{query, expression})};
        };
        a.call(QStringLiteral("SetFilter"), filter(QStringLiteral("Yg"), QStringLiteral("XB = '女'")));
        const int women = a.scalar(QStringLiteral("select count(*) from YG where XB = '女'")).toInt();
        QVERIFY(women > 0 && women < 60);
        QCOMPARE(a.openAll(QStringLiteral("pYg"), QString()).size(), women);
        QCOMPARE(b.openAll(QStringLiteral("pYg"), QString()).size(), 60);
        // two loose texts are not the array the method takes
        QVERIFY(!a.error(Protocol::Op::Call, CallRequest{QStringLiteral("SetFilter"), {QStringLiteral("Yg"), QString()}}.toCbor()).isEmpty());
        QCOMPARE(a.openAll(QStringLiteral("pYg"), QString()).size(), women);
        a.call(QStringLiteral("SetFilter"), filter(QStringLiteral("yg"), QString()));
        QCOMPARE(a.openAll(QStringLiteral("pYg"), QString()).size(), 60);
    }

    void accountsAndConnecting()
    {
        Client c(context);
        QCOMPARE(c.call(QStringLiteral("GetAccounts")).toInt(), 0);
        c.execute(QStringLiteral("delete from Act_LUMOSys"), QStringLiteral("pAccountTemp"));
        QCOMPARE(c.call(QStringLiteral("GetAccounts")).toInt(), -1);
        // before ConnectAct no account dataset opens
        QVERIFY(!c.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pYg"), QString(), 0}.toCbor()).isEmpty());

        Client missing(context);
        QVariantList args;
        QCOMPARE(missing.call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("999"), QString(), QString()}, &args).toInt(), 0);
        QCOMPARE(args.size(), 5);
        QVERIFY(!missing.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pYg"), QString(), 0}.toCbor()).isEmpty());

        // a database server link: the database the server's file names, whatever the client sent
        Client server(context);
        QCOMPARE(server.call(QStringLiteral("ConnectAct"), {1, QStringLiteral("db"), QStringLiteral("001"), QString(), QString()}).toInt(),
                 onPostgres() ? 0 : -1);
        if (onPostgres())
            QCOMPARE(server.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
        Client sneaky(context);
        QCOMPARE(sneaky.call(QStringLiteral("ConnectAct"), {0, QString(), QStringLiteral("../data"), QString(), QString()}).toInt(), -1);
    }

    void linkThatCannotOpenAsksTheOperator_data()
    {
        QTest::addColumn<bool>("withOperator");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("no desktop: no question") << false << false << QStringList();
        QTest::newRow("operator declines") << true << false << QStringList{"ask"};
        QTest::newRow("operator cancels the dialog") << true << true << QStringList{"ask", "configure LumoServer.ini LumoData"};
    }
    void linkThatCannotOpenAsksTheOperator()
    {
        QFETCH(bool, withOperator);
        QFETCH(bool, answerYes);
        QFETCH(QStringList, asked);
        // a server that is not there: a port of this machine nobody listens on
        IniFile ini(ServerFolder::settingsFile(dir.path()));
        ini.setValue(LinkSettings::Section, QStringLiteral("ServerName"), QStringLiteral("127.0.0.1,1"));
        ini.setValue(LinkSettings::Section, QStringLiteral("UserId"), QStringLiteral("nobody"));
        QVERIFY(ini.save());
        ScriptedLinkOperator op;
        op.answerYes = answerYes;
        if (withOperator)
            context.linkOperator = &op;
        Client c(context);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^无法连接到数据库服务器.*127.0.0.1,1")));
        if (!withOperator)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No operator")));
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QStringLiteral("001"), QString(), QString()}).toInt(), -1);
        QCOMPARE(op.asked, asked);
        QVERIFY(!c.error(Protocol::Op::Open, OpenRequest{QStringLiteral("pYg"), QString(), 0}.toCbor()).isEmpty());
        // the file is left as it was
        QCOMPARE(IniFile(ServerFolder::settingsFile(dir.path())).value(LinkSettings::Section, QStringLiteral("ServerName")),
                 QStringLiteral("127.0.0.1,1"));
    }

    void noSettingsFileNamesTheLocalServerForNextTime()
    {
        QFile::remove(ServerFolder::settingsFile(dir.path()));
        Client c(context);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^无法连接到数据库服务器.*Integrated Security=SSPI;Initial Catalog=LumoData")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No operator")));
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).toInt(), -1);
        QCOMPARE(IniFile(ServerFolder::settingsFile(dir.path())).value(LinkSettings::Section, QStringLiteral("ServerName")), QStringLiteral("."));
    }

    void configuredLinkToAnEmptyDatabaseIsUsableAtOnce()
    {
        if (!onPostgres())
            QSKIP("needs the PostgreSQL server");
        const PostgresParams fresh = PgCluster::instance().createDatabase(database + QStringLiteral("_new"));
        IniFile ini(ServerFolder::settingsFile(dir.path()));
        ini.setValue(LinkSettings::Section, QStringLiteral("DatabaseName"), QStringLiteral("no_such_database"));
        QVERIFY(ini.save());
        ScriptedLinkOperator op;
        op.answerYes = true;
        op.dialogResult = LinkSettings::build(QStringLiteral("%1,%2").arg(fresh.host).arg(fresh.port), fresh.database, false,
                                              fresh.user.isEmpty() ? qEnvironmentVariable("USER") : fresh.user, QString());
        context.linkOperator = &op;
        Client c(context);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^无法连接到数据库服务器")));
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QStringLiteral("001"), QString(), QString()}).toInt(), 0);
        QCOMPARE(op.asked, (QStringList{"ask", "configure LumoServer.ini LumoData",
                                        "连接配置完成, 如果没有出现登录对话框, 请重新启动本系统!"}));
        const IniFile stored(ServerFolder::settingsFile(dir.path()));
        QCOMPARE(stored.value(LinkSettings::Section, QStringLiteral("DatabaseName")), fresh.database);
        QCOMPARE(stored.value(LinkSettings::Section, QStringLiteral("Auto Translate")), QStringLiteral("0"));
        // the first dataset opens the new link; the empty database got the account tables and the template content
        QCOMPARE(c.scalar(QStringLiteral("select uCode from AppUser where uCode = 'sys'")).toString(), QStringLiteral("SYS"));
        QCOMPARE(c.openAll(QStringLiteral("pYg"), QString()).size(), 0);
        QVERIFY(c.call(QStringLiteral("GetTableNames")).toString().split(QLatin1Char('|')).contains(QStringLiteral("Gz_Month")));
        // a bound instance stays bound, without another question
        QCOMPARE(c.call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).toInt(), 0);
        QCOMPARE(op.asked.size(), 3);
        // another client now reads the stored link
        Client next(context);
        QCOMPARE(next.call(QStringLiteral("ConnectAct"), {1, QString(), QString(), QString(), QString()}).toInt(), 0);
        QCOMPARE(next.scalar(QStringLiteral("select count(*) from CompanyInfo")).toInt(), 1);
        PgCluster::instance().dropDatabase(fresh.database);
    }

    void serverDatesAndTables()
    {
        Client c(context);
        c.connect();
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d$")).match(c.call(QStringLiteral("GetServerDate")).toString()).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"))
                    .match(c.call(QStringLiteral("getserverdatetime")).toString())
                    .hasMatch());
        const QStringList tables = c.call(QStringLiteral("GetTableNames")).toString().split(QLatin1Char('|'));
        QVERIFY(tables.contains(QStringLiteral("YG")));
        QVERIFY(tables.contains(QStringLiteral("Gz_Month")));
        QVERIFY(!c.error(Protocol::Op::Call, CallRequest{QStringLiteral("NoSuchMethod"), {}}.toCbor()).isEmpty());
    }

    void compactionNeedsTheFileAlone()
    {
        if (onPostgres()) {
            Client c(context);
            c.connect();
            const QString refused = c.error(Protocol::Op::Call, CallRequest{QStringLiteral("CompactDatabase"), {QString(), QString()}}.toCbor());
            QVERIFY2(refused.contains(QStringLiteral("没有可压缩的帐套文件")), qPrintable(refused));
            QCOMPARE(c.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
            return;
        }
        {
            Client a(context), b(context);
            a.connect();
            b.connect();
            QCOMPARE(b.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
            const QString refused = a.error(Protocol::Op::Call, CallRequest{QStringLiteral("CompactDatabase"), {QString(), QString()}}.toCbor());
            QVERIFY2(refused.contains(QStringLiteral("不能压缩")), qPrintable(refused));
            QCOMPARE(b.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
        }
        {
            Client alone(context);
            alone.connect();
            QCOMPARE(alone.call(QStringLiteral("CompactDatabase"), {QString(), QString()}).toInt(), 1);
            // the client's next dataset reconnects
            QCOMPARE(alone.scalar(QStringLiteral("select count(*) from YG")).toInt(), 60);
        }
        Client noFile(context);
        QVERIFY(!noFile.error(Protocol::Op::Call, CallRequest{QStringLiteral("CompactDatabase"), {QString(), QString()}}.toCbor()).isEmpty());
    }

    void backupWritesTheScript()
    {
        Client c(context);
        c.connect();
        QCOMPARE(c.call(QStringLiteral("BackupData"), {QStringLiteral("001")}).toInt(), 1);
        const QStringList files = QDir(dir.filePath(QStringLiteral("Setupbackup"))).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{14}_备份数据\\.txt$")).match(files.first()).hasMatch());
        QFile file(dir.filePath(QStringLiteral("Setupbackup/") + files.first()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(file.readAll()).contains(QStringLiteral("delete from YG")));
    }

    void reportModuleOnlyFilters()
    {
        TDatasBb bb(context);
        QVERIFY(messageOf(bb.handle(Protocol::request(1, Protocol::Op::Call, CallRequest{QStringLiteral("SetFilter"), {QVariant(QVariantList{"q", "x"})}}.toCbor())))
                    .value(Protocol::Key::Ok)
                    .toBool());
        QVERIFY(!messageOf(bb.handle(Protocol::request(2, Protocol::Op::Call, CallRequest{QStringLiteral("GetAccounts"), {}}.toCbor())))
                     .value(Protocol::Key::Ok)
                     .toBool());
    }
};
LUMO_TEST(TestDatasModule)

class TestDatasModulePostgres : public TestDatasModule {
    Q_OBJECT
public:
    TestDatasModulePostgres() : TestDatasModule(1) {}
};
LUMO_TEST(TestDatasModulePostgres)
#include "tst_datasmodule.moc"
