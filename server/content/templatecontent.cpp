/*
 * Writes the fixed starting content of a data database through RowWriter. That content is the
 * administrator group and user, the company record with its top department, the function tree that
 * rights are granted on, the grant items per object type, the nested code lists, 45 blank salary
 * items, the employee import column mapping and the employee categories. The content lives in
 * function-local static tables that are built on first use. The helpers in the anonymous namespace
 * turn each table into insert rows, and TemplateContent::write calls them in one fixed order. Ids
 * and sort numbers are either literals or counters that restart on every call.
 */
#include "templatecontent.h"

#include "dberror.h"

#include <QSet>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {
// ------------------------------------------------------------------ function trees
// Node numbers sort in tree order as text. ObjectName is the component name of the main-window command
// (or navigation entry) that a grant enables; grouping nodes have none.
struct FuncNode {
    // Two digits per level, so text order follows the tree: 0109, 0110 and 0111 come before 02.
    QString no;
    QString name;
    // Always this node's number without its last two digits; left empty on top-level nodes.
    QString parent;
    // System, Form, Report or Bill, or empty on grouping nodes; Form, Report and Bill are also the
    // ObjectType values in funcItems, which list no System items.
    QString type;
    // Empty only on the three top-level grouping nodes 01, 02 and 03.
    QString object;
};

// Built once on the first call; the same list, in this order, is written to both function-tree
// tables.
const QVector<FuncNode> &funcNodes()
{
    static const QVector<FuncNode> nodes = {
        {u"01"_s, u"文件"_s, {}, {}, {}},
        {u"0101"_s, u"Excel数据导入"_s, u"01"_s, u"System"_s, u"mnuDataIn"_s},
        {u"010101"_s, u"导入员工资料"_s, u"0101"_s, u"System"_s, u"mnuDataIn_YG"_s},
        {u"0102"_s, u"部门管理"_s, u"01"_s, u"Form"_s, u"mnuBm"_s},
        {u"0103"_s, u"基础资料管理"_s, u"01"_s, u"Form"_s, u"mnuProject"_s},
        {u"0104"_s, u"用户管理"_s, u"01"_s, u"Form"_s, u"mnuUser"_s},
        // The menu's Password_mnu is never disabled; this node guards the navigation entry of the same function.
        {u"0105"_s, u"更换密码"_s, u"01"_s, u"System"_s, u"mnuPassword"_s},
        {u"0106"_s, u"权限设置"_s, u"01"_s, u"System"_s, u"mnuPopedom"_s},
        {u"0107"_s, u"帐套管理"_s, u"01"_s, u"System"_s, u"mnuAcount"_s},
        {u"0108"_s, u"系统设置"_s, u"01"_s, u"System"_s, u"mnuSystemSet"_s},
        {u"0109"_s, u"备份数据"_s, u"01"_s, u"System"_s, u"mnuBackup"_s},
        {u"0110"_s, u"恢复数据"_s, u"01"_s, u"System"_s, u"mnuRestore"_s},
        {u"0111"_s, u"压缩数据库"_s, u"01"_s, u"System"_s, u"mnuCompact"_s},
        {u"02"_s, u"人事管理"_s, {}, {}, {}},
        {u"0201"_s, u"员工档案管理"_s, u"02"_s, u"Form"_s, u"mnuYgdy"_s},
        {u"0202"_s, u"员工履历管理"_s, u"02"_s, u"Form"_s, u"mnuYgll"_s},
        // The navigation entry of 员工履历 has its own name; as a child it follows its parent's check.
        {u"020201"_s, u"员工履历(业务导航)"_s, u"0202"_s, u"Form"_s, u"mnuYgWork"_s},
        {u"0203"_s, u"员工合同管理"_s, u"02"_s, u"Form"_s, u"mnuYght"_s},
        {u"0204"_s, u"员工培训管理"_s, u"02"_s, u"Form"_s, u"mnuYgpx"_s},
        {u"0205"_s, u"员工考评管理"_s, u"02"_s, u"Form"_s, u"mnuYgkp"_s},
        {u"0206"_s, u"员工调动管理"_s, u"02"_s, u"Form"_s, u"mnuYgdd"_s},
        {u"0207"_s, u"员工奖惩管理"_s, u"02"_s, u"Form"_s, u"mnuYgjc"_s},
        {u"0208"_s, u"员工调薪管理"_s, u"02"_s, u"Form"_s, u"mnuYgtx"_s},
        {u"0209"_s, u"员工证照管理"_s, u"02"_s, u"Form"_s, u"mnuYgzj"_s},
        {u"0210"_s, u"人事信息提醒"_s, u"02"_s, u"Report"_s, u"mnuYgsrtx"_s},
        {u"0211"_s, u"员工信息分析图表"_s, u"02"_s, u"Report"_s, u"mnuYgxxfx"_s},
        {u"03"_s, u"工资管理"_s, {}, {}, {}},
        {u"0301"_s, u"工资项目"_s, u"03"_s, u"Form"_s, u"mnuGzxm"_s},
        {u"0302"_s, u"计件工种"_s, u"03"_s, u"Form"_s, u"mnuCpgz"_s},
        {u"0303"_s, u"计件工序"_s, u"03"_s, u"Form"_s, u"mnuCpgx"_s},
        {u"0304"_s, u"计件工资管理"_s, u"03"_s, u"Form"_s, u"mnuJJGZ"_s},
        {u"0305"_s, u"计时工种"_s, u"03"_s, u"Form"_s, u"mnuGongZ"_s},
        {u"0306"_s, u"计时工资管理"_s, u"03"_s, u"Form"_s, u"mnuJSGZ"_s},
        {u"0307"_s, u"工资表管理"_s, u"03"_s, u"Bill"_s, u"mnuGz_Month"_s},
        {u"0308"_s, u"工资表汇总"_s, u"03"_s, u"Report"_s, u"mnuGz_MonthHz"_s},
        {u"0309"_s, u"员工工资台帐"_s, u"03"_s, u"Report"_s, u"mnuGz_Rpt_ygtz"_s},
        {u"0310"_s, u"员工工资台帐汇总"_s, u"03"_s, u"Report"_s, u"mnuGz_Rpt_yghztz"_s},
        {u"0311"_s, u"部门工资台帐汇总"_s, u"03"_s, u"Report"_s, u"mnuGz_Rpt_bmhztz"_s},
    };
    return nodes;
}

