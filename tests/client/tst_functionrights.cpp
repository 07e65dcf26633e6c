/*
 * Exercises TSystemFunctionRight against a live ServerFixture. QtTest runs init before each test
 * function, so every test gets a fresh server, one connection, three ClientDatasets bound to the
 * rights object, a small department tree, two user groups and four function grants. The tests
 * cover department subtrees, the per-user SQL fragments, object and audit-level rights, menu
 * enabling, company settings and text splitting. The fragments are also run on the server to prove
 * they parse. Tests set public fields of the rights object directly before calling its loaders, so
 * each relies on init having bound the datasets first.
 */
#include "clientdataset.h"
#include "serverfixture.h"
#include "sqltext.h"
#include "testrunner.h"
#include "tsystemfunctionright.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>
#include <QWidget>

// Rights and department fragments read through the generic datasets from a small fixture of departments, groups
// and granted functions added to the demo account set.
class TestFunctionRights : public QObject {
    Q_OBJECT

    std::unique_ptr<ServerFixture> server;
    // The one connection all three datasets run on; it must outlive them and go before the server,
    // as cleanup orders it.
    std::unique_ptr<RemoteConnection> cn;
    // Handed to the rights object for its own queries; the tests also borrow tmp to run the built
    // SQL and look at what comes back.
    std::unique_ptr<ClientDataset> tmp, tmpf, tmpl;
    std::unique_ptr<TSystemFunctionRight> rights;

    // Adds one BM row and requires exactly one row affected; the name goes through SqlText::quoted
    // so a quote inside it survives, while the parent is put in as is, so it must be a literal the
    // column accepts, such as 0 for a top department.
    void department(int id, const QString &name, const QString &parent)
    {
        QCOMPARE(server->execute(u"insert into BM(ID, MC, ParentCode) values(%1, %2, %3)"_qs.arg(id).arg(SqlText::quoted(name),
                                                                                                      parent)),
                 1);
    }
    // Grants a group one object with its comma-separated item words under company 001; object name
    // and items are both quoted, so a name like mnuO'Brien is stored intact.
    void grant(int group, const QString &objectName, const QString &items)
    {
        QCOMPARE(server->execute(u"insert into Sys_GroupFuncRight(CompanyCode, UserGroupNo, FuncNodeNo, ObjectName, FuncItems)"
                                 " values('001', %1, 'N', %2, %3)"_qs.arg(group).arg(SqlText::quoted(objectName),
                                                                                    SqlText::quoted(items))),
                 1);
    }
    // Reads the first value of a query as a number, for counts the fixture does not fix, such as
    // all BM rows.
    int count(const QString &sql) const { return server->scalar(sql).toInt(); }

private Q_SLOTS:
    void init()
    {
        // A new server for each test function, so rows inserted below never carry over between
        // tests.
        server = std::make_unique<ServerFixture>();
        QVERIFY(server->isListening());
        cn = server->connect();
        tmp = std::make_unique<ClientDataset>(cn.get(), u"pTmp"_qs);
        tmpf = std::make_unique<ClientDataset>(cn.get(), u"pTmpf"_qs);
        tmpl = std::make_unique<ClientDataset>(cn.get(), u"pTmpl"_qs);
        rights = std::make_unique<TSystemFunctionRight>();
        // The rights object queries through these datasets, so none of its loaders can run before
        // this call.
        rights->setDatasets(tmp.get(), tmpf.get(), tmpl.get());
        // 900 "总部 A" ─ 901 "O'Brien 组" ─ 902 销售部; 910 a second top department; 903 ⇄ 904 a cycle;
        // 905 under a department that does not exist
        department(900, u"总部 A"_qs, u"0"_qs);
        department(901, u"O'Brien 组"_qs, u"900"_qs);
        department(902, u"销售部"_qs, u"901"_qs);
        department(910, u"分部"_qs, u"0"_qs);
        department(911, u"分部一"_qs, u"910"_qs);
        department(903, u"环一"_qs, u"904"_qs);
        department(904, u"环二"_qs, u"903"_qs);
        // 999 is never inserted, so no subtree walked from the roots above reaches 905.
        department(905, u"孤儿"_qs, u"999"_qs);
        // Group 50 belongs to department 900 and group 51 to 910; restrictedUser expects the
        // group's department to come from bmid.
        QCOMPARE(server->execute(u"insert into AppUserGroup(ID, gName, bmid) values(50, '总部组', 900)"_qs), 1);
        QCOMPARE(server->execute(u"insert into AppUserGroup(ID, gName, bmid) values(51, '分部组', 910)"_qs), 1);
        // Group 50 gets one object with items and one with none; group 51 gets a name holding a
        // quote and a tenth audit level, so Auditing10 can be told from Auditing1.
        grant(50, u"mnuYgdy"_qs, u"Insert,Auditing1,Auditing3"_qs);
        grant(50, u"mnuBm"_qs, QString());
        grant(51, u"mnuO'Brien"_qs, u"Delete,Print"_qs);
        grant(51, u"mnuGz_Month"_qs, u"Auditing2,Auditing10"_qs);
    }
    void cleanup()
    {
        // Reset in reverse of creation: the rights object holds raw dataset pointers, the datasets
        // use the connection, the connection uses the server.
        rights.reset();
        tmp.reset();
        tmpf.reset();
        tmpl.reset();
        cn.reset();
        server.reset();
    }

