/*
 * Composes Jet SQL as plain strings for the data module to send; nothing here runs a query.
 * Literal values pass through SqlText::quoted, while column, table and alias names are inserted as
 * given. Numeric keys are parsed and reprinted with QString::number before they appear unquoted,
 * so only digits and a sign reach the text. The code-list helpers work as a pair: a component name
 * maps to a category, and the category name selects its entries from Pub_Project.
 */
#include "sqlfragments.h"

#include "sqltext.h"

#include <QHash>

#include <stdexcept>

QString SqlFragments::BoolCaseSQL(const QString &column, const QString &textForTrue, const QString &textForFalse,
                                  const QString &alias)
{
    // For example iif(Active,'是','否') as ActiveText; column and alias go in unquoted, so they must
    // already be valid names.
    return QStringLiteral("iif(") + column + QLatin1Char(',') + SqlText::quoted(textForTrue) + QLatin1Char(',')
        + SqlText::quoted(textForFalse) + QStringLiteral(") as ") + alias;
}

QString SqlFragments::nextKeyColumn(const QString &table)
{
    // The match is exact and case-sensitive: "PUB_ITEMTYPE" gets "ID".
    return table == QLatin1String("pub_ItemType") ? QStringLiteral("ItemType") : QStringLiteral("ID");
}

QString SqlFragments::nextKeySql(const QString &table)
{
    return QStringLiteral("select Max(") + nextKeyColumn(table) + QStringLiteral(")+1 from ") + table;
}

QString SqlFragments::codeListCategory(const QString &componentName)
{
    // Built once on first call; keys match exactly, so lower-case "mz" or any unknown name yields
    // an empty QString.
    static const QHash<QString, QString> categories{
        {QStringLiteral("DW"), QStringLiteral("计量单位")},   {QStringLiteral("MZ"), QStringLiteral("民族")},
        {QStringLiteral("XL"), QStringLiteral("学历")},       {QStringLiteral("ZW"), QStringLiteral("职务")},
        {QStringLiteral("JSZC"), QStringLiteral("技术职称")}, {QStringLiteral("PYXS"), QStringLiteral("聘用形式")},
        {QStringLiteral("LYLY"), QStringLiteral("录用来源")}, {QStringLiteral("ZY"), QStringLiteral("专业")},
        {QStringLiteral("XLLB"), QStringLiteral("学历类别")}, {QStringLiteral("ZZMM"), QStringLiteral("政治面貌")},
        {QStringLiteral("KHFL"), QStringLiteral("客户分类")}, {QStringLiteral("KHDJ"), QStringLiteral("客户等级")},
        {QStringLiteral("KHLY"), QStringLiteral("客户来源")}, {QStringLiteral("KHZT"), QStringLiteral("客户状态")},
        {QStringLiteral("XYDJ"), QStringLiteral("信用等级")}, {QStringLiteral("HFJE"), QStringLiteral("回访结果")},
        {QStringLiteral("KHJD"), QStringLiteral("客户阶段")}, {QStringLiteral("JHJD"), QStringLiteral("机会阶段")},
        {QStringLiteral("YQJL"), QStringLiteral("预期机率")}, {QStringLiteral("JCXM"), QStringLiteral("奖惩项目")},
        {QStringLiteral("JCLX"), QStringLiteral("奖惩类型")}, {QStringLiteral("HTLX"), QStringLiteral("合同类型")},
        {QStringLiteral("HTZT"), QStringLiteral("合同状态")}, {QStringLiteral("PXXM"), QStringLiteral("培训项目")},
        {QStringLiteral("HDZS"), QStringLiteral("获得证书")}, {QStringLiteral("KPLX"), QStringLiteral("考评类型")},
        {QStringLiteral("KPDJ"), QStringLiteral("考评等级")},
    };
    return categories.value(componentName);
}

QString SqlFragments::codeListSql(const QString &category)
{
    // The category's own row gives its ItemType, and the entries are the rows whose ParentCode
    // equals it; no order by is added.
    return QStringLiteral(" select TypeName from Pub_Project  where ParentCode = (select ItemType from Pub_Project "
                          "where TypeName=")
        + SqlText::quoted(category) + QLatin1Char(')');
}

std::optional<SqlFragments::ReferenceCheck> SqlFragments::referenceCheck(const QString &kind, const QString &id)
{
    // Kinds are upper-cased once and then compared, so "dept" and "Dept" both match; the id is
    // parsed only for the two ID kinds.
    const QString upper = kind.toUpper();
    if (upper == QLatin1String("DEPT")) {
        // the key goes into the text unquoted in two places: only a whole number may
        bool ok = false;
        // Surrounding blanks are allowed, so " 42 " gives 42; "4a", empty text or a value beyond
        // qint64 sets ok to false and throws.
        const qint64 key = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("department key '%1' is no number").arg(id).toStdString());
        // Reprinting normalises the key: "007" becomes "7", so the quoted gMemo comparison uses
        // the same digits as the unquoted ones.
        const QString number = QString::number(key);
        // Four one-row probes joined by union: any row means a warehouse, a group noting the
        // department in gMemo, a group of that department, or an employee still uses it.
        return ReferenceCheck{QStringLiteral(" select top 1 1 from CK where BMID = ") + number
                                  + QStringLiteral(" union  select top 1 1 from AppUserGroup where gMemo = ")
                                  + SqlText::quoted(number)
                                  // the group's department: the group list joins bm, so the group would vanish
                                  + QStringLiteral(" union  select top 1 1 from AppUserGroup where bmid = ") + number
                                  + QStringLiteral(" union  select top 1 1 from YG where bmid = ") + number,
                              QStringLiteral("部门可能被【仓库，员工，用户组】引用,不能删除！")};
    }
    if (upper == QLatin1String("YHZID")) {
        bool ok = false;
        const qint64 key = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("group key '%1' is no number").arg(id).toStdString());
        // the number as one whole member of the list "(2,3)": first, inside, last or alone
        const QString n = QString::number(key);
        // For key 3 the patterns are '(3)', '(3,%', '%,3,%' and '%,3)', so "(2,3)" matches while
        // "(13,23)" does not, since each pattern needs a bracket or comma right beside the digits.
        return ReferenceCheck{QStringLiteral(" select top 1 1 from AppUser where gID = ")
                                  + SqlText::quoted(u'(' + n + u')') + QStringLiteral(" or gID like ")
                                  + SqlText::quoted(u'(' + n + QStringLiteral(",%")) + QStringLiteral(" or gID like ")
                                  + SqlText::quoted(QStringLiteral("%,") + n + QStringLiteral(",%"))
                                  + QStringLiteral(" or gID like ") + SqlText::quoted(QStringLiteral("%,") + n + u')'),
                              QStringLiteral("用户组被【用户管理】引用,不能删除！")};
    }
    // The group name is compared as text with gName, so it needs no parsing and never throws.
    if (upper == QLatin1String("YHZ"))
        return ReferenceCheck{QStringLiteral(" select top 1 1 from AppUser where gName = ") + SqlText::quoted(id),
                              QStringLiteral("用户组被【用户管理】引用,不能删除！")};
    return std::nullopt;
}