// Item codes hold the words the rights check looks for: Insert, Delete, Print, Auditing<level>, UnAudit.
struct FuncItem {
    QString type;
    // Sort key as text within a type, so the audit item's 035 falls between 03 and 05.
    QString index;
    QString code;
    QString name;
    // Empty on every item here, so all items sit on one level.
    QString parent;
    QString description;
};

// Form gets Insert, Delete and Print; Report gets only Print; Bill adds first-level Auditing1 and
// UnAudit.
const QVector<FuncItem> &funcItems()
{
    static const QVector<FuncItem> items = {
        {u"Form"_s, u"01"_s, u"Insert"_s, u"新增"_s, {}, u"增加和修改资料"_s},
        {u"Form"_s, u"02"_s, u"Delete"_s, u"删除"_s, {}, u"删除资料"_s},
        {u"Form"_s, u"03"_s, u"Print"_s, u"打印"_s, {}, u"打印和导出"_s},
        {u"Report"_s, u"03"_s, u"Print"_s, u"打印"_s, {}, u"打印和导出报表"_s},
        {u"Bill"_s, u"01"_s, u"Insert"_s, u"新增"_s, {}, u"新建和修改单据"_s},
        {u"Bill"_s, u"02"_s, u"Delete"_s, u"删除"_s, {}, u"删除单据"_s},
        {u"Bill"_s, u"03"_s, u"Print"_s, u"打印"_s, {}, u"打印和导出单据"_s},
        {u"Bill"_s, u"035"_s, u"Auditing1"_s, u"一级审核"_s, {}, u"第一级审核"_s},
        {u"Bill"_s, u"05"_s, u"UnAudit"_s, u"弃审"_s, {}, u"取消审核"_s},
    };
    return items;
}

// ------------------------------------------------------------------ code lists
// Root, groups, list types and entries; the list-type names are those the forms ask for.
struct CodeList {
    QString name;
    // Each entry becomes a child row of the list-type row that carries this name.
    QStringList entries;
};

struct CodeGroup {
    QString name;
    QVector<CodeList> lists;
};

// The one top row that every group hangs under; it goes through the same uniqueness check as every
// other name.
const QString codeRoot = u"基本资料"_s;

