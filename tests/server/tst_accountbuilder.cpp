/*
 * Checks what AccountBuilder writes: the system database, the account template and the demo
 * account set 001, all as SQLite files below one temporary folder. initTestCase builds the
 * template and the demo program folder once and keeps both open in m_tpl and m_db. The cases only
 * read these two, while the system-database and awkward-day cases build folders of their own. Most
 * checks replay the SQL the client's windows send, such as the code-list, reminder and salary
 * queries, against the generated data, and compare related tables through joins.
 */
#include "accountbuilder.h"
#include "serverfolder.h"
#include "dberror.h"
#include "jetdatabase.h"
#include "schema.h"
#include "sqlitedatabase.h"
#include "sqltext.h"
#include "testrunner.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Opens an existing file; the handle closes when the returned pointer goes out of scope.
std::unique_ptr<JetDatabase> openJet(const QString &path)
{
    return std::make_unique<JetDatabase>(SqliteDatabase::open(path));
}

// First column of the first row, or an invalid QVariant when the query returns nothing, which
// converts to 0 or an empty string.
QVariant scalar(JetDatabase &db, const QString &sql)
{
    auto c = db.query(sql);
    return c->next() ? c->value(0) : QVariant();
}

// First column of every row as text, in the order the query returns the rows.
QStringList column(JetDatabase &db, const QString &sql)
{
    QStringList values;
    auto c = db.query(sql);
    while (c->next())
        values << c->value(0).toString();
    return values;
}

// The client's code-list query.
QString codeListQuery(const QString &category)
{
    // The leading and doubled spaces are kept as the client sends them. The inner select finds the
    // category row by TypeName and takes its ItemType; the outer one lists the names whose
    // ParentCode equals it. An unknown category makes the inner select NULL, so nothing is listed.
    return u" select TypeName from Pub_Project  where ParentCode = (select ItemType from Pub_Project where TypeName="_s
           + SqlText::quoted(category) + u")"_s;
}

// The reminder window's count for a field on a day (same day) or in its month (other days than it).
int reminderCount(JetDatabase &db, const QString &field, const QDate &day, bool sameDay)
{
    // For field CSRQ, month 3, day 15 and sameDay this builds " and month(CSRQ)=3 and day(CSRQ) =
    // 15"; otherwise the day part becomes "<> 15", which counts the rest of that month.
    QString condition = u" and month("_s + field + u")="_s + QString::number(day.month());
    condition += u" and day("_s + field + (sameDay ? u") = "_s : u") <> "_s) + QString::number(day.day());
    // The conditions are appended after "where 1=1", so each of them can start with "and".
    return scalar(db, u" select count(*) from yg where 1=1 "_s + condition).toInt();
}

// The YG date fields that reminderCount is run over.
const QStringList reminderFields = {u"CSRQ"_s, u"RZRQ"_s, u"ZZRQ"_s, u"QDRQ"_s, u"HTDQSJ"_s};
// Tables whose RQ date must never lie after the day the demo was built for.
const QStringList datedTables = {u"Rs_Work"_s, u"Rs_Contract"_s, u"Rs_PX"_s, u"Rs_KH"_s, u"Rs_DD"_s,
                                 u"Rs_JC"_s,   u"Rs_TX"_s,       u"Rs_ZJ"_s, u"Gz_JJGZ"_s, u"Gz_JSGZ"_s};

// Every category for which codeListQuery must return entries; each is the TypeName of a list that
// sits under a group.
const QStringList codeListCategories = {
    u"计量单位"_s, u"民族"_s, u"学历"_s, u"职务"_s, u"技术职称"_s, u"聘用形式"_s, u"录用来源"_s, u"专业"_s, u"学历类别"_s,
    u"政治面貌"_s, u"客户分类"_s, u"客户等级"_s, u"客户来源"_s, u"客户状态"_s, u"信用等级"_s, u"回访结果"_s, u"客户阶段"_s,
    u"机会阶段"_s, u"预期机率"_s, u"奖惩项目"_s, u"奖惩类型"_s, u"合同类型"_s, u"合同状态"_s, u"培训项目"_s, u"获得证书"_s,
    u"考评类型"_s, u"考评等级"_s,
};
}

