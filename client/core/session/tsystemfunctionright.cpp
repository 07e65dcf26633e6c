/*
 * Loads the logged-on user's rights and the company settings through the three datasets given to
 * setDatasets. That call must come first, because every loading routine throws DatasetError when
 * its dataset is missing. LoadCompanySettings sets FDataRights, which LoadFunctionRights then
 * reads to decide whether the stock, employee and department SQL fragments are narrowed to the
 * user's departments. Those department lists come from DepartmentSubtree, which walks the parent
 * codes of BM. LoadObjectRights and CheckAuditLevel set the per-window flags, menuRights passes
 * the grants to MenuRights, and the administrator bypasses every restriction.
 */
#include "tsystemfunctionright.h"

#include "clientdataset.h"
#include "dataseterror.h"
#include "sqltext.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

const QString TSystemFunctionRight::InitialDeptIDList = u" select id from bm "_s;
const QString TSystemFunctionRight::InitialDeptNameList = u" select mc from bm "_s;
const QString TSystemFunctionRight::InitialStockSource = u" CK C "_s;
const QString TSystemFunctionRight::InitialDeptSQL =
    u" SELECT A.MC  AS ParentName, C.* FROM BM C LEFT JOIN  BM  A ON C.ParentCode=A.ID"_s;
const QString TSystemFunctionRight::InitialDeptSource = u" BM C "_s;
const QString TSystemFunctionRight::DeptTreeSQL = u" select id,mc,ParentCode  FROM BM  "_s;
const QString TSystemFunctionRight::InitialEmployeeNameSQL = u"select XM from YG  order by XM "_s;
const QString TSystemFunctionRight::InitialItemTypeSource = u" Pub_ItemType  C"_s;
const QString TSystemFunctionRight::DepartmentRowsSQL = u" select ID, ParentCode,MC  from bm"_s;

namespace {

// Stands for an empty list after "in (": valid SQL that matches no row, where an empty list would be an error.
const QString NoRows = u"NULL"_s;

void openQuery(ClientDataset &dataset, const QString &sql)
{
    // The dataset is shared by many routines, so it is closed first and then reopened with the new
    // command text.
    dataset.close();
    dataset.setCommandText(sql);
    dataset.open();
}

QString textAt(const ClientDataset &dataset, int row, const QString &field)
{
    // A missing column throws rather than reading a wrong one. A null value comes back as an empty
    // string.
    const int index = dataset.fieldIndex(field);
    if (index < 0)
        throw DatasetError(u"Field '%1' not found"_s.arg(field));
    const QVariant value = dataset.valueAt(row, index);
    return value.isNull() ? QString() : value.toString();
}

// A comma list entry keeps its commas, blanks and quotes by being enclosed in double quotes.
QString commaEntry(const QString &value)
{
    bool needsQuotes = false;
    for (const QChar c : value) {
        // Any character up to blank (controls and space), a comma or a double quote forces
        // quoting. For example, a b becomes "a b" and x"y becomes "x""y".
        if (c.unicode() <= 0x20 || c == u',' || c == u'"') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes)
        return value;
    QString doubled = value;
    doubled.replace(u'"', u"\"\""_s);
    return u'"' + doubled + u'"';
}

} // namespace

TSystemFunctionRight::TSystemFunctionRight()
    : FDeptIDList(InitialDeptIDList)
    , FDeptNameList(InitialDeptNameList)
    , FStockSource(InitialStockSource)
    , FDeptSQL(InitialDeptSQL)
    , FDeptSource(InitialDeptSource)
    , FDeptTreeSQL(DeptTreeSQL)
    , FEmployeeNameSQL(InitialEmployeeNameSQL)
    , FItemTypeSource(InitialItemTypeSource)
{
    // These two start unrestricted. LoadFunctionRights rewrites them for a restricted user.
    FStockSQL = u" select b.mc as bmmc,c.* from CK  C  left join BM B on c.bmid=b.id "_s;
    FItemTypeSQL = u" SELECT A.TypeName AS ParentName, C.* FROM Pub_ItemType  C LEFT JOIN Pub_ItemType  A ON"
                   " C.ParentCode=A.ItemType "_s;
}

void TSystemFunctionRight::setDatasets(ClientDataset *tmp, ClientDataset *tmpf, ClientDataset *tmpl)
{
    m_tmp = tmp;
    m_tmpf = tmpf;
    m_tmpl = tmpl;
}

ClientDataset &TSystemFunctionRight::dataset(ClientDataset *dataset, const char *name) const
{
    // The name in the message tells which of the three setDatasets arguments was never given.
    if (!dataset)
        throw DatasetError(u"The rights have no dataset %1"_s.arg(QLatin1String(name)));
    return *dataset;
}

