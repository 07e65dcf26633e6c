/*
 * Checks act_lumosys's columns in the schema and the SQLite column type DdlWriter gives each field
 * type.
 */
#include "ddlwriter.h"
#include "schema.h"
#include "testrunner.h"

#include <QTest>

class TestDdl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void systemTablesHaveTheirColumns()
    {
        const TableDef *t = Schema::find(QStringLiteral("act_lumosys"));
        QVERIFY(t);
        QCOMPARE(t->columns.size(), 4);
        QCOMPARE(t->columns.at(1).name, QStringLiteral("AccountNo"));
        QCOMPARE(t->columns.at(1).size, 50);
    }
    void sqliteTypes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // Only text and memo get NOCASE, and only text takes the column size: 20 here comes from
        // the ColumnDef in sqliteTypes.
        QTest::newRow("text") << int(FieldType::Text) << "VARCHAR(20) COLLATE NOCASE";
        QTest::newRow("memo") << int(FieldType::Memo) << "TEXT COLLATE NOCASE";
        QTest::newRow("float") << int(FieldType::Float) << "FLOAT";
        QTest::newRow("boolean") << int(FieldType::Boolean) << "BOOLEAN";
        QTest::newRow("date") << int(FieldType::Date) << "DATE";
    }
    void sqliteTypes()
    {
        QFETCH(int, type);
        QFETCH(QString, expected);
        ColumnDef c{QStringLiteral("X"), FieldType(type), 20};
        QCOMPARE(DdlWriter::columnType(c, SqlDialect::SQLite), expected);
    }
};
LUMO_TEST(TestDdl)
#include "tst_ddl.moc"