// Three levels below the root: group, list type, entry. A name may appear only once across all
// levels, because writeCodeLists throws on a repeat.
const QVector<CodeGroup> &codeGroups()
{
    static const QVector<CodeGroup> groups = {
        {u"常用基本信息"_s,
         {
             {u"计量单位"_s,
              {u"个"_s, u"件"_s, u"套"_s, u"台"_s, u"箱"_s, u"条"_s, u"块"_s, u"份"_s, u"米"_s, u"千克"_s, u"小时"_s,
               u"天"_s}},
             {u"民族"_s,
              {u"汉族"_s, u"回族"_s, u"满族"_s, u"壮族"_s, u"蒙古族"_s, u"维吾尔族"_s, u"藏族"_s, u"苗族"_s, u"彝族"_s,
               u"土家族"_s, u"朝鲜族"_s, u"瑶族"_s, u"畲族"_s, u"外籍人士"_s}},
             {u"学历"_s, {u"博士"_s, u"硕士"_s, u"本科"_s, u"大专"_s, u"中专"_s, u"高中"_s, u"初中"_s}},
             {u"学历类别"_s, {u"全日制"_s, u"成人教育"_s, u"自学考试"_s, u"函授"_s, u"网络教育"_s}},
             {u"职务"_s,
              {u"总经理"_s, u"副总经理"_s, u"经理"_s, u"副经理"_s, u"主管"_s, u"班组长"_s, u"会计"_s, u"出纳"_s,
               u"行政文员"_s, u"人事专员"_s, u"销售代表"_s, u"外贸业务员"_s, u"研发工程师"_s, u"操作工"_s, u"质检员"_s,
               u"仓管员"_s, u"司机"_s}},
             {u"技术职称"_s,
              {u"高级工程师"_s, u"工程师"_s, u"助理工程师"_s, u"技术员"_s, u"高级会计师"_s, u"会计师"_s,
               u"助理会计师"_s, u"经济师"_s, u"助理经济师"_s, u"高级技师"_s, u"技师"_s, u"高级工"_s, u"无职称"_s}},
             {u"专业"_s,
              {u"电子信息工程"_s, u"机电一体化"_s, u"计算机科学与技术"_s, u"软件工程"_s, u"会计学"_s, u"财务管理"_s,
               u"工商管理"_s, u"市场营销"_s, u"国际贸易"_s, u"英语"_s, u"人力资源管理"_s, u"行政管理"_s,
               u"机械设计制造及其自动化"_s, u"电气工程及其自动化"_s, u"物流管理"_s, u"汽车驾驶与维修"_s}},
             {u"政治面貌"_s, {u"中共党员"_s, u"中共预备党员"_s, u"共青团员"_s, u"民主党派"_s, u"群众"_s}},
         }},
        {u"人事管理"_s,
         {
             {u"聘用形式"_s, {u"正式聘用"_s, u"合同制"_s, u"临时聘用"_s, u"劳务派遣"_s, u"实习"_s, u"退休返聘"_s}},
             {u"录用来源"_s,
              {u"社会招聘"_s, u"校园招聘"_s, u"网络招聘"_s, u"内部推荐"_s, u"人才市场"_s, u"猎头推荐"_s}},
             {u"奖惩项目"_s,
              {u"优秀员工"_s, u"全勤奖励"_s, u"合理化建议奖"_s, u"安全生产奖"_s, u"迟到早退"_s, u"违反操作规程"_s,
               u"旷工"_s}},
             {u"奖惩类型"_s, {u"嘉奖"_s, u"记功"_s, u"通报表扬"_s, u"物质奖励"_s, u"警告"_s, u"记过"_s, u"罚款"_s}},
             {u"合同类型"_s,
              {u"固定期限劳动合同"_s, u"无固定期限劳动合同"_s, u"以完成一定工作任务为期限的劳动合同"_s, u"劳务合同"_s,
               u"实习协议"_s}},
             {u"合同状态"_s, {u"执行中"_s, u"已到期"_s, u"已续签"_s, u"已解除"_s, u"已终止"_s}},
             {u"培训项目"_s,
              {u"新员工入职培训"_s, u"安全生产培训"_s, u"质量管理培训"_s, u"财务软件培训"_s, u"销售技巧培训"_s,
               u"管理能力提升"_s, u"消防知识培训"_s}},
             {u"获得证书"_s,
              {u"培训合格证"_s, u"安全生产合格证"_s, u"会计从业资格证"_s, u"特种作业操作证"_s, u"内审员证书"_s,
               u"无证书"_s}},
             {u"考评类型"_s, {u"月度考评"_s, u"季度考评"_s, u"年度考评"_s, u"试用期考评"_s, u"专项考评"_s}},
             {u"考评等级"_s, {u"优秀"_s, u"良好"_s, u"合格"_s, u"基本合格"_s, u"不合格"_s}},
         }},
        {u"客户管理"_s,
         {
             {u"客户分类"_s, {u"批发客户"_s, u"零售客户"_s, u"代理商"_s, u"大客户"_s}},
             {u"客户等级"_s, {u"A级客户"_s, u"B级客户"_s, u"C级客户"_s, u"D级客户"_s}},
             {u"客户来源"_s, {u"电话来访"_s, u"网络推广"_s, u"老客户介绍"_s, u"展会"_s, u"主动开发"_s}},
             {u"客户状态"_s, {u"潜在客户"_s, u"意向客户"_s, u"成交客户"_s, u"流失客户"_s}},
             {u"信用等级"_s, {u"信用优秀"_s, u"信用良好"_s, u"信用一般"_s, u"信用较差"_s}},
             {u"回访结果"_s, {u"满意"_s, u"基本满意"_s, u"不满意"_s, u"需再次回访"_s}},
             {u"客户阶段"_s, {u"初步接触"_s, u"需求确认"_s, u"方案报价"_s, u"商务谈判"_s, u"签约成交"_s}},
             {u"机会阶段"_s, {u"发现机会"_s, u"机会评估"_s, u"方案制定"_s, u"投标竞争"_s, u"赢单"_s, u"丢单"_s}},
             {u"预期机率"_s, {u"10%"_s, u"30%"_s, u"50%"_s, u"70%"_s, u"90%"_s}},
         }},
    };
    return groups;
}

