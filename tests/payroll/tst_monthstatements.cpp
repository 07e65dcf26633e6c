/*
 * Runs GzMonthCreation::statements directly on each engine that DemoOnEngines provides, without
 * the dialog. The demo is made once for 12 December 2026 and dropped at the end; postgres rows
 * need LUMO_REQUIRE_PG. The test builds the statements for a fresh January 2027 table and for a
 * December 2026 table carried from November. It runs both sets in one committed transaction, then
 * checks line numbers, the quoting of an apostrophe in the creator's name, the carried and emptied
 * columns, the item snapshot, and that a repeated header statement inserts nothing.
 */
#include "demoonengines.h"
#include "gzmonthcreation.h"
#include "jetdatabase.h"
#include "remoteconnection.h"
#include "testrunner.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The creation statements as each engine runs them over the demo: rows numbered by ascending ID, the carried
// columns, and the header statement inserting nothing once the month has a table (the check inside the batch).
class TestMonthStatements : public QObject {
    Q_OBJECT

    DemoOnEngines demo{u"payroll_months"_s};

    std::unique_ptr<JetDatabase> open(const QString &engine) { return demo.open(engine); }
    // Returns -1 when the query yields no row.
    static qint64 scalar(JetDatabase &db, const QString &sql)
    {
        auto c = db.query(sql);
        return c->next() ? c->value(0).toLongLong() : -1;
    }

private Q_SLOTS:
    // With the demo made for 12 December 2026, the finished month is November 2026, which the test
    // carries from.
    void initTestCase() { demo.make(QDate(2026, 12, 12)); }
    void cleanupTestCase() { demo.drop(); }

    void onEachEngine_data() { DemoOnEngines::engines(); }
    void onEachEngine()
    {
        QFETCH(QString, engine);
        if (engine == u"postgres"_s)
            LUMO_REQUIRE_PG();
        auto db = open(engine);
        // The creation gets a default RemoteConnection because only statements is used; the SQL
        // runs through db.
        RemoteConnection unused;
        // The apostrophe in O'Neil must be doubled in the SQL; the header check below looks for
        // 'O''Neil'.
        const GzMonthCreation creation(unused, u"O'Neil"_s, QDate(2026, 12, 12));
        const qint64 november = scalar(*db, u"select ID from Gz_MonthZb where F_Year = 2026 and F_Month = 11"_s);
        QVERIFY(november > 0);
        // F30 is expected to be carried and F21 to be emptied, as the check after the commit
        // shows.
        db->execute(u"update Gz_Month set F21 = 5, F30 = 7 where ZBID = %1"_s.arg(november));
        const int employees = int(scalar(*db, u"select count(*) from YG"_s));

        // The arguments are table id, bill number, year, month and source table. A source of 0
        // builds a fresh month; november builds a carried one.
        const QStringList fresh = creation.statements(2026120001, u"GZ2026120001"_s, 2027, 1, 0);
        const QStringList carried = creation.statements(2026120002, u"GZ2026120002"_s, 2026, 12, november);
        {
            // Both sets run in one transaction, so the carried December and the fresh January
            // commit together.
            Transaction t(db->engine());
            for (const QString &sql : fresh + carried)
                db->execute(sql);
            t.commit();
        }
        // Same numbering rule as in the dialog tests: HH is the rank of YGID among all employee
        // IDs.
        QCOMPARE(scalar(*db, u"select count(*) from Gz_Month A where ZBID = 2026120001 and HH = "
                             "(select count(*) from YG B where B.ID <= A.YGID)"_s),
                 employees);
        QCOMPARE(scalar(*db, u"select count(*) from Gz_MonthZb where ID = 2026120001 and F_Creater = 'O''Neil' and "
                             "F_TableName = '2027年1月'"_s),
                 1);
        QCOMPARE(scalar(*db, u"select count(*) from Gz_Month where ZBID = 2026120002 and F30 = 7 and F21 is null"_s),
                 scalar(*db, u"select count(*) from Gz_Month where ZBID = %1"_s.arg(november)));
        QCOMPARE(scalar(*db, u"select count(*) from Gz_ItemConfig where F_Year = 2026 and F_Month = 12"_s),
                 scalar(*db, u"select count(*) from Gz_ItemConfig where F_Year = 2026 and F_Month = 11"_s));

        // the month has its table now: the header statement of a second creation changes nothing
        const QStringList again = creation.statements(2026120003, u"GZ2026120003"_s, 2027, 1, 0);
        // The first statement is the header insert. Its check inside the batch finds January 2027
        // already present, so it affects 0 rows and one header remains.
        QCOMPARE(db->execute(again.first()), 0);
        QCOMPARE(scalar(*db, u"select count(*) from Gz_MonthZb where F_Year = 2027 and F_Month = 1"_s), 1);
    }
};

LUMO_TEST(TestMonthStatements)
#include "tst_monthstatements.moc"