bool TSystemFunctionRight::isAdministrator(const QString &userCode)
{
    // The comparison ignores case, so "sys" and "Sys" are the administrator too.
    return userCode.toUpper() == u"SYS"_s;
}

QString TSystemFunctionRight::groupListForSql(const QString &groupList)
{
    // AppUser.gID is text anyone with the user editor can write: only a list of numbers goes into SQL.
    static const QRegularExpression shape(u"^\\(\\s*\\d+(\\s*,\\s*\\d+)*\\s*\\)$"_s);
    // The list must be parentheses around numbers separated by commas, with blanks allowed. "(1,
    // 3)" is returned trimmed, while "()", "(1;2)" or text holding a quote give an empty string.
    const QString trimmed = groupList.trimmed();
    return shape.match(trimmed).hasMatch() ? trimmed : QString();
}

bool TSystemFunctionRight::isAllowed(const QString &objectName) const
{
    return isAdministrator(FUserCode) || FAllowedObjects.contains(objectName, Qt::CaseInsensitive);
}

void TSystemFunctionRight::LoadCompanySettings()
{
    FItemAttributes.clear();
    FItemAttributeFields.clear();
    ClientDataset &ds = dataset(m_tmpf, "Tmpf");
    openQuery(ds, u" select * from CompanyInfo "_s);
    // When there is no company row, every company setting is reset. The margins, discount and
    // attributes keep their earlier values, apart from the attributes cleared above.
    if (ds.isEmpty()) {
        FCompanyName.clear();
        FCompanyTel.clear();
        FCompanyAddress.clear();
        FAuditLevels = 0;
        FDataRights = FContinuousBillNo = FNoNegativeStock = false;
        return;
    }
    ds.first();
    FCompanyName = ds.fieldByName(u"fCompanyName"_s).asString();
    FCompanyTel = ds.fieldByName(u"fTel"_s).asString();
    FCompanyAddress = ds.fieldByName(u"fAddress"_s).asString();
    FAuditLevels = ds.fieldByName(u"fAuditNum"_s).asInteger();
    FDataRights = ds.fieldByName(u"fBoolean2"_s).asBoolean();
    FContinuousBillNo = ds.fieldByName(u"fBoolean3"_s).asBoolean();
    FNoNegativeStock = ds.fieldByName(u"fIsFSCK"_s).asBoolean();

    const QStringList margins = SplitText(ds.fieldByName(u"fExcelPageSetup"_s).asString(), u","_s);
    // All six margins are needed, so at least six pieces are required. A piece that does not parse
    // as a number leaves that margin as it was.
    if (margins.size() > 5) {
        double *targets[] = {&FExcelPageSetup.top,   &FExcelPageSetup.bottom, &FExcelPageSetup.left,
                             &FExcelPageSetup.right, &FExcelPageSetup.header, &FExcelPageSetup.footer};
        for (int i = 0; i < 6; ++i) {
            bool ok = false;
            const double value = margins.at(i).trimmed().toDouble(&ok);
            if (ok)
                *targets[i] = value;
        }
    }

    // The discount is rounded to two decimals, so 0.876 becomes round(87.6)/100 = 0.88. A zero
    // becomes 1.0, which means no discount.
    const double discount = std::round(ds.fieldByName(u"fZK"_s).asFloat() * 100.0) / 100.0;
    FUniformDiscount = discount == 0.0 ? 1.0 : discount;

    // Only the columns HP_SX1 to HP_SX5 that have a caption are kept. Each adds ",SXn" to
    // FItemAttributeFields, so captions on 2 and 4 give ",SX2,SX4".
    for (int n = 1; n <= 5; ++n) {
        const QString column = u"HP_SX"_s + QString::number(n);
        const QString caption = ds.fieldByName(column).asString();
        if (caption.isEmpty())
            continue;
        const QString field = u"SX"_s + QString::number(n);
        FItemAttributeFields += u',' + field;
        FItemAttributes.append({column, field, caption});
    }
}