// ------------------------------------------------------------------ employee import mapping
// The importable YG columns with the captions of the employee form; the first is the key column.
struct ImportColumn {
    QString code;
    QString name;
    // S for the text and date captions; F only for 部门, 基本工资, 本单位工龄 and 工龄.
    QString dataType;
};

// The order matters: writeImportMapping numbers OrderIndex from it, so BH gets 1 and BZ, the
// fortieth, gets 40.
const QVector<ImportColumn> &importColumns()
{
    static const QVector<ImportColumn> columns = {
        {u"BH"_s, u"编号"_s, u"S"_s},
        {u"XM"_s, u"姓名"_s, u"S"_s},
        {u"ZJM"_s, u"助记码"_s, u"S"_s},
        {u"XB"_s, u"性别"_s, u"S"_s},
        // The import looks a department name up and writes its number.
        {u"BMID"_s, u"部门"_s, u"F"_s},
        {u"ZW"_s, u"职务"_s, u"S"_s},
        {u"CSRQ"_s, u"出生日期"_s, u"S"_s},
        {u"XL"_s, u"学历"_s, u"S"_s},
        {u"XLLB"_s, u"学历类别"_s, u"S"_s},
        {u"MZ"_s, u"民族"_s, u"S"_s},
        {u"ZZMM"_s, u"政治面貌"_s, u"S"_s},
        {u"JSZC"_s, u"技术职称"_s, u"S"_s},
        {u"ZUANYE"_s, u"专业"_s, u"S"_s},
        {u"XUEXIAO"_s, u"毕业院校"_s, u"S"_s},
        {u"BYRQ"_s, u"毕业时间"_s, u"S"_s},
        {u"JG"_s, u"籍贯"_s, u"S"_s},
        {u"ZZ"_s, u"现居住地"_s, u"S"_s},
        {u"SFZCODE"_s, u"身份证号"_s, u"S"_s},
        {u"LXDH"_s, u"联系电话"_s, u"S"_s},
        {u"MOVEPHONE"_s, u"手机"_s, u"S"_s},
        {u"GJJ"_s, u"手机短号"_s, u"S"_s},
        {u"PYXS"_s, u"座机号"_s, u"S"_s},
        {u"S2"_s, u"电子邮件"_s, u"S"_s},
        {u"LAIYUAN"_s, u"录用来源"_s, u"S"_s},
        {u"RZRQ"_s, u"入职日期"_s, u"S"_s},
        {u"ZZRQ"_s, u"转正日期"_s, u"S"_s},
        {u"QDRQ"_s, u"合同签订"_s, u"S"_s},
        {u"HTDQSJ"_s, u"合同到期"_s, u"S"_s},
        {u"GZKH"_s, u"工资卡号"_s, u"S"_s},
        {u"JBGZ"_s, u"基本工资"_s, u"F"_s},
        {u"YBH"_s, u"医保号"_s, u"S"_s},
        {u"SBH"_s, u"社保号"_s, u"S"_s},
        {u"DAH"_s, u"员工档案号"_s, u"S"_s},
        {u"DWGL"_s, u"本单位工龄"_s, u"F"_s},
        {u"GL"_s, u"工龄"_s, u"F"_s},
        {u"LZRQ"_s, u"离职日期"_s, u"S"_s},
        {u"LZLX"_s, u"离职类型"_s, u"S"_s},
        {u"LZYY"_s, u"离职原因"_s, u"S"_s},
        {u"GRJL"_s, u"个人简历"_s, u"S"_s},
        {u"BZ"_s, u"备注"_s, u"S"_s},
    };
    return columns;
}