    // Root ID, the BM column to collect, and the expected comma-joined values; the ID row shows
    // the column name matches regardless of case.
    void departmentSubtree_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ids under a top department") << "900" << "id" << "900,901,902";
        QTest::newRow("middle of the tree") << "901" << "ID" << "901,902";
        QTest::newRow("leaf is its own subtree") << "902" << "id" << "902";
        QTest::newRow("other top department") << "910" << "id" << "910,911";
        // 903 and 904 point at each other; the walk must stop after visiting each once instead of
        // looping.
        QTest::newRow("cycle ends") << "903" << "id" << "903,904";
        // A root with no row gives an empty string, not the root itself.
        QTest::newRow("unknown root") << "777" << "id" << "";
        // Names come back as SQL string literals with inner quotes doubled, and a literal holding
        // a blank is further wrapped in double quotes; '销售部' has no blank and stays bare.
        QTest::newRow("names quoted, blanks enclosed")
            << "900" << "MC" << "\"'总部 A'\",\"'O''Brien 组'\",'销售部'";
    }
    void departmentSubtree()
    {
        QFETCH(QString, root);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // DepartmentRowsSQL is handed in as the query the walk reads department rows from.
        QCOMPARE(rights->DepartmentSubtree(root, field, TSystemFunctionRight::DepartmentRowsSQL), expected);
    }

    // The names list goes into "in (…)" on the server, quotes and blanks included.
    void namesListWorksInSql()
    {
        // Clearing the list first makes the names come from the subtree of 900 and not from
        // anything loaded before.
        rights->FGroupDeptID = u"900"_qs;
        rights->FDeptNameList.clear();
        const QString names = rights->UserDepartmentNames();
        tmp->close();
        tmp->setCommandText(u"select C.ID from BM C where C.MC in ("_qs + names + u") order by C.ID"_qs);
        tmp->open();
        // All three names of the 900 subtree match, the two with a blank and the doubled quote
        // included; ordered by ID, row 1 is 901.
        QCOMPARE(tmp->recordCount(), 3);
        QCOMPARE(tmp->valueAt(1, 0).toInt(), 901);
    }

    void restrictedUser_data()
    {
        QTest::addColumn<bool>("dataRights");
        QTest::newRow("data rights off") << false;
        QTest::newRow("data rights on") << true;
    }
    void restrictedUser()
    {
        QFETCH(bool, dataRights);
        // Data rights only change how the SQL fragments are built; the department fields and
        // allowed objects are expected to be the same both ways.
        rights->FDataRights = dataRights;
        // Groups go in as a parenthesised list of group numbers, here only 50.
        rights->LoadFunctionRights(u"U1"_qs, u"(50)"_qs, u"Sys_FuncTree_erp"_qs);
        QCOMPARE(rights->FGroupDeptID, u"900"_qs);
        QCOMPARE(rights->FDeptIDList, u"900,901,902"_qs);
        // mnuBm counts as allowed even though its grant carries no item words.
        QCOMPARE(rights->FAllowedObjects.size(), 2);
        QVERIFY(rights->FAllowedObjects.contains(u"mnuYgdy"_qs));
        QVERIFY(rights->FAllowedObjects.contains(u"mnuBm"_qs));
        if (dataRights) {
            QVERIFY(rights->FDeptSQL.contains(u"where C.ID in (900,901,902)"_qs));
            QCOMPARE(rights->FEmployeeNameSQL, u" select XM from YG where bmid in(900,901,902) order by XM "_qs);
            // FDeptSource wraps the filtered department query as a derived table named C, so
            // callers can select from it as they would from BM C.
            QCOMPARE(rights->FDeptSource, u"("_qs + rights->FDeptSQL + u") C "_qs);
        } else {
            // Without data rights the fragments stay at their unfiltered initial values.
            QCOMPARE(rights->FDeptSQL, TSystemFunctionRight::InitialDeptSQL);
            QCOMPARE(rights->FEmployeeNameSQL, TSystemFunctionRight::InitialEmployeeNameSQL);
            QCOMPARE(rights->FStockSource, TSystemFunctionRight::InitialStockSource);
        }
        // the fragments run on the server as built
        tmp->close();
        tmp->setCommandText(rights->FDeptSQL);
        tmp->open();
        // Filtered, only the three subtree departments come back; unfiltered, every BM row,
        // whatever the demo set holds.
        QCOMPARE(tmp->recordCount(), dataRights ? 3 : count(u"select count(*) from BM"_qs));
        tmp->close();
        // Only that this opens is checked: FItemTypeSource must be usable after from.
        tmp->setCommandText(u"select count(*) from "_qs + rights->FItemTypeSource);
        tmp->open();
        // The names list is built from the subtree whether data rights are on or off.
        QCOMPARE(rights->UserDepartmentNames(), u"\"'总部 A'\",\"'O''Brien 组'\",'销售部'"_qs);
    }

    // No groups (or a group list that is no list of numbers) gives no rights, and every fragment stays valid SQL.
    void userWithoutGroups_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::newRow("empty") << "";
        QTest::newRow("not a list") << "(1) or 1=1";
        // Group 77 has no AppUserGroup row, so it has no department either.
        QTest::newRow("group without department") << "(77)";
    }
    void userWithoutGroups()
    {
        QFETCH(QString, groups);
        rights->FDataRights = true;
        rights->LoadFunctionRights(u"U2"_qs, groups, u"Sys_FuncTree_erp"_qs);
        QVERIFY(rights->FAllowedObjects.isEmpty());
        QVERIFY(!rights->isAllowed(u"mnuYgdy"_qs));
        // Each fragment must return no rows; FDeptIDList and the names list go inside in(...), so
        // they must still parse there when they hold no department.
        for (const QString &sql : QStringList{rights->FDeptSQL, u"select * from "_qs + rights->FStockSource,
                                   u"select ID from BM C where C.ID in ("_qs + rights->FDeptIDList + u")"_qs,
                                   u"select ID from BM C where C.MC in ("_qs + rights->UserDepartmentNames() + u")"_qs,
                                   rights->FEmployeeNameSQL}) {
            tmp->close();
            tmp->setCommandText(sql);
            tmp->open();
            // The failing statement is printed with the failure.
            QVERIFY2(tmp->isEmpty(), qPrintable(sql));
        }
    }

    void administrator()
    {
        // Needs no loaded state; a name that only begins with sys is not an administrator.
        QVERIFY(TSystemFunctionRight::isAdministrator(u"sys"_qs));
        QVERIFY(!TSystemFunctionRight::isAdministrator(u"sys1"_qs));
        rights->FDataRights = true;
        // Loaded as Sys with no groups and data rights on, every fragment is expected to keep its
        // initial unfiltered value.
        rights->LoadFunctionRights(u"Sys"_qs, QString(), u"Sys_FuncTree_erp"_qs);
        QCOMPARE(rights->FDeptIDList, TSystemFunctionRight::InitialDeptIDList);
        QCOMPARE(rights->FDeptSQL, TSystemFunctionRight::InitialDeptSQL);
        QCOMPARE(rights->UserDepartmentNames(), TSystemFunctionRight::InitialDeptNameList);
        rights->FUserCode = u"sys"_qs;
        // With user code sys any object name is allowed, even one never granted.
        QVERIFY(rights->isAllowed(u"mnuAnything"_qs));
        // No groups at all, yet user SYS is expected to get all five flags.
        rights->LoadObjectRights(QString(), u"SYS"_qs, *tmp, u"mnuFykzzb"_qs);
        QVERIFY(rights->FCanInsert && rights->FCanDelete && rights->FCanAudit && rights->FCanUnAudit && rights->FCanPrint);
        // Any audit level passes for the administrator, 7 included, though no level was granted.
        QVERIFY(rights->CheckAuditLevel(u"SYS"_qs, 7));
    }

    void objectRights_data()
    {
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("flags"); // I D A U P
        QTest::addColumn<QStringList>("levels");
        // levels are the numbers after Auditing in the grant's items, as text in grant order; no
        // row expects U.
        QTest::newRow("insert and two levels") << "(50)" << "mnuYgdy" << "I.A.." << QStringList{u"1"_qs, u"3"_qs};
        QTest::newRow("granted without items") << "(50)" << "mnuBm" << "....." << QStringList();
        QTest::newRow("quoted object name") << "(51)" << "mnuO'Brien" << ".D..P" << QStringList();
        QTest::newRow("not granted") << "(51)" << "mnuYgdy" << "....." << QStringList();
        // Auditing2 and Auditing10 give the levels 2 and 10, not 1.
        QTest::newRow("tenth level") << "(51)" << "mnuGz_Month" << "..A.." << QStringList{u"2"_qs, u"10"_qs};
        // Only group 50 grants mnuYgdy, so asking for groups 50 and 51 together gives the same
        // result as group 50 alone.
        QTest::newRow("first group's row counts") << "(50,51)" << "mnuYgdy" << "I.A.." << QStringList{u"1"_qs, u"3"_qs};
    }
    void objectRights()
    {
        QFETCH(QString, groups);
        QFETCH(QString, object);
        QFETCH(QString, flags);
        QFETCH(QStringList, levels);
        rights->LoadObjectRights(groups, u"U1"_qs, *tmp, object);
        // Builds the same five-letter string the data rows use, so one comparison covers all
        // flags.
        const QString got = QString(rights->FCanInsert ? u'I' : u'.') + (rights->FCanDelete ? u'D' : u'.')
                            + (rights->FCanAudit ? u'A' : u'.') + (rights->FCanUnAudit ? u'U' : u'.')
                            + (rights->FCanPrint ? u'P' : u'.');
        QCOMPARE(got, flags);
        // The level list is compared only when audit is on; other rows leave it unchecked.
        if (rights->FCanAudit)
            QCOMPARE(rights->FAuditLevelList, levels);
    }

    // Insert, Auditing1 and Auditing3: a draft may be audited (next level 1), a bill at level 1 may not (level 2).
    void auditLevels()
    {
        rights->LoadObjectRights(u"(50)"_qs, u"U1"_qs, *tmp, u"mnuYgdy"_qs);
        QVERIFY(rights->CheckAuditLevel(u"U1"_qs, 0 + 1));
        // A passing check turns on both FCanAudit and FCanAuditLevel.
        QVERIFY(rights->FCanAudit && rights->FCanAuditLevel);
        QVERIFY(!rights->CheckAuditLevel(u"U1"_qs, 1 + 1));
        // A failing check turns both off again.
        QVERIFY(!rights->FCanAudit && !rights->FCanAuditLevel);
        // Level 3 still passes after the failure, so each check works from the granted level list,
        // not from the flags the last check left.
        QVERIFY(rights->CheckAuditLevel(u"U1"_qs, 3));
        // the tenth level is its own, not the first nor a level 0
        rights->LoadObjectRights(u"(51)"_qs, u"U1"_qs, *tmp, u"mnuGz_Month"_qs);
        QVERIFY(rights->CheckAuditLevel(u"U1"_qs, 10));
        QVERIFY(!rights->CheckAuditLevel(u"U1"_qs, 1));
    }

    void menuRights()
    {
        QWidget window;
        QMenu menu(&window);
        QAction *granted = menu.addAction(u"员工档案"_qs);
        granted->setObjectName(u"mnuYgdy"_qs);
        QAction *refused = menu.addAction(u"计件工资"_qs);
        refused->setObjectName(u"mnuGz_JJGZ"_qs);
        QAction *exit = menu.addAction(u"退出"_qs);
        // Exit_mnu is in no allowed list, yet it is expected to stay enabled.
        exit->setObjectName(u"Exit_mnu"_qs);
        // A tool button named after a menu item plus 1 follows that item's right: mnuYgdy1 stays
        // enabled, mnuGz_JJGZ1 is disabled.
        auto *button = new QToolButton(&window);
        button->setObjectName(u"mnuYgdy1"_qs);
        auto *otherButton = new QToolButton(&window);
        otherButton->setObjectName(u"mnuGz_JJGZ1"_qs);

        rights->FUserCode = u"U1"_qs;
        // The allowed name is in upper case, so matching it to mnuYgdy ignores case.
        rights->FAllowedObjects = {u"MNUYGDY"_qs};
        rights->ApplyMenuRights(&window);
        QVERIFY(granted->isEnabled());
        QVERIFY(!refused->isEnabled());
        QVERIFY(exit->isEnabled());
        QVERIFY(button->isEnabled());
        QVERIFY(!otherButton->isEnabled());
        // FAllowedMenus records only the granted menu action, under its own object name; the
        // mnuYgdy1 button is not in it.
        QCOMPARE(rights->FAllowedMenus, QStringList{u"mnuYgdy"_qs});

        rights->FUserCode = u"SYS"_qs;
        rights->FAllowedObjects.clear();
        // Enabled again by hand, so the next check shows only that SYS leaves it enabled.
        refused->setEnabled(true);
        rights->ApplyMenuRights(&window);
        QVERIFY(refused->isEnabled() && granted->isEnabled());
        // For SYS both mnu actions are listed; Exit_mnu and the buttons are not.
        QCOMPARE(rights->FAllowedMenus.size(), 2);
    }

    void companySettings()
    {
        // One update of the single company row sets every value the loader reads; the fTel literal
        // doubles its quote.
        QCOMPARE(server->execute(u"update CompanyInfo set fAuditNum = 3, fBoolean2 = True, fBoolean3 = False, fZK = 0,"
                                 " fExcelPageSetup = '1,2,3,4,5,6', HP_SX2 = '颜色', HP_SX5 = '重量', fTel = 'O''Brien'"_qs),
                 1);
        rights->LoadCompanySettings();
        QCOMPARE(rights->FAuditLevels, 3);
        QVERIFY(rights->FDataRights);
        QVERIFY(!rights->FContinuousBillNo);
        // A discount of 0 is read as 1.0, that is no discount.
        QCOMPARE(rights->FUniformDiscount, 1.0);
        // The six comma-separated numbers fill the page setup in order: the first is top, the
        // sixth footer.
        QCOMPARE(rights->FExcelPageSetup.top, 1.0);
        QCOMPARE(rights->FExcelPageSetup.footer, 6.0);
        // Only the filled HP_SX columns are listed, each as its field name after a comma, and
        // FItemAttributes takes the column value as caption, SX5 as 重量 at index 1.
        QCOMPARE(rights->FItemAttributeFields, u",SX2,SX5"_qs);
        QCOMPARE(rights->FItemAttributes.size(), 2);
        QCOMPARE(rights->FItemAttributes.at(1).caption, u"重量"_qs);
        QCOMPARE(rights->FCompanyTel, u"O'Brien"_qs);
        QVERIFY(!rights->FCompanyName.isEmpty());

        QCOMPARE(server->execute(u"update CompanyInfo set fZK = 0.855, fExcelPageSetup = '1,2,3'"_qs), 1);
        // A new object, so nothing loaded above can carry over.
        TSystemFunctionRight fresh;
        fresh.setDatasets(tmp.get(), tmpf.get(), tmpl.get());
        fresh.LoadCompanySettings();
        // 0.855 is expected back as 0.86, two decimals; QCOMPARE on doubles compares fuzzily.
        QCOMPARE(fresh.FUniformDiscount, 0.86);
        // Three numbers are not taken, so top stays at the PageSetup default.
        QCOMPARE(fresh.FExcelPageSetup.top, TSystemFunctionRight::PageSetup().top);

        // Removes the only company row; loading again must reset the fields rather than keep those
        // from the first load.
        QCOMPARE(server->execute(u"delete from CompanyInfo"_qs), 1);
        rights->LoadCompanySettings();
        QVERIFY(rights->FCompanyName.isEmpty());
        QCOMPARE(rights->FAuditLevels, 0);
        QVERIFY(!rights->FDataRights);
    }

    void splitText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("plain") << "a,b,c" << "," << QStringList{u"a"_qs, u"b"_qs, u"c"_qs};
        // A trailing separator gives no empty last piece, while an empty piece between two
        // separators is kept.
        QTest::newRow("trailing separator") << "a,b," << "," << QStringList{u"a"_qs, u"b"_qs};
        QTest::newRow("empty piece kept") << "a,,b" << "," << QStringList{u"a"_qs, QString(), u"b"_qs};
        QTest::newRow("long separator") << "一||二||三" << "||" << QStringList{u"一"_qs, u"二"_qs, u"三"_qs};
        QTest::newRow("no separator in text") << "abc" << "," << QStringList{u"abc"_qs};
        // Empty text and an empty separator both give an empty list.
        QTest::newRow("empty text") << "" << "," << QStringList();
        QTest::newRow("empty separator") << "abc" << "" << QStringList();
    }
    void splitText()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, pieces);
        QCOMPARE(TSystemFunctionRight::SplitText(text, separator), pieces);
    }
};

LUMO_TEST(TestFunctionRights)
#include "tst_functionrights.moc"