void TSystemFunctionRight::LoadFunctionRights(const QString &userCode, const QString &groupList,
                                              const QString &funcTreeTable)
{
    // The administrator keeps the unrestricted fragments set by the constructor and only gets a
    // default stock.
    if (isAdministrator(userCode)) {
        loadDefaultStock();
        return;
    }
    FDeptNameList.clear();
    FAllowedObjects.clear();
    FGroupDeptID.clear();
    const QString groups = groupListForSql(groupList);

    QString departments;
    // An invalid or empty group list sends no query, so the user gets no departments and no
    // objects.
    if (!groups.isEmpty()) {
        ClientDataset &ds = dataset(m_tmpf, "Tmpf");
        openQuery(ds, u"select bmid from AppUserGroup where id in "_s + groups);
        ds.fetchAll();
        for (int row = 0; row < ds.recordCount(); ++row) {
            const QVariant bmid = ds.valueAt(row, 0);
            // FGroupDeptID is overwritten on each row, so after the loop it holds the last group's
            // department. UserDepartmentNames builds its list from that one department.
            FGroupDeptID = bmid.isNull() ? QString() : bmid.toString();
            const QString subtree = DepartmentSubtree(FGroupDeptID, u"id"_s, DepartmentRowsSQL);
            if (!subtree.isEmpty())
                departments += subtree + u',';
        }
    }
    // Each subtree was followed by a comma, and this removes the last one. On an empty string it
    // does nothing.
    departments.chop(1);
    // A user whose groups name no department sees none, rather than sending "in ()" to the server.
    FDeptIDList = departments.isEmpty() ? NoRows : departments;

    // FDataRights comes from LoadCompanySettings, so that routine must run first for the
    // restriction to apply.
    if (FDataRights) {
        const QString &list = FDeptIDList;
        FStockSQL =
            u" select b.mc as bmmc,c.* from CK  C  left join BM B on c.bmid=b.id where BMID in ("_s + list + u") "_s;
        FStockSource = u" ("_s + FStockSQL + u") C "_s;
        FEmployeeNameSQL = u" select XM from YG where bmid in("_s + list + u") order by XM "_s;
        FDeptSQL = u" SELECT A.MC  AS ParentName, C.* FROM BM C LEFT JOIN  BM  A ON C.ParentCode=A.ID where C.ID in ("_s
            + list + u") "_s;
        FDeptSource = u"("_s + FDeptSQL + u") C "_s;
    }

    if (!groups.isEmpty()) {
        ClientDataset &ds = dataset(m_tmpl, "Tmpl");
        openQuery(ds,
                  u" select distinct a.ObjectName,b.FuncNodeName from Sys_GroupFuncRight a left join "_s + funcTreeTable
                      + u" b on a.FuncNodeNo=b.FuncNodeNo"_s + u" where UserGroupNo in "_s + groups);
        ds.fetchAll();
        for (int row = 0; row < ds.recordCount(); ++row)
            FAllowedObjects.append(textAt(ds, row, u"ObjectName"_s));
    }

    // This must come after the block above, because the default stock is read from FStockSource,
    // which may now be restricted.
    loadDefaultStock();

    // With no groups the inner condition becomes "in (NULL)", which matches no barred rows, so
    // every item type stays.
    FItemTypeSQL = u" SELECT A.TypeName AS ParentName, C.* FROM Pub_ItemType  C LEFT JOIN Pub_ItemType  A ON"
                   " C.ParentCode=A.ItemType where C.ItemType not in (select ItemType from Sys_GroupUnRight_HPLB where"
                   " UserGroupNo in "_s
        + (groups.isEmpty() ? u"("_s + NoRows + u")"_s : groups) + u") "_s;
    FItemTypeSource = u"("_s + FItemTypeSQL + u") C "_s;
}

void TSystemFunctionRight::loadDefaultStock()
{
    ClientDataset &ds = dataset(m_tmpl, "Tmpl");
    // The first ID of the stock source is used, restricted or not. With no stocks it is 0.
    openQuery(ds, u"select Top 1 ID from "_s + FStockSource);
    FDefaultStockID = ds.isEmpty() ? 0 : ds.valueAt(0, 0).toInt();
}

MenuRights TSystemFunctionRight::menuRights() const
{
    return isAdministrator(FUserCode) ? MenuRights::administrator() : MenuRights::granted(FAllowedObjects);
}

void TSystemFunctionRight::ApplyMenuRights(QWidget *mainWindow)
{
    FAllowedMenus = menuRights().applyMenuRights(mainWindow);
}

