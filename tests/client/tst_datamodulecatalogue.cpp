/*
 * Checks the data module's dataset catalogue against the provider catalogue and the server schema:
 * that datasets and providers pair one to one, that names from the older code still resolve, that
 * each table-bound dataset names the table its provider writes with fields that are real columns,
 * and that query-only fields are not columns. The tests only read the three static catalogues, so
 * they need no server and can run in any order.
 */
#include "datamodulecatalogue.h"
#include "jettranslator.h"
#include "providercatalogue.h"
#include "schema.h"
#include "testrunner.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// The data module's literal tables held against the server's catalogue and schema, so that a misspelt provider,
// table or field name fails here rather than at a clerk's desk.
class TestDataModuleCatalogue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void oneDatasetPerProvider()
    {
        // Both sets hold lower-cased names, so two datasets differing only in case count as
        // duplicates and provider matching ignores case.
        QSet<QString> providers;
        QSet<QString> names;
        for (const DatasetDef &def : DataModuleCatalogue::all()) {
            QVERIFY2(ProviderCatalogue::find(def.provider), qPrintable(def.name + u" reads the unknown provider " + def.provider));
            QVERIFY2(!names.contains(def.name.toLower()), qPrintable(u"two datasets named "_s + def.name));
            names.insert(def.name.toLower());
            providers.insert(def.provider.toLower());
        }
        // Every provider must have a dataset. Together with the equal sizes checked below, this
        // makes the pairing one to one: if two datasets shared a provider, some provider would be
        // left without one.
        for (const ProviderDef &provider : ProviderCatalogue::all())
            QVERIFY2(providers.contains(provider.name.toLower()), qPrintable(u"no dataset on "_s + provider.name));
        QCOMPARE(DataModuleCatalogue::all().size(), ProviderCatalogue::all().size());
    }

    void namesOfTheOldCode_data()
    {
        QTest::addColumn<QString>("dataset");
        QTest::addColumn<QString>("provider");
        QTest::newRow("query name") << "Yg" << "pYg";
        QTest::newRow("pub") << "cdsPub" << "pPub";
        QTest::newRow("query pub") << "cdsQryPub" << "pQryPub";
        QTest::newRow("sub-record") << "RS_Contract" << "pRs_Contract";
        QTest::newRow("piece-rate") << "GZ_JJGZ" << "pGz_JJGZ";
        QTest::newRow("hourly") << "GZ_JSGZ" << "pGz_JSGZ";
        QTest::newRow("system database") << "AccountTemp" << "pAccountTemp";
        // The dataset is looked up in a case other than its catalogue spelling, so find must
        // ignore case, while the provider name is compared exactly.
        QTest::newRow("other case") << "gz_monthZB" << "pGz_Monthzb";
    }
    void namesOfTheOldCode()
    {
        QFETCH(QString, dataset);
        QFETCH(QString, provider);
        const DatasetDef *def = DataModuleCatalogue::find(dataset);
        QVERIFY(def);
        QCOMPARE(def->provider, provider);
    }

    // A field named as a column of the table must be one, and the table must be the one the provider writes.
    void fieldsExistInTheirTables()
    {
        int checked = 0;
        for (const DatasetDef &def : DataModuleCatalogue::all()) {
            // Datasets with no table are query-only and have nothing to check against the schema.
            if (def.table.isEmpty())
                continue;
            const TableDef *table = Schema::find(def.table);
            QVERIFY2(table, qPrintable(def.name + u": no table "_s + def.table));
            const ProviderDef *provider = ProviderCatalogue::find(def.provider);
            // The table the provider's SQL updates, as JetTranslator reads it, must be the
            // dataset's table, ignoring case.
            QVERIFY2(JetTranslator::updateTable(provider->sql).compare(def.table, Qt::CaseInsensitive) == 0,
                     qPrintable(def.name + u": the provider writes "_s + JetTranslator::updateTable(provider->sql)));
            for (const FieldDef &field : def.fields) {
                if (field.origin != FieldDef::Origin::Table)
                    continue;
                QVERIFY2(table->column(field.name), qPrintable(def.name + u": "_s + def.table + u" has no column "_s + field.name));
                ++checked;
            }
        }
        // Guards against the loop passing vacuously, for example if every field's origin were read
        // as something other than Table.
        QVERIFY(checked > 150);
    }

    // Fields of the query, not of the table, must not be columns of it: that would keep them from being written.
    void queryFieldsAreNotColumns()
    {
        for (const DatasetDef &def : DataModuleCatalogue::all()) {
            // A dataset without a table leaves table null, so none of its fields are checked.
            const TableDef *table = def.table.isEmpty() ? nullptr : Schema::find(def.table);
            for (const FieldDef &field : def.fields) {
                if (field.origin != FieldDef::Origin::Table && table)
                    QVERIFY2(!table->column(field.name), qPrintable(def.name + u": "_s + field.name + u" is a column"));
            }
        }
    }

    void tablesStandBehindTheWorkedDatasets_data()
    {
        QTest::addColumn<QString>("dataset");
        for (const char *name : {"Yg", "Bm", "Yglb", "Yg_Pict", "RS_Work", "RS_Contract", "RS_PX", "RS_KH", "RS_DD",
                                 "RS_JC", "RS_TX", "RS_ZJ", "Pub_Project", "Gz_Item", "Gz_Monthzb", "Gz_Month",
                                 "Gz_GZong", "Gz_GXu", "Gz_GongZ", "GZ_JJGZ", "GZ_JSGZ", "Zh", "Sfkfs", "Srzclb",
                                 "Fykzzb", "Fykz", "Qtsrzb", "Qtsr", "Yhckqk"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // Each listed dataset must be a specific definition bound to a table rather than a generic
    // one.
    void tablesStandBehindTheWorkedDatasets()
    {
        QFETCH(QString, dataset);
        const DatasetDef *def = DataModuleCatalogue::find(dataset);
        QVERIFY(def);
        QVERIFY(!def->generic);
        QVERIFY(!def->table.isEmpty());
    }
};

LUMO_TEST(TestDataModuleCatalogue)
#include "tst_datamodulecatalogue.moc"