// Written to YGLB with IDs 1 to 4 in this order.
const QStringList employeeCategories = {u"正式员工"_s, u"试用期员工"_s, u"临时员工"_s, u"实习生"_s};

// Used both as the company name and as the name of department 1.
const QString templateCompany = u"我的公司"_s;

// The group gets ID 1 and bmid 1, which is the ID of the top department that writeCompany inserts.
void writeUsers(RowWriter &w)
{
    w.insert(u"AppUserGroup"_s,
             {{u"ID"_s, 1},
              {u"gName"_s, TemplateContent::administratorGroupName()},
              {u"gMemo"_s, u"拥有全部权限"_s},
              {u"bmid"_s, 1}});
    // gID names group 1 inside parentheses, and gName copies the group's name, so a change to the
    // administrator group has to be made in both rows.
    w.insert(u"AppUser"_s,
             {{u"ID"_s, 1},
              {u"uCode"_s, u"SYS"_s},
              {u"uName"_s, TemplateContent::administratorName()},
              {u"uPassword"_s, QString(u""_s)},
              {u"gID"_s, u"(1)"_s},
              {u"gName"_s, TemplateContent::administratorGroupName()}});
}

// The accounting period runs from January 1 to December 31 of today's year, and fCurrentDate is
// today itself.
void writeCompany(RowWriter &w, const QDate &today)
{
    // Text columns with no content get a non-null empty QString, so they do not take the
    // null-QVariant path that RowWriter writes as Null.
    RowWriter::Row row = {
        {u"fAccountID"_s, 1},
        {u"fBeginDate"_s, QDate(today.year(), 1, 1)},
        {u"fCurrentDate"_s, today},
        {u"fEndDate"_s, QDate(today.year(), 12, 31)},
        {u"fNatureMoney"_s, u"人民币"_s},
        {u"fDefaultPrice"_s, 0},
        {u"fIsAutoAlarm"_s, true},
        {u"fIsAudit"_s, false},
        {u"fIsMultiMoney"_s, false},
        {u"fversion"_s, u"V6.7"_s},
        {u"fWhich"_s, QString(u""_s)},
        {u"fCompanyName"_s, templateCompany},
        {u"fEnglishName"_s, QString(u""_s)},
        {u"fCompanyType"_s, u"有限责任公司"_s},
        {u"fAddress"_s, QString(u""_s)},
        {u"fTel"_s, QString(u""_s)},
        {u"fPostCode"_s, QString(u""_s)},
        {u"fLawMan"_s, QString(u""_s)},
        {u"fTaxAccout"_s, QString(u""_s)},
        {u"fBank"_s, QString(u""_s)},
        {u"fBankAccount"_s, QString(u""_s)},
        {u"fHomePage"_s, QString(u""_s)},
        {u"fEmail"_s, QString(u""_s)},
        {u"fTaxAddRate"_s, 13},
        {u"fStatus"_s, 0},
        {u"fTaxRate"_s, 0},
        {u"fAuditNum"_s, 1},
        {u"fExportModalFile"_s, QString(u""_s)},
        {u"fExportModalRow"_s, 0},
        {u"fIsOrderKC"_s, false},
        {u"fExcelPageSetup"_s, u"1.5,1.5,1,1,0.5,0.5"_s},
        {u"fZK"_s, 1.0},
        {u"fIsFSCK"_s, false},
    };
    // fBoolean1 to fBoolean10 are appended as false after the fixed columns, so they come last in
    // the insert's column list.
    for (int i = 1; i <= 10; ++i)
        row.append({u"fBoolean"_s + QString::number(i), false});
    w.insert(u"CompanyInfo"_s, row);
    // Top department: ID 1 with ParentCode 0, named after the company.
    w.insert(u"BM"_s,
             {{u"ID"_s, 1}, {u"MC"_s, templateCompany}, {u"ParentCode"_s, 0}, {u"ZT"_s, false}, {u"JE"_s, 0.0}});
}

