/*
 * Checks that the shared TNetCardInfo instance reports the expected edition, title with version,
 * product code and database type, all read through its versionInfo member.
 */
#include "testrunner.h"
#include "tnetcardinfo.h"

#include <QTest>

class TestNetCardInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void editionInformation()
    {
        const TVersionInfo &v = TNetCardInfo::instance().versionInfo;
        QCOMPARE(v.edition, 9);
        QCOMPARE(v.titleWithVersion(), QStringLiteral("Lumo人事工资管理系统V6.7"));
        QCOMPARE(v.productCode(), QStringLiteral("lumohrV6.7"));
        QCOMPARE(v.databaseType, 0);
    }
};
LUMO_TEST(TestNetCardInfo)
#include "tst_tnetcardinfo.moc"