class TestAccountBuilder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Path of the template file, in its own folder below m_dir.
    QString m_template;
    // Program folder of the demo; its system database registers 001 and its data folder holds the
    // account file.
    QString m_program;
    QString m_demo;
    // Kept open for the whole class and declared after m_dir, so they are destroyed, and their
    // files closed, before the temporary folder is removed.
    std::unique_ptr<JetDatabase> m_tpl;
    std::unique_ptr<JetDatabase> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_template = m_dir.filePath(u"template/LumoData.mdb"_s);
        m_program = m_dir.filePath(u"server"_s);
        // Each create call refuses an existing file (see existingAccountFileIsNotOverwritten), so
        // these run once per class.
        AccountBuilder::createTemplate(m_template);
        // No account number or date is passed here; later cases check this demo against code 001
        // and against the current date.
        AccountBuilder::createDemoAccount(m_program);
        m_demo = ServerFolder::accountDatabase(m_program, u"001"_s);
        m_tpl = openJet(m_template);
        m_db = openJet(m_demo);
    }

    // ------------------------------------------------------------ system database
    void systemDatabaseHasItsTablesAndIsNotOverwritten()
    {
        // A separate folder keeps this file apart from the one in which createDemoAccount
        // registered 001.
        const QString folder = m_dir.filePath(u"sys"_s);
        AccountBuilder::createSystemDatabase(folder);
        const QString path = ServerFolder::systemDatabase(folder);
        QVERIFY(path.endsWith(u"data/LumoSys.mdb"_s));
        {
            auto db = openJet(path);
            const QStringList tables = db->engine().tables();
            // Exactly these two tables and no others.
            QCOMPARE(tables.size(), 2);
            QVERIFY(tables.contains(u"Act_LUMOSys"_s, Qt::CaseInsensitive));
            QVERIFY(tables.contains(u"VersionInfor"_s, Qt::CaseInsensitive));
            // A marker row, written inside the block so that its handle closes before the second
            // create.
            db->execute(u"insert into Act_LUMOSys(AccountNo) values ('keep')"_s);
        }
        // A second create on the same folder must throw DbError and leave the marker row in place.
        QVERIFY_THROWS_EXCEPTION(DbError, AccountBuilder::createSystemDatabase(folder));
        auto db = openJet(path);
        QCOMPARE(scalar(*db, u"select count(*) from Act_LUMOSys where AccountNo = 'keep'"_s).toInt(), 1);
    }

    void existingAccountFileIsNotOverwritten()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, AccountBuilder::createTemplate(m_template));
        QVERIFY(QFileInfo::exists(m_template));
        QVERIFY_THROWS_EXCEPTION(DbError, AccountBuilder::createDemoAccount(m_program));
        QVERIFY(QFileInfo::exists(m_demo));
        // The failed demo create must not add a second registration; only the one from
        // initTestCase remains.
        QCOMPARE(scalar(*openJet(ServerFolder::systemDatabase(m_program)), u"select count(*) from Act_LUMOSys"_s).toInt(), 1);
    }

    // ------------------------------------------------------------ template
    void templateHasEverySchemaTable()
    {
        const QStringList tables = m_tpl->engine().tables();
        // Compared ignoring case, to match Schema's case-insensitive names.
        for (const TableDef &t : Schema::accountTables())
            QVERIFY2(tables.contains(t.name, Qt::CaseInsensitive), qPrintable(t.name));
    }

    void templateAdministratorAndCompany()
    {
        // The administrator is the single row with code SYS: ID 1, a name, an empty password and
        // the group list "(1)", a parenthesized list that queries place after "in".
        auto user = m_tpl->query(u"select ID, uName, uPassword, gID, gName from AppUser where uCode = 'SYS'"_s);
        QVERIFY(user->next());
        QCOMPARE(user->value(0).toInt(), 1);
        QVERIFY(!user->value(1).toString().isEmpty());
        QVERIFY(user->value(2).toString().isEmpty());
        QCOMPARE(user->value(3).toString(), u"(1)"_s);
        QVERIFY(!user->next());
        // the group list joins departments: the administrator's group must come out of it
        QCOMPARE(column(*m_tpl, u"select a.gName from AppUserGroup a,bm b where a.bmid=b.id and a.ID in "_s + u"(1)"_s),
                 QStringList{scalar(*m_tpl, u"select gName from AppUser where uCode = 'SYS'"_s).toString()});

        // Exactly one settings row, with account ID 1, audit count 1, fBoolean2 false, a company
        // name and a valid start date; its columns are looked up by name through select *.
        QCOMPARE(scalar(*m_tpl, u"select count(*) from CompanyInfo"_s).toInt(), 1);
        auto company = m_tpl->query(u" select * from CompanyInfo "_s);
        QVERIFY(company->next());
        QCOMPARE(company->value(company->columnIndex(u"fAccountID"_s)).toInt(), 1);
        QCOMPARE(company->value(company->columnIndex(u"fAuditNum"_s)).toInt(), 1);
        QCOMPARE(company->value(company->columnIndex(u"fBoolean2"_s)), QVariant(false));
        QVERIFY(!company->value(company->columnIndex(u"fCompanyName"_s)).toString().isEmpty());
        QVERIFY(company->value(company->columnIndex(u"fBeginDate"_s)).toDateTime().isValid());

        // The department table holds only the root, number 1, and its ParentCode 0 marks it as the
        // top.
        auto root = m_tpl->query(u"select ParentCode, ZT from BM where ID = 1"_s);
        QVERIFY(root->next());
        QCOMPARE(root->value(0).toInt(), 0);
        QCOMPARE(root->value(1), QVariant(false));
        QCOMPARE(scalar(*m_tpl, u"select count(*) from BM"_s).toInt(), 1);
    }

    void functionTreesGuardEveryMenuCommand_data()
    {
        QTest::addColumn<QString>("command");
        // Every menu command must be guarded in both function trees.
        for (const char *name : {"mnuDataIn", "mnuDataIn_YG", "mnuBm", "mnuProject", "mnuUser", "mnuPopedom", "mnuAcount",
                                 "mnuSystemSet", "mnuBackup", "mnuRestore", "mnuCompact", "mnuYgdy", "mnuYgll", "mnuYght",
                                 "mnuYgpx", "mnuYgkp", "mnuYgdd", "mnuYgjc", "mnuYgtx", "mnuYgzj", "mnuYgsrtx", "mnuYgxxfx",
                                 "mnuGzxm", "mnuCpgz", "mnuCpgx", "mnuJJGZ", "mnuGongZ", "mnuJSGZ", "mnuGz_Month",
                                 "mnuGz_MonthHz", "mnuGz_Rpt_ygtz", "mnuGz_Rpt_yghztz", "mnuGz_Rpt_bmhztz",
                                 // navigation entries named differently from their menu command
                                 "mnuYgWork", "mnuPassword"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void functionTreesGuardEveryMenuCommand()
    {
        QFETCH(QString, command);
        for (const QString &tree : {u"Sys_FuncTree_hr"_s, u"Sys_FuncTree_erp"_s}) {
            // The command is quoted with SqlText, so it reaches the query as a text literal.
            auto node = m_tpl->query(u"select FuncNodeNo, FuncNodeName, PrevNodeNo, ObjectType from "_s + tree
                                     + u" where ObjectName = "_s + SqlText::quoted(command));
            QVERIFY2(node->next(), qPrintable(tree));
            QVERIFY(!node->value(1).toString().isEmpty());
            QVERIFY(!node->value(3).toString().isEmpty());
            const QString parent = node->value(2).toString();
            QVERIFY(!parent.isEmpty());
            QVERIFY(node->value(0).toString().startsWith(parent)); // sorts under its parent as text
            // The parent must exist exactly once in the same tree.
            QCOMPARE(scalar(*m_tpl, u"select count(*) from "_s + tree + u" where FuncNodeNo = "_s + SqlText::quoted(parent)).toInt(), 1);
            QVERIFY2(!node->next(), "one node per command");
        }
    }

    void functionTreesAreOneTreeInTextOrder()
    {
        // Rows are read in text order of FuncNodeNo, so a parent, whose number is a prefix of its
        // child's, comes first; the seen set turns that order into a check.
        const QString sql = u"select FuncNodeNo, PrevNodeNo, ObjectName, FuncNodeName, ObjectType from %1 order by FuncNodeNo"_s;
        QStringList hr;
        QStringList erp;
        QSet<QString> seen;
        auto c = m_tpl->query(sql.arg(u"Sys_FuncTree_hr"_s));
        while (c->next()) {
            const QString parent = c->value(1).toString();
            QVERIFY2(parent.isEmpty() || seen.contains(parent), qPrintable(c->value(0).toString())); // parents come first
            if (parent.isEmpty()) // top nodes group functions and guard nothing
                QVERIFY(c->value(2).toString().isEmpty());
            seen.insert(c->value(0).toString());
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << c->value(i).toString();
            // Each row is flattened into one "|"-joined string, so the two trees can be compared
            // row by row.
            hr << row.join(u'|');
        }
        auto e = m_tpl->query(sql.arg(u"Sys_FuncTree_erp"_s));
        while (e->next()) {
            QStringList row;
            for (int i = 0; i < 5; ++i)
                row << e->value(i).toString();
            erp << row.join(u'|');
        }
        // The ERP tree must equal the HR tree node for node, in the same order.
        QCOMPARE(erp, hr);
        // Exactly three top nodes, in this order.
        QCOMPARE(column(*m_tpl, u"select FuncNodeName from Sys_FuncTree_hr where PrevNodeNo = '' order by FuncNodeNo"_s),
                 (QStringList{u"文件"_s, u"人事管理"_s, u"工资管理"_s}));
    }

    void functionItemsCarryTheCodesTheRightsCheckReads()
    {
        // The salary month window is of type Bill, whose items must offer insert, delete, print,
        // first-level audit and undoing an audit.
        const QString bill = scalar(*m_tpl, u"select ObjectType from Sys_FuncTree_hr where ObjectName = 'mnuGz_Month'"_s).toString();
        QCOMPARE(bill, u"Bill"_s);
        const QStringList billItems = column(*m_tpl, u"select FuncItemNo from Sys_FuncItem where ObjectType='Bill'"_s);
        for (const QString &code : {u"Insert"_s, u"Delete"_s, u"Print"_s, u"Auditing1"_s, u"UnAudit"_s})
            QVERIFY2(billItems.contains(code), qPrintable(code));
        auto audit = m_tpl->query(u"select IndexNo, FuncItemName from Sys_FuncItem where FuncItemNo = 'Auditing1'"_s);
        QVERIFY(audit->next());
        QCOMPARE(audit->value(1).toString(), u"一级审核"_s);
        // the settings dialog rewrites the items numbered 04... for levels 2 and up; level 1 stays outside them
        QVERIFY(!audit->value(0).toString().startsWith(u"04"_s));
        // In the template, no item at all may carry an IndexNo starting with 04.
        QVERIFY(column(*m_tpl, u"select FuncItemNo from Sys_FuncItem where IndexNo like '04%'"_s).isEmpty());

        const QStringList formItems = column(*m_tpl, u"select FuncItemNo from Sys_FuncItem where ObjectType='Form'"_s);
        for (const QString &code : {u"Insert"_s, u"Delete"_s, u"Print"_s})
            QVERIFY2(formItems.contains(code), qPrintable(code));
        // Forms get the plain items but no audit item, checked on the joined list.
        QVERIFY(!formItems.join(u',').contains(u"Auditing"_s));
    }

    void codeListsFeedEveryCategory_data()
    {
        QTest::addColumn<QString>("category");
        for (const QString &c : codeListCategories)
            QTest::newRow(qPrintable(c)) << c;
    }
    void codeListsFeedEveryCategory()
    {
        QFETCH(QString, category);
        const QStringList entries = column(*m_tpl, codeListQuery(category));
        // At least three entries per category; a failure prints what was found.
        QVERIFY2(entries.size() >= 3, qPrintable(entries.join(u',')));
        // a list type sits under a group, and the group under the root
        const QString groupOfType = u"(select ParentCode from Pub_Project where TypeName = "_s + SqlText::quoted(category) + u")"_s;
        // Walks two levels up from the category: its ParentCode names a group, and that group's
        // ParentCode must be the ItemType of the single root row.
        QCOMPARE(scalar(*m_tpl, u"select b.ParentCode from Pub_Project b where b.ItemType = "_s + groupOfType).toInt(),
                 scalar(*m_tpl, u"select ItemType from Pub_Project where ParentCode = 0"_s).toInt());
    }

    void codeListNamesAreUniqueUnderOneRoot()
    {
        // A duplicate TypeName would leave the inner select of codeListQuery picking one of
        // several rows, so names must be unique.
        QCOMPARE(column(*m_tpl, u"select TypeName from Pub_Project group by TypeName having count(*) > 1"_s), QStringList());
        QCOMPARE(scalar(*m_tpl, u"select count(*) from Pub_Project where ParentCode = 0"_s).toInt(), 1);
        // The root is the only row with ParentCode 0 and has ItemType 1, which is why the groups
        // are found below it with ParentCode = 1.
        QCOMPARE(scalar(*m_tpl, u"select ItemType from Pub_Project where ParentCode = 0"_s).toInt(), 1);
        const QStringList groups = column(*m_tpl, u"select TypeName from Pub_Project where ParentCode = 1"_s);
        for (const QString &g : {u"常用基本信息"_s, u"人事管理"_s, u"客户管理"_s})
            QVERIFY2(groups.contains(g), qPrintable(g));
        // every row hangs on an existing parent
        QCOMPARE(scalar(*m_tpl, u"select count(*) from Pub_Project a left join Pub_Project b on a.ParentCode = b.ItemType "
                                "where a.ParentCode <> 0 and b.ItemType is null"_s).toInt(), 0);
    }

    void salaryItemSlots()
    {
        QStringList expected;
        // Expected slot names F01 to F45, zero-padded to two digits.
        for (int i = 1; i <= 45; ++i)
            expected << u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(column(*m_tpl, u"select F_Name from Gz_Item order by ID"_s), expected);
        // min(ID) * 100 + max(ID) gives 1 * 100 + 45 = 145 when the IDs run from 1 to 45; IDs from
        // 2 to 46 would give 246.
        QCOMPARE(scalar(*m_tpl, u"select min(ID) * 100 + max(ID) from Gz_Item"_s).toInt(), 145);
        // The template's slots carry neither a function name nor a formula; in the demo, slots do
        // carry functions (see demoSalaryTableOfThePreviousMonth).
        QCOMPARE(scalar(*m_tpl, u"select count(*) from Gz_Item where F_function <> '' or F_Gs <> ''"_s).toInt(), 0);
    }

    void employeeImportMapping()
    {
        // The rows of the employee import map, in their order; each Code must be a YG column.
        auto c = m_tpl->query(u"select Code,Name,DataType from ExportCompTable where Type = 'yg' and LUMOSystem ='yg' order by OrderIndex"_s);
        const TableDef *yg = Schema::find(u"YG"_s);
        QVERIFY(yg);
        QStringList codes;
        QSet<QString> names;
        while (c->next()) {
            const QString code = c->value(0).toString();
            const ColumnDef *col = yg->column(code);
            QVERIFY2(col, qPrintable(code));
            QVERIFY2(!names.contains(c->value(1).toString()), "captions are matched against headings");
            names.insert(c->value(1).toString());
            const QString type = c->value(2).toString();
            // numbers unquoted; BMID becomes a department number after the name is looked up
            QCOMPARE(type, FieldTypes::isNumeric(col->type) ? u"F"_s : u"S"_s);
            codes << code;
        }
        // More than twenty mapped columns, starting with BH and including name, department, base
        // wage and hire date.
        QVERIFY(codes.size() > 20);
        QCOMPARE(codes.first(), u"BH"_s);
        for (const QString &code : {u"XM"_s, u"BMID"_s, u"JBGZ"_s, u"RZRQ"_s})
            QVERIFY2(codes.contains(code), qPrintable(code));
    }

    // ------------------------------------------------------------ demo account set
    void demoIsRegistered()
    {
        auto sys = openJet(ServerFolder::systemDatabase(m_program));
        auto row = sys->query(u"select CompanyCode, AccountName, CompanyName from Act_LUMOSys where AccountNo = '001'"_s);
        QVERIFY(row->next());
        // The registration's company code is a fixed value; AccountName is the name given for 001,
        // and CompanyName must equal the demo's CompanyInfo entry.
        QCOMPARE(row->value(0).toString(), u"6D2B9E41-7C05-4A8F-93B6-0E5F1A2C7D84"_s);
        QCOMPARE(row->value(1).toString(), u"演示帐套"_s);
        QCOMPARE(row->value(2).toString(), scalar(*m_db, u"select fCompanyName from CompanyInfo"_s).toString());
        QVERIFY(m_demo.endsWith(u"data/001/LumoData.mdb"_s));
    }

    void demoEmployeesAreComplete()
    {
        const int count = scalar(*m_db, u"select count(*) from YG"_s).toInt();
        // The demo holds between 50 and 70 employees; on failure the count is printed.
        QVERIFY2(count >= 50 && count <= 70, qPrintable(QString::number(count)));
        // A left join without a match means an employee whose BMID names no department.
        QCOMPARE(scalar(*m_db, u"select count(*) from YG Y left join BM C on Y.BMID = C.ID where C.ID is null"_s).toInt(), 0);
        // the employee list joins departments with an inner join: nobody may fall out of it
        QCOMPARE(scalar(*m_db, u"select count(*) from YG Y, BM C where Y.BMID = C.ID"_s).toInt(), count);

        auto c = m_db->query(u"select ID, BH, XM, ZJM, XB, CSRQ, RZRQ, QDRQ, HTDQSJ, JBGZ, LZ, LZRQ, LZLX from YG order by ID"_s);
        int left = 0;
        while (c->next()) {
            const QString who = c->value(2).toString();
            // BH is the ID zero-padded to four digits, so ID 7 has BH 0007.
            QCOMPARE(c->value(1).toString(), u"%1"_s.arg(c->value(0).toInt(), 4, 10, QLatin1Char('0')));
            const QString zjm = c->value(3).toString();
            // ZJM is a non-empty upper-case code of at most five characters.
            QVERIFY2(!zjm.isEmpty() && zjm.size() <= 5 && zjm == zjm.toUpper(), qPrintable(who));
            QVERIFY2(c->value(4).toString() == u"男"_s || c->value(4).toString() == u"女"_s, qPrintable(who));
            // The birth date comes before the hire date, and QDRQ comes before HTDQSJ.
            QVERIFY2(c->value(5).toDate().isValid() && c->value(5).toDate() < c->value(6).toDate(), qPrintable(who));
            QVERIFY2(c->value(7).toDateTime().isValid() && c->value(7).toDateTime() < c->value(8).toDateTime(), qPrintable(who));
            QVERIFY2(c->value(9).toDouble() > 1000, qPrintable(who));
            // Employees with LZ set must have LZRQ and LZLX filled. There must be at least 2 of
            // them and fewer than a quarter of all employees, so 60 employees allow 2 to 14.
            if (c->value(10).toBool()) {
                ++left;
                QVERIFY2(c->value(11).toDateTime().isValid() && !c->value(12).toString().isEmpty(), qPrintable(who));
            }
        }
        QVERIFY(left >= 2 && left < count / 4);
        // a name with an apostrophe, found through a quoted literal
        const QString apostrophe = scalar(*m_db, u"select XM from YG where XM like '%''%'"_s).toString();
        QVERIFY(!apostrophe.isEmpty());
        QCOMPARE(scalar(*m_db, u"select count(*) from YG where XM = "_s + SqlText::quoted(apostrophe)).toInt(), 1);
    }

    void demoCodeValuesExistInTheLists_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("category");
        QTest::newRow("MZ") << u"MZ"_s << u"民族"_s;
        QTest::newRow("XL") << u"XL"_s << u"学历"_s;
        QTest::newRow("XLLB") << u"XLLB"_s << u"学历类别"_s;
        QTest::newRow("ZW") << u"ZW"_s << u"职务"_s;
        QTest::newRow("JSZC") << u"JSZC"_s << u"技术职称"_s;
        QTest::newRow("ZUANYE") << u"ZUANYE"_s << u"专业"_s;
        QTest::newRow("ZZMM") << u"ZZMM"_s << u"政治面貌"_s;
        QTest::newRow("LAIYUAN") << u"LAIYUAN"_s << u"录用来源"_s;
    }
    void demoCodeValuesExistInTheLists()
    {
        QFETCH(QString, field);
        QFETCH(QString, category);
        // Lists the distinct field values that are absent from the category's code list; the list
        // must come back empty.
        QCOMPARE(column(*m_db, u"select distinct "_s + field + u" from YG where "_s + field + u" not in ("_s + codeListQuery(category) + u")"_s),
                 QStringList());
        // count(distinct) skips NULLs, so at least one real value must exist; otherwise the check
        // above would pass on an empty column.
        QVERIFY(scalar(*m_db, u"select count(distinct "_s + field + u") from YG"_s).toInt() >= 1);
    }

    void demoDepartmentTreeHasThreeLevels()
    {
        // C's parent P sits directly under the root (ParentCode 1), so C is on the third level;
        // there must be at least three such departments.
        QVERIFY(scalar(*m_db, u"select count(*) from BM C, BM P where C.ParentCode = P.ID and P.ParentCode = 1"_s).toInt() >= 3);
        // Every department except the root has an existing parent.
        QCOMPARE(scalar(*m_db, u"select count(*) from BM C left join BM P on C.ParentCode = P.ID where C.ID <> 1 and P.ID is null"_s).toInt(), 0);
        // At least one department name contains a space.
        QVERIFY(scalar(*m_db, u"select count(*) from BM where MC like '% %'"_s).toInt() >= 1);
        QCOMPARE(scalar(*m_db, u"select ParentCode from BM where ID = 1"_s).toInt(), 0);
    }

    void demoHrRecordsBelongToTheirEmployee_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("dept");
        // The name of the department column differs between tables, so it is supplied with each
        // table.
        for (const auto &[table, dept] : QVector<QPair<QString, QString>>{
                 {u"Rs_Work"_s, u"F_dept"_s}, {u"Rs_Contract"_s, u"F_dept"_s}, {u"Rs_PX"_s, u"F_Dept"_s},
                 {u"Rs_KH"_s, u"F_dept"_s}, {u"Rs_DD"_s, u"F_OLDdept"_s}, {u"Rs_JC"_s, u"F_dept"_s},
                 {u"Rs_TX"_s, u"F_dept"_s}, {u"Rs_ZJ"_s, u"F_dept"_s}})
            QTest::newRow(qPrintable(table)) << table << dept;
    }
    void demoHrRecordsBelongToTheirEmployee()
    {
        QFETCH(QString, table);
        QFETCH(QString, dept);
        // At least five records per table.
        QVERIFY(scalar(*m_db, u"select count(*) from "_s + table).toInt() >= 5);
        // copied number and name match the owner; the department name is a real one
        QCOMPARE(scalar(*m_db, u"select count(*) from "_s + table + u" R left join YG Y on R.F_empID = Y.ID "
                                "where Y.ID is null or R.F_code <> Y.BH or R.F_name <> Y.XM"_s).toInt(), 0);
        // The department named in each record must be a real department name from BM.
        QCOMPARE(scalar(*m_db, u"select count(*) from "_s + table + u" where "_s + dept + u" not in (select MC from BM)"_s).toInt(), 0);
        // IDs are unique within each table.
        QCOMPARE(scalar(*m_db, u"select count(distinct ID) from "_s + table).toInt(), scalar(*m_db, u"select count(*) from "_s + table).toInt());
        QVERIFY(scalar(*m_db, u"select count(*) from "_s + table + u" where RQ is null"_s).toInt() == 0);
    }

    void demoMemosKeepLineBreaks()
    {
        // Line breaks must survive in memo text; char(10) is the line feed, joined into the like
        // pattern with ||.
        QVERIFY(scalar(*m_db, u"select F_Memo1 from Rs_KH where ID = 1"_s).toString().contains(u'\n'));
        QVERIFY(scalar(*m_db, u"select count(*) from Rs_Work where F_Work like '%' || char(10) || '%'"_s).toInt() > 0);
    }

    // The reminder window's conditions, as it sends them.
    void demoRemindersFindSomeone_data()
    {
        // Each reminder field is tried for the current day and for the rest of its month.
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("today");
        for (const QString &field : reminderFields) {
            QTest::addRow("%s this month", qPrintable(field)) << field << false;
            QTest::addRow("%s today", qPrintable(field)) << field << true;
        }
    }
    void demoRemindersFindSomeone()
    {
        QFETCH(QString, field);
        QFETCH(bool, today);
        // The shared demo is checked against the current date, so its dates must lie relative to
        // the day the tests run.
        QVERIFY(reminderCount(*m_db, field, QDate::currentDate(), today) >= 1);
    }

    // Reminder cases and the previous month's table fit on days where months and years turn.
    void demoFitsAwkwardDays_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::newRow("leap day") << QDate(2024, 2, 29);
        QTest::newRow("new year") << QDate(2025, 1, 1);
        QTest::newRow("year end") << QDate(2024, 12, 31);
        QTest::newRow("after short month") << QDate(2025, 3, 31);
        QTest::newRow("first of month") << QDate(2025, 3, 1);
    }
    // Each day builds its own account set 002 in a fresh folder, so the shared demo stays
    // untouched.
    void demoFitsAwkwardDays()
    {
        QFETCH(QDate, day);
        QTemporaryDir dir;
        AccountBuilder::createDemoAccount(dir.path(), u"002"_s, u"日期测试"_s, day);
        auto db = openJet(ServerFolder::accountDatabase(dir.path(), u"002"_s));
        for (const QString &field : reminderFields) {
            // Each reminder field must match someone on the day itself and someone else elsewhere
            // in its month.
            QVERIFY2(reminderCount(*db, field, day, true) >= 1, qPrintable(field));
            QVERIFY2(reminderCount(*db, field, day, false) >= 1, qPrintable(field));
        }
        // No dated record lies after the build day.
        for (const QString &table : datedTables)
            QCOMPARE(scalar(*db, u"select count(*) from "_s + table + u" where RQ > "_s + SqlText::dateLiteral(day)).toInt(), 0);
        // The employee dates must run in this order for everyone, with hiring no later than the
        // build day; the not(...) counts every employee who breaks any link.
        QCOMPARE(scalar(*db, u"select count(*) from YG where not (CSRQ < BYRQ and BYRQ < RZRQ and RZRQ < ZZRQ and RZRQ <= QDRQ "
                              "and QDRQ < HTDQSJ and RZRQ <= "_s + SqlText::dateLiteral(day) + u")"_s).toInt(), 0);
        // The first day of the previous month: for a day in January this is December of the year
        // before, so the salary table's ZBID is that year, then 12, then 0001.
        const QDate previous = QDate(day.year(), day.month(), 1).addMonths(-1);
        // That month's salary table has one row per employee.
        QCOMPARE(scalar(*db, u"select count(*) from Gz_Month where ZBID = "_s + previous.toString(u"yyyyMM"_s) + u"0001"_s).toInt(),
                 scalar(*db, u"select count(*) from YG"_s).toInt());
    }

    void demoRestrictedUserHasRightsOnFunctions()
    {
        // The restricted demo user has a password and a parenthesized group list like the
        // administrator's.
        auto user = m_db->query(u"select uPassword, gID from AppUser where uCode = 'ZHANG'"_s);
        QVERIFY(user->next());
        QCOMPARE(user->value(0).toString(), u"123"_s);
        const QString groups = user->value(1).toString();
        QVERIFY(groups.startsWith(u'(') && groups.endsWith(u')'));
        // At least one of the user's groups survives the join with departments.
        QVERIFY(scalar(*m_db, u"select count(*) from AppUserGroup a,bm b where a.bmid=b.id and a.ID in "_s + groups).toInt() >= 1);
        // The rights query joins the ERP tree: each granted object must resolve to a node name.
        auto granted = m_db->query(u" select distinct a.ObjectName,b.FuncNodeName from Sys_GroupFuncRight a left join "_s
                                   + u"Sys_FuncTree_erp"_s + u" b on a.FuncNodeNo=b.FuncNodeNo"_s + u" where UserGroupNo in "_s + groups);
        QStringList objects;
        while (granted->next()) {
            QVERIFY2(!granted->value(1).toString().isEmpty(), qPrintable(granted->value(0).toString()));
            objects << granted->value(0).toString();
        }
        // The user may open this HR window but not the salary month window.
        QVERIFY(objects.contains(u"mnuYgdy"_s));
        QVERIFY(!objects.contains(u"mnuGz_Month"_s));
        // Every right carries the same company code.
        QCOMPARE(scalar(*m_db, u"select count(*) from Sys_GroupFuncRight where CompanyCode <> 'LUMO'"_s).toInt(), 0);
        // Each right's node in the HR tree must exist and must guard the same object that the
        // right names.
        QCOMPARE(scalar(*m_db, u"select count(*) from Sys_GroupFuncRight a left join Sys_FuncTree_hr b on a.FuncNodeNo = b.FuncNodeNo "
                                "where b.ObjectName is null or b.ObjectName <> a.ObjectName"_s).toInt(), 0);
        // one group per department below the company
        QVERIFY(scalar(*m_db, u"select count(*) from AppUserGroup where bmid <> 1"_s).toInt() >= 5);
    }

    void demoWorkRecordsInBothMonths_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("catalogue");
        QTest::newRow("piece-rate") << u"Gz_JJGZ"_s << u"Gz_GXu"_s;
        QTest::newRow("hourly") << u"Gz_JSGZ"_s << u"Gz_GongZ"_s;
    }
    void demoWorkRecordsInBothMonths()
    {
        QFETCH(QString, table);
        QFETCH(QString, catalogue);
        const QDate first(QDate::currentDate().year(), QDate::currentDate().month(), 1);
        // The previous month runs from its first day to the day before this month's first. The
        // current one runs from this month's first day to today, which on the first of a month is
        // today alone.
        const QString previous = u" where RQ between "_s + SqlText::dateLiteral(first.addMonths(-1)) + u" and "_s
                                 + SqlText::dateLiteral(first.addDays(-1));
        const QString current = u" where RQ between "_s + SqlText::dateLiteral(first) + u" and "_s
                                + SqlText::dateLiteral(QDate::currentDate());
        QVERIFY(scalar(*m_db, u"select count(*) from "_s + table + previous).toInt() >= 5);
        QVERIFY(scalar(*m_db, u"select count(*) from "_s + table + current).toInt() >= 1);
        // No record is dated after today.
        QCOMPARE(scalar(*m_db, u"select count(*) from "_s + table + u" where RQ > "_s + SqlText::dateLiteral(QDate::currentDate())).toInt(), 0);
        // prices are copied from the process or work type
        QCOMPARE(scalar(*m_db, u"select count(*) from "_s + table + u" R left join "_s + catalogue
                                   + u" G on R.F_GxID = G.ID where G.ID is null or R.F_DJ <> G.F_Dj"_s).toInt(), 0);
        // Each record belongs to an existing employee.
        QCOMPARE(scalar(*m_db, u"select count(*) from "_s + table + u" R left join YG Y on R.F_empID = Y.ID where Y.ID is null"_s).toInt(), 0);
    }

    void demoSalaryTableOfThePreviousMonth()
    {
        // The previous calendar month; its period is written as yyyyMM.
        const QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
        const QString period = month.toString(u"yyyyMM"_s);
        auto header = m_db->query(u" select ID, DJBH, F_TableName, RQ from Gz_MonthZb where F_Year = "_s + QString::number(month.year())
                                  + u" and F_Month="_s + QString::number(month.month()));
        QVERIFY(header->next());
        const int id = header->value(0).toInt();
        // There is exactly one header for that month; its bill number is GZ, then the period, then
        // 0001, and its ID is the same digits without GZ.
        QCOMPARE(header->value(1).toString(), u"GZ"_s + period + u"0001"_s);
        QCOMPARE(QString::number(id), period + u"0001"_s);
        // The table caption uses the year and the unpadded month number.
        QCOMPARE(header->value(2).toString(), u"%1年%2月"_s.arg(month.year()).arg(month.month()));
        QVERIFY(!header->next());
        // The bill counter under the key GZ plus period reads 2, while one bill, 0001, exists.
        QCOMPARE(scalar(*m_db, u"select MaxNo from MaxBillNo where TableName = "_s + SqlText::quoted(u"GZ"_s + period)).toInt(), 2);
        // The year's item configuration has one row for each salary slot that has a function.
        QCOMPARE(scalar(*m_db, u"select count(*) from Gz_ItemConfig where F_Year = "_s + QString::number(month.year())).toInt(),
                 scalar(*m_db, u"select count(*) from Gz_Item where F_function <> ''"_s).toInt());

        // the salary window's own query: one row per employee, each with a department
        const QString rows = u" select B.BH,B.XM,B.JG as A1,B.JG as A2,B.JG as A3,C.MC as BMMC,A.*   from Gz_Month A,YG B,BM C   where A.ygid=B.id   and B.bmid=C.id    and ZBID = "_s
                             + QString::number(id) + u" order by B.BH"_s;
        int count = 0;
        // Maps each item's function name to its slot column, so row values can be read by meaning.
        QHash<QString, QString> code;
        auto items = m_db->query(u"select F_function, F_Name from Gz_Item where F_function <> ''"_s);
        while (items->next())
            code.insert(items->value(0).toString(), items->value(1).toString());
        const QStringList earnings = {u"基本工资"_s, u"岗位工资"_s, u"计件工资"_s, u"计时工资"_s, u"绩效奖金"_s, u"全勤奖"_s, u"餐费补贴"_s, u"加班费"_s};
        const QStringList deductions = {u"养老保险"_s, u"医疗保险"_s, u"失业保险"_s, u"住房公积金"_s, u"事假扣款"_s, u"个人所得税"_s};
        // Every earning, deduction and total used by the checks below must have a slot.
        for (const QString &name : earnings + deductions + QStringList{u"应发合计"_s, u"扣款合计"_s, u"实发工资"_s, u"签名"_s})
            QVERIFY2(code.contains(name), qPrintable(name));
        // The signature item occupies text slot F41.
        QCOMPARE(code.value(u"签名"_s), u"F41"_s);
        auto c = m_db->query(rows);
        int paid = 0;
        while (c->next()) {
            ++count;
            QVERIFY(!c->value(c->columnIndex(u"BMMC"_s)).toString().isEmpty());
            // Reads the slot column of a named item from the A.* part of the row.
            auto value = [&](const QString &name) { return c->value(c->columnIndex(code.value(name))).toDouble(); };
            double gross = 0;
            for (const QString &n : earnings)
                gross += value(n);
            double deducted = 0;
            for (const QString &n : deductions)
                deducted += value(n);
            // Gross must equal the sum of the earnings, net must equal gross minus the deductions,
            // and the pension must be 8% of the base wage, each within half a cent; a base of 5000
            // gives a pension of 400.
            QVERIFY(qAbs(value(u"应发合计"_s) - gross) < 0.005);
            QVERIFY(qAbs(value(u"实发工资"_s) - (value(u"应发合计"_s) - deducted)) < 0.005);
            QVERIFY(qAbs(value(u"养老保险"_s) - value(u"基本工资"_s) * 0.08) < 0.005);
            // More than half of the employees must be paid over 1000 net.
            if (value(u"实发工资"_s) > 1000)
                ++paid;
        }
        // One salary row per employee, and the join drops none of the salary table's rows.
        QCOMPARE(count, scalar(*m_db, u"select count(*) from YG"_s).toInt());
        QCOMPARE(scalar(*m_db, u"select count(*) from Gz_Month where ZBID = "_s + QString::number(id)).toInt(), count);
        QVERIFY(paid > count / 2);
    }

    void demoPieceRateWagesAreTheMonthsRecords()
    {
        const QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
        // The ZBID of that month's salary table is the period followed by 0001.
        const QString table = month.toString(u"yyyyMM"_s) + u"0001"_s;
        // The month's last day is its first plus daysInMonth - 1, for example plus 29 in a 30-day
        // month.
        const QString range = SqlText::dateLiteral(month) + u" and "_s + SqlText::dateLiteral(month.addDays(month.daysInMonth() - 1));
        for (const auto &[name, records] : QVector<QPair<QString, QString>>{{u"计件工资"_s, u"Gz_JJGZ"_s}, {u"计时工资"_s, u"Gz_JSGZ"_s}}) {
            const QString item = scalar(*m_db, u"select F_Name from Gz_Item where F_function = "_s + SqlText::quoted(name)).toString();
            // For each employee, price times quantity plus F_JBGZ, summed over the month's
            // records.
            auto sums = m_db->query(u"select F_empID, sum(F_DJ*F_SL+F_JBGZ) from "_s + records + u" where RQ between "_s + range
                                    + u" group by F_empID"_s);
            int checked = 0;
            while (sums->next()) {
                const double stored = scalar(*m_db, u"select "_s + item + u" from Gz_Month where ZBID = "_s + table
                                                        + u" and YGID = "_s + sums->value(0).toString()).toDouble();
                // The value stored in that employee's salary row must match the sum within half a
                // cent.
                QVERIFY(qAbs(stored - sums->value(1).toDouble()) < 0.005);
                ++checked;
            }
            // At least three employees must be checked for each item.
            QVERIFY2(checked >= 3, qPrintable(name));
        }
    }
};
LUMO_TEST(TestAccountBuilder)
#include "tst_accountbuilder.moc"