void writeFunctionTrees(RowWriter &w)
{
    // Both tables receive identical rows from the one node list, so an edit to funcNodes reaches
    // both.
    for (const QString &table : {u"Sys_FuncTree_hr"_s, u"Sys_FuncTree_erp"_s}) {
        for (const FuncNode &n : funcNodes())
            w.insert(table,
                     {{u"FuncNodeNo"_s, n.no},
                      {u"FuncNodeName"_s, n.name},
                      {u"PrevNodeNo"_s, n.parent},
                      {u"ObjectType"_s, n.type},
                      {u"ObjectName"_s, n.object}});
    }
    // Items are written once per object type rather than per node, so every node of a type shares
    // that type's items.
    for (const FuncItem &i : funcItems())
        w.insert(u"Sys_FuncItem"_s,
                 {{u"ObjectType"_s, i.type},
                  {u"IndexNo"_s, i.index},
                  {u"FuncItemNo"_s, i.code},
                  {u"FuncItemName"_s, i.name},
                  {u"PrevItemNo"_s, i.parent},
                  {u"FuncItemDesc"_s, i.description}});
}

// ItemType numbers come from one counter in depth-first order, and each returned number becomes
// the ParentCode of the rows below it. Trace: the root gets 1 with parent 0, 常用基本信息 gets 2, 计量单位
// gets 3, its twelve entries get 4 to 15, and 民族 gets 16 with parent 2.
void writeCodeLists(RowWriter &w)
{
    QSet<QString> used;
    int next = 0;
    auto add = [&](const QString &name, int parent) {
        // Names are unique in the whole table: the code-list window refuses duplicates.
        if (used.contains(name))
            throw DbError(u"Code-list name used twice: %1"_s.arg(name));
        used.insert(name);
        w.insert(u"Pub_Project"_s,
                 {{u"ItemType"_s, ++next}, {u"TypeName"_s, name}, {u"ParentCode"_s, parent}, {u"ZT"_s, false}});
        return next;
    };
    // The root's parent is 0, which marks it as the top of the tree.
    const int root = add(codeRoot, 0);
    for (const CodeGroup &group : codeGroups()) {
        const int groupId = add(group.name, root);
        for (const CodeList &list : group.lists) {
            const int listId = add(list.name, groupId);
            for (const QString &entry : list.entries)
                add(entry, listId);
        }
    }
}

// Writes 45 blank salary columns with ID and HH both equal to i and names zero-padded to two
// digits: i = 7 gives F07 and i = 45 gives F45. Function, formula and colour stay empty.
void writeSalaryItems(RowWriter &w)
{
    for (int i = 1; i <= 45; ++i)
        w.insert(u"Gz_Item"_s,
                 {{u"ID"_s, i},
                  {u"HH"_s, i},
                  {u"F_Name"_s, u"F%1"_s.arg(i, 2, 10, QLatin1Char('0'))},
                  {u"F_function"_s, QString(u""_s)},
                  {u"F_Gs"_s, QString(u""_s)},
                  {u"F_Color"_s, QString(u""_s)}});
}

// Every column gets yg in both Type and LUMOSystem, and OrderIndex counts from 1 in list order.
void writeImportMapping(RowWriter &w)
{
    int order = 0;
    for (const ImportColumn &c : importColumns())
        w.insert(u"ExportCompTable"_s,
                 {{u"Code"_s, c.code},
                  {u"Name"_s, c.name},
                  {u"DataType"_s, c.dataType},
                  {u"Type"_s, u"yg"_s},
                  {u"LUMOSystem"_s, u"yg"_s},
                  {u"OrderIndex"_s, ++order}});
}

void writeEmployeeCategories(RowWriter &w)
{
    // IDs start at 1 because the counter is incremented before its first use.
    int id = 0;
    for (const QString &name : employeeCategories)
        w.insert(u"YGLB"_s, {{u"ID"_s, ++id}, {u"MC"_s, name}});
}
}

QString TemplateContent::administratorName()
{
    return u"系统管理员"_s;
}

// writeUsers puts this name into the group row and into the user row's gName.
QString TemplateContent::administratorGroupName()
{
    return u"系统管理员组"_s;
}

// Each helper only inserts and does not check for existing rows; the group, user, account and
// department rows carry fixed ID 1.
void TemplateContent::write(RowWriter &writer, const QDate &today)
{
    writeUsers(writer);
    writeCompany(writer, today);
    writeFunctionTrees(writer);
    writeCodeLists(writer);
    writeSalaryItems(writer);
    writeImportMapping(writer);
    writeEmployeeCategories(writer);
}