void TSystemFunctionRight::LoadObjectRights(const QString &groupList, const QString &userCode, ClientDataset &ds,
                                            const QString &objectName)
{
    if (isAdministrator(userCode)) {
        // FCanAuditLevel is set only in this administrator branch. For other users it is left to
        // CheckAuditLevel.
        FCanInsert = FCanDelete = FCanAudit = FCanUnAudit = FCanPrint = FCanAuditLevel = true;
        return;
    }
    QString items;
    const QString groups = groupListForSql(groupList);
    if (!groups.isEmpty()) {
        // Only the first row's FuncItems is read, even when several groups grant the same object.
        openQuery(ds,
                  u" select FuncItems from Sys_GroupFuncRight  where UserGroupNo in "_s + groups
                      + u" and ObjectName = "_s + SqlText::quoted(objectName));
        if (!ds.isEmpty())
            items = textAt(ds, 0, u"FuncItems"_s);
    }
    // The tests are substring matches on the whole text. For "Insert,Auditing1,Auditing2", insert
    // and audit are granted and the levels become "1" and "2".
    FCanInsert = items.contains(u"Insert"_s);
    FCanDelete = items.contains(u"Delete"_s);
    FCanAudit = items.contains(u"Auditing"_s);
    FCanUnAudit = items.contains(u"UnAudit"_s);
    FCanPrint = items.contains(u"Print"_s);
    if (FCanAudit) {
        FAuditLevelList.clear();
        for (const QString &piece : SplitText(items, u","_s)) {
            // every digit after the word: Auditing10 is level 10
            const qsizetype at = piece.indexOf(u"Auditing"_s);
            if (at >= 0)
                FAuditLevelList.append(piece.mid(at + 8).trimmed());
        }
    }
}

bool TSystemFunctionRight::CheckAuditLevel(const QString &userCode, int level)
{
    // The level is compared as decimal text, so level 2 matches the entry "2" but not "02". Both
    // audit flags follow the result.
    const bool granted = isAdministrator(userCode) || FAuditLevelList.contains(QString::number(level));
    FCanAudit = FCanAuditLevel = granted;
    return granted;
}

QString TSystemFunctionRight::DepartmentSubtree(const QString &rootId, const QString &fieldName, const QString &sql)
{
    // The whole department table is read once, and each row is then tested by walking up its
    // parent codes.
    ClientDataset &ds = dataset(m_tmp, "Tmp");
    openQuery(ds, sql);
    ds.fetchAll();
    const int rows = ds.recordCount();
    QVector<QString> ids(rows);
    QHash<QString, QString> parents; // lower-case ID -> parent code of the first row with that ID
    for (int row = 0; row < rows; ++row) {
        ids[row] = textAt(ds, row, u"ID"_s);
        const QString key = ids[row].toLower();
        // When an ID appears more than once, only its first row's parent is used. IDs are compared
        // without regard to case.
        if (!parents.contains(key))
            parents.insert(key, textAt(ds, row, u"ParentCode"_s).trimmed());
    }
    const QString root = rootId.trimmed().toLower();
    const auto descends = [&](QString code) {
        QSet<QString> seen;
        // The walk stops with false at an empty code or "0", at a code with no row, or at a code
        // already visited. The last check ends cycles.
        while (!code.isEmpty() && code != u"0"_s) {
            const QString key = code.toLower();
            if (key == root)
                return true;
            const auto parent = parents.constFind(key);
            if (parent == parents.constEnd() || seen.contains(key))
                return false;
            seen.insert(key);
            code = *parent;
        }
        return false;
    };
    const bool names = fieldName.compare(u"MC"_s, Qt::CaseInsensitive) == 0;
    QStringList kept;
    for (int row = 0; row < rows; ++row) {
        // Take the rows 1 (parent 0), 2 (parent 1), 3 (parent 2) and 4 (parent 0) with root "1".
        // Rows 1, 2 and 3 are kept, and row 4 ends at "0".
        const bool taken = ids[row].toLower() == root || descends(textAt(ds, row, u"ParentCode"_s).trimmed());
        if (!taken)
            continue;
        QString value = textAt(ds, row, fieldName);
        if (names)
            value = SqlText::quoted(value);
        kept.append(commaEntry(value));
    }
    return kept.join(u',');
}

QString TSystemFunctionRight::UserDepartmentNames()
{
    // The list is cached until LoadFunctionRights clears it. That routine returns early for the
    // administrator, so the administrator keeps the constructor's select statement.
    if (FDeptNameList.isEmpty()) {
        const QString names = DepartmentSubtree(FGroupDeptID, u"mc"_s, DepartmentRowsSQL);
        // When the user has no departments, "NULL" is stored so that the text can still follow "in
        // (".
        FDeptNameList = names.isEmpty() ? NoRows : names;
    }
    return FDeptNameList;
}

QStringList TSystemFunctionRight::SplitText(const QString &text, const QString &separator)
{
    QStringList pieces;
    // Empty text or an empty separator gives no pieces.
    if (text.isEmpty() || separator.isEmpty())
        return pieces;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, from);
        if (at < 0)
            break;
        pieces.append(text.mid(from, at - from));
        from = at + separator.size();
    }
    // A trailing separator adds no empty last piece, so "a,b," gives "a" and "b". Inner empties
    // stay, so "a,,b" gives "a", "" and "b".
    if (from < text.size())
        pieces.append(text.mid(from));
    return pieces;
}
