/*
 * Builds one text per dialect from the system and account tables, then splits both it and the
 * golden file into statements. It compares them in order, reports the first difference or a count
 * mismatch by table, and finally requires the whole texts to be equal. tableOf only labels failure
 * messages.
 */
#include "ddlwriter.h"
#include "schema.h"
#include "testrunner.h"

#include <QFile>
#include <QSaveFile>
#include <QTest>

using namespace Qt::StringLiterals;

// The DDL of each engine is the stored format: any change to it must show up as a diff of the golden files.
// LUMO_UPDATE_GOLDEN=1 rewrites them from the writer instead of comparing.
namespace {
const QString SystemHeading = u"-- system database (LumoSys.mdb)"_s;
const QString AccountHeading = u"-- every account database (LumoData.mdb)"_s;

QString goldenPath(const QString &engine)
{
    // LUMO_GOLDEN_DIR is joined to the literal at compile time; engine "sqlite" gives that
    // folder's sqlite.sql.
    return QStringLiteral(LUMO_GOLDEN_DIR "/%1.sql").arg(engine);
}

QStringList statementsFor(const QVector<TableDef> &tables, SqlDialect dialect)
{
    QStringList statements;
    for (const TableDef &table : tables)
        statements += DdlWriter::createTable(table, dialect);
    return statements;
}

QString fileText(SqlDialect dialect)
{
    QString text = SystemHeading + u'\n';
    for (const QString &statement : statementsFor(Schema::systemTables(), dialect))
        text += statement + u";\n\n"_s;
    text += AccountHeading + u'\n';
    for (const QString &statement : statementsFor(Schema::accountTables(), dialect))
        text += statement + u";\n\n"_s;
    return text;
}

// Statements end with ";" at the end of a line; comment lines are headings only.
QStringList statementsIn(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(u'\n')) {
        // Every line starting with "--" is dropped, not only headings.
        if (!line.startsWith(u"--"_s))
            lines << line;
    }
    QStringList statements;
    // For example "A;\n\nB;\n\n" splits into "A", "\nB" and "\n", which trim to "A", "B" and an
    // empty part that is dropped.
    for (const QString &part : lines.join(u'\n').split(u";\n"_s)) {
        const QString statement = part.trimmed();
        if (!statement.isEmpty())
            statements << statement;
    }
    return statements;
}

// "CREATE TABLE name", for messages that say where to look.
QString tableOf(const QString &statement)
{
    // E.g. "CREATE TABLE act_x (" becomes "CREATE TABLE act_x".
    QString head = statement.section(u'\n', 0, 0);
    if (head.endsWith(u" ("_s))
        head.chop(2);
    return head;
}
}

class TestGoldenDdl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ddlMatchesTheGoldenFile_data()
    {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QString>("engine");
        QTest::newRow("SQLite") << int(SqlDialect::SQLite) << u"sqlite"_s;
        QTest::newRow("PostgreSQL") << int(SqlDialect::PostgreSQL) << u"postgres"_s;
    }
    void ddlMatchesTheGoldenFile()
    {
        QFETCH(int, dialect);
        QFETCH(QString, engine);
        const QString generated = fileText(SqlDialect(dialect));
        const QString path = goldenPath(engine);
        // Only the exact value 1 rewrites the file.
        if (qEnvironmentVariableIntValue("LUMO_UPDATE_GOLDEN") == 1) {
            // QSaveFile replaces the file only on commit, so a failed write leaves the old golden
            // file as it was.
            QSaveFile out(path);
            QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(out.errorString()));
            out.write(generated.toUtf8());
            QVERIFY2(out.commit(), qPrintable(out.errorString()));
            // Skipping keeps a rewrite run from counting as a passed comparison.
            QSKIP(qPrintable(u"rewrote %1"_s.arg(path)));
        }
        QFile in(path);
        QVERIFY2(in.open(QIODevice::ReadOnly),
                 qPrintable(u"%1: %2 (LUMO_UPDATE_GOLDEN=1 writes it)"_s.arg(path, in.errorString())));
        const QString goldenText = QString::fromUtf8(in.readAll());
        const QStringList golden = statementsIn(goldenText);
        const QStringList made = statementsIn(generated);
        // Only statements both lists have are compared; the first mismatch is reported with a
        // 1-based number.
        for (qsizetype i = 0; i < qMin(golden.size(), made.size()); ++i) {
            if (golden.at(i) != made.at(i)) {
                QFAIL(qPrintable(u"statement %1 (%2) differs from %3\n--- golden\n%4\n--- generated\n%5"_s
                                     .arg(i + 1)
                                     .arg(tableOf(golden.at(i)), path, golden.at(i), made.at(i))));
            }
        }
        // Once the common statements match, a longer golden list means the writer dropped
        // statements at the end.
        if (golden.size() > made.size()) {
            QFAIL(qPrintable(u"the writer no longer makes statement %1 of %2: %3"_s.arg(made.size() + 1)
                                 .arg(path, tableOf(golden.at(made.size())))));
        }
        if (made.size() > golden.size()) {
            QFAIL(qPrintable(u"statement %1 is missing from %2: %3"_s.arg(golden.size() + 1)
                                 .arg(path, tableOf(made.at(golden.size())))));
        }
        // same statements, other headings or spacing: still a file that regenerating would change
        QVERIFY2(goldenText == generated,
                 qPrintable(u"%1 differs outside its statements; LUMO_UPDATE_GOLDEN=1 rewrites it"_s.arg(path)));
    }
};
LUMO_TEST(TestGoldenDdl)
#include "tst_goldenddl.moc"
