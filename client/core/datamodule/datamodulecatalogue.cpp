/*
 * Builds the client's fixed list of dataset definitions from literal tables grouped by area and
 * serves it through all() and a lookup by name that ignores letter case. Small helpers (column,
 * shown, joined, calculated, unfilled, plain, generic and the templates for sub-records, work
 * records and bills) fill only the members they name through designated initializers, and every
 * other DatasetDef or FieldDef member keeps its default. build() concatenates the area lists in a
 * fixed order, and all() keeps the result in a function-local static. find() indexes that same
 * vector by pointer, so the vector must never change once it is built.
 */
#include "datamodulecatalogue.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using Kind = DisplayTexts::Kind;
using Origin = FieldDef::Origin;

// The display format of the money columns below: Zh's opening and current balances, Yg's JBGZ, and
// the JE totals of cash bill headers, bill lines and Yhckqk.
const QString Money = u"#,0.00"_s;

// A stored column of the table. Only the name, the label and an optional display format are set;
// an empty format is the default QString().
FieldDef column(const QString &name, const QString &label, const QString &format = QString())
{
    return {.name = name, .label = label, .displayFormat = format};
}

// A column whose values are shown through a display-text kind instead of as stored. The label may
// stay empty, as it does for uFlag in billHeader and tradeBill.
FieldDef shown(const QString &name, Kind text, const QString &label = QString())
{
    return {.name = name, .label = label, .text = text};
}

// Read by the provider's query from another table or computed there.
FieldDef joined(const QString &name, const QString &label = QString())
{
    // Most callers leave the label empty, as for aYHL and ParentName; some give one, as for Yg's
    // aBMMC.
    return {.name = name, .label = label, .origin = Origin::Query};
}

// A field the client computes itself. It is marked Origin::Client and carries its own FieldType,
// because no query column supplies one. For example, the JE total of the work-record datasets is
// Float with label 合计.
FieldDef calculated(const QString &name, FieldType type, const QString &label = QString(),
                    const QString &format = QString())
{
    return {.name = name, .label = label, .displayFormat = format, .origin = Origin::Client, .clientType = type};
}

// A column of the client's own that this edition never fills: carried, not shown.
FieldDef unfilled(const QString &name)
{
    // Reuses calculated() with type Text and no label, then only hides the field. It stays in the
    // definition so the dataset still carries the column.
    FieldDef def = calculated(name, FieldType::Text);
    def.visible = false;
    return def;
}

// A dataset with no field definitions. The table may be left empty, as for adsProject and the Oa_
// and trade providers, which name no table here.
DatasetDef plain(const QString &name, const QString &provider, const QString &table = QString())
{
    return {.name = name, .provider = provider, .table = table};
}

// A generic dataset: it has only a name and a provider, and neither a table nor fields.
DatasetDef generic(const QString &name, const QString &provider)
{
    return {.name = name, .provider = provider, .generic = true};
}

// The system datasets. Each has its own provider, and most have a table of the same name;
// adsAccounts is the exception, since its provider dspAccounts reads table Act_LUMOSys.
QVector<DatasetDef> systemDatasets()
{
    return {
        {.name = u"AppUser"_s,
         .provider = u"pAppUser"_s,
         .table = u"AppUser"_s,
         .fields = {column(u"uCode"_s, u"用户代码"_s), column(u"uName"_s, u"用户名称"_s),
                    column(u"gName"_s, u"用户组"_s)}},
        {.name = u"AppUserGroup"_s,
         .provider = u"pAppUserGroup"_s,
         .table = u"AppUserGroup"_s,
         .fields = {column(u"bmid"_s, u"所属部门"_s)}},
        {.name = u"AppGroupDesktopClass"_s,
         .provider = u"pAppGroupDesktopClass"_s,
         .table = u"AppGroupDesktopClass"_s,
         .fields = {column(u"cName"_s, u"桌面类别"_s)}},
        {.name = u"AppMenu"_s,
         .provider = u"pAppMenu"_s,
         .table = u"AppMenu"_s,
         .fields = {column(u"mCaption"_s, u"项目"_s)}},
        plain(u"AppSelect"_s, u"pAppSelect"_s, u"AppSelect"_s),
        {.name = u"AppLog"_s,
         .provider = u"pAppLog"_s,
         .table = u"AppLog"_s,
         .fields = {column(u"uName"_s, u"用户名称"_s), column(u"cName"_s, u"工作站名称"_s), column(u"CZ"_s, u"操作"_s),
                    column(u"RQ"_s, u"日期"_s), column(u"SJ"_s, u"时间"_s)}},
        plain(u"TableColumns"_s, u"pTableColumns"_s, u"TableColumns"_s),
        {.name = u"CompanyInfo"_s,
         .provider = u"pCompanyInfo"_s,
         .table = u"CompanyInfo"_s,
         .fields = {column(u"fWhich"_s, u"邮政编码"_s), column(u"fCompanyName"_s, u"企业名称"_s),
                    column(u"fAddress"_s, u"联系地址"_s), column(u"fTel"_s, u"联系电话"_s),
                    column(u"fPostCode"_s, u"传真"_s), column(u"fLawMan"_s, u"联系人"_s),
                    column(u"fEmail"_s, u"电子信箱"_s), column(u"fAuditNum"_s, u"多层审核"_s),
                    column(u"fZK"_s, u"统一折扣"_s), column(u"fBoolean2"_s, u"启用数据权限"_s),
                    column(u"fBoolean3"_s, u"单号连续"_s)}},
        {.name = u"Pub_PrintModal"_s,
         .provider = u"pPub_PrintModal"_s,
         .table = u"Pub_PrintModal"_s,
         .fields = {column(u"ObjectName"_s, u"单据名称"_s), column(u"FileName"_s, u"Excel模板"_s),
                    column(u"DetailRowBegin"_s, u"明细数据开始行"_s)}},
        // system database
        {.name = u"adsAccounts"_s,
         .provider = u"dspAccounts"_s,
         .table = u"Act_LUMOSys"_s,
         .fields = {column(u"AccountNo"_s, u"帐套编码"_s), column(u"AccountName"_s, u"帐套名称"_s)}},
        plain(u"VersionInfor"_s, u"pVersionInfor"_s, u"VersionInfor"_s),
        generic(u"AccountTemp"_s, u"pAccountTemp"_s),
    };
}

// Six generic scratch datasets. The provider is "p" plus the name, except that cdsQryPub and
// cdsPub drop their cds prefix to give pQryPub and pPub.
QVector<DatasetDef> genericDatasets()
{
    return {
        generic(u"Tmp"_s, u"pTmp"_s),          generic(u"Tmpf"_s, u"pTmpf"_s),  generic(u"Tmpl"_s, u"pTmpl"_s),
        generic(u"cdsQryPub"_s, u"pQryPub"_s), generic(u"cdsPub"_s, u"pPub"_s), generic(u"ZC_Tree"_s, u"pZC_Tree"_s),
    };
}

// The base data. Each dataset names its own provider and table, and the table's case may differ
// from the dataset name (Bm over BM, Zh over ZH). The lookups ParentName, aYHL, aZHMC and aSRL are
// joined fields that the provider's query supplies beside the stored columns.
QVector<DatasetDef> baseDatasets()
{
    return {
        {.name = u"Bm"_s,
         .provider = u"pBm"_s,
         .table = u"BM"_s,
         .fields = {column(u"ID"_s, u"部门代码"_s), column(u"MC"_s, u"部门名称"_s),
                    column(u"ParentCode"_s, u"上级部门"_s), column(u"ZT"_s, u"非使用中"_s), column(u"JE"_s, u"金额"_s),
                    joined(u"ParentName"_s)}},
        {.name = u"Yglb"_s, .provider = u"pYglb"_s, .table = u"YGLB"_s, .fields = {column(u"MC"_s, u"名称"_s)}},
        plain(u"ItemType"_s, u"pItemType"_s, u"Pub_ItemType"_s),
        {.name = u"Pub_Project"_s,
         .provider = u"pPub_Project"_s,
         .table = u"Pub_Project"_s,
         .fields = {column(u"TypeName"_s, u"名称"_s), joined(u"ParentName"_s)}},
        plain(u"adsProject"_s, u"pProject"_s),
        {.name = u"Zh"_s,
         .provider = u"pZh"_s,
         .table = u"ZH"_s,
         .fields = {column(u"MC"_s, u"帐户名称"_s),
                    shown(u"YHL"_s, Kind::AccountKind, u"类别"_s),
                    joined(u"aYHL"_s),
                    column(u"KHYH"_s, u"开户银行"_s),
                    column(u"YHZH"_s, u"银行帐号"_s),
                    column(u"QCJE"_s, u"期初余额"_s, Money),
                    {.name = u"QMJE"_s, .label = u"余额"_s, .displayFormat = Money, .readOnly = true}}},
        {.name = u"Sfkfs"_s,
         .provider = u"pSfkfs"_s,
         .table = u"SFKFS"_s,
         .fields = {column(u"MC"_s, u"名称"_s), column(u"ZHID"_s, u"缺省帐户"_s), joined(u"aZHMC"_s)}},
        {.name = u"Srzclb"_s,
         .provider = u"pSrzclb"_s,
         .table = u"SRZCLB"_s,
         .fields = {column(u"BH"_s, u"编号"_s), column(u"MC"_s, u"名称"_s),
                    shown(u"SRL"_s, Kind::IncomeKind, u"类别"_s), joined(u"aSRL"_s), column(u"BZ"_s, u"说明"_s)}},
    };
}

// Every HR sub-record carries its owner's copied number, name and department.
QVector<FieldDef> owner(const QString &code = u"F_code"_s, const QString &name = u"F_name"_s,
                        const QString &dept = u"F_dept"_s)
{
    // The owner's number and name are always added, but the department only when its name is
    // non-empty. RS_DD passes an empty department and lists F_OLDdept under the same label
    // instead. RS_PX passes capitalised column names (F_Code, F_Name, F_Dept).
    QVector<FieldDef> fields = {column(code, u"员工编号"_s), column(name, u"员工姓名"_s)};
    if (!dept.isEmpty())
        fields << column(dept, u"部门"_s);
    return fields;
}

// The provider is "p" plus the table, not the dataset name. For example, table Rs_Contract gives
// provider pRs_Contract, while the dataset is named RS_Contract.
DatasetDef subRecord(const QString &name, const QString &table, QVector<FieldDef> fields)
{
    return {.name = name, .provider = u"p"_s + table, .table = table, .fields = std::move(fields)};
}

QVector<DatasetDef> hrDatasets()
{
    // These labels are shared by several datasets below, so every use stays spelled the same.
    const QString approver = u"批准人员"_s;
    const QString remarks = u"备注"_s;
    const QString salesperson = u"是否业务员"_s;
    const QString hasLeft = u"是否已离职"_s;
    const QString wageMethod = u"工资计算方法"_s;
    // Yg lists its stored columns first and then the joined a-prefixed lookups. Some of those
    // lookups repeat a stored column's label, such as aYWYBZ beside YWYBZ. The hidden c-prefixed
    // columns come last.
    return {
        {.name = u"Yg"_s,
         .provider = u"pYg"_s,
         .table = u"YG"_s,
         .fields = {column(u"BH"_s, u"编号"_s), column(u"XM"_s, u"姓名"_s), column(u"ZJM"_s, u"助记码"_s),
                    column(u"XB"_s, u"性别"_s), column(u"BMID"_s, u"部门"_s), column(u"ZW"_s, u"职务"_s),
                    column(u"CSRQ"_s, u"出生日期"_s), column(u"XL"_s, u"学历"_s), column(u"XLLB"_s, u"学历类别"_s),
                    column(u"MZ"_s, u"民族"_s), column(u"ZZMM"_s, u"政治面貌"_s), column(u"JSZC"_s, u"技术职称"_s),
                    column(u"ZUANYE"_s, u"专业"_s), column(u"XUEXIAO"_s, u"毕业院校"_s),
                    column(u"BYRQ"_s, u"毕业时间"_s), column(u"JG"_s, u"籍贯"_s), column(u"ZZ"_s, u"住址"_s),
                    column(u"SFZCODE"_s, u"身份证号"_s), column(u"LXDH"_s, u"联系电话"_s),
                    column(u"MOVEPHONE"_s, u"手机"_s), column(u"GJJ"_s, u"手机短号"_s), column(u"PYXS"_s, u"座机号"_s),
                    column(u"S2"_s, u"电子邮件"_s), column(u"LAIYUAN"_s, u"录用来源"_s),
                    column(u"RZRQ"_s, u"入职日期"_s), column(u"ZZRQ"_s, u"转正日期"_s),
                    column(u"QDRQ"_s, u"合同签订"_s), column(u"HTDQSJ"_s, u"合同到期"_s),
                    column(u"GZKH"_s, u"工资卡号"_s), column(u"JBGZ"_s, u"基本工资"_s, Money),
                    column(u"YBH"_s, u"医保号"_s), column(u"SBH"_s, u"社保号"_s), column(u"DAH"_s, u"员工档案号"_s),
                    column(u"DWGL"_s, u"本单位工龄"_s), column(u"GL"_s, u"工龄"_s), column(u"HF"_s, u"已参保"_s),
                    column(u"CB"_s, u"已婚"_s), column(u"NLSR"_s, u"农历生日"_s), column(u"YWYBZ"_s, salesperson),
                    column(u"LZ"_s, hasLeft), column(u"LZRQ"_s, u"离职日期"_s), column(u"LZLX"_s, u"离职类型"_s),
                    column(u"LZYY"_s, u"离职原因"_s), column(u"GRJL"_s, u"个人简历"_s), column(u"BZ"_s, remarks),
                    shown(u"JSFF"_s, Kind::WageMethod, wageMethod), column(u"DH"_s, u"联系电话"_s),
                    column(u"BP"_s, u"传唤机号"_s), column(u"YB"_s, u"邮编"_s), column(u"S1"_s, u"助记码"_s),
                    joined(u"aBMMC"_s, u"部门"_s), joined(u"aYGLBMC"_s, u"员工类别"_s),
                    joined(u"aYWYBZ"_s, salesperson), joined(u"aLZ"_s, hasLeft), joined(u"aJSFF"_s, wageMethod),
                    // columns of the client's own that nothing fills in this edition
                    unfilled(u"cBMMC"_s), unfilled(u"cYGLBMC"_s)}},
        plain(u"Yg_Pict"_s, u"pYg_Pict"_s, u"yg_pict"_s),
        subRecord(u"RS_Contract"_s, u"Rs_Contract"_s,
                  owner()
                      + QVector<FieldDef>{column(u"RQ"_s, u"签订日期"_s), column(u"F_HTcode"_s, u"合同编号"_s),
                                          column(u"F_HTname"_s, u"合同名称"_s), column(u"F_HTtype"_s, u"合同类型"_s),
                                          column(u"F_beginDate"_s, u"合同开始日期"_s),
                                          column(u"F_endDate"_s, u"合同结束日期"_s),
                                          column(u"F_HTstatus"_s, u"合同状态"_s), column(u"F_PZemp"_s, approver),
                                          column(u"F_FilePath"_s, u"文件目录位置"_s),
                                          column(u"F_Memo1"_s, u"合同主要内容"_s), column(u"F_Memo2"_s, remarks),
                                          column(u"F_useFlag"_s, u"当前合同失效"_s)}),
        subRecord(u"RS_PX"_s, u"Rs_PX"_s,
                  owner(u"F_Code"_s, u"F_Name"_s, u"F_Dept"_s)
                      + QVector<FieldDef>{column(u"F_fromDate"_s, u"开始日期"_s), column(u"F_toDate"_s, u"结束日期"_s),
                                          column(u"F_pxname"_s, u"培训机构"_s), column(u"F_address"_s, u"培训地点"_s),
                                          column(u"F_kecheng"_s, u"培训项目"_s), column(u"F_zhengshu"_s, u"获得证书"_s),
                                          column(u"F_mem"_s, u"详细描叙"_s)}),
        subRecord(u"RS_KH"_s, u"Rs_KH"_s,
                  owner()
                      + QVector<FieldDef>{column(u"RQ"_s, u"考评日期"_s), column(u"F_KHtype"_s, u"考评类型"_s),
                                          column(u"F_KHdj"_s, u"考评等级"_s), column(u"F_KHcj"_s, u"考试成绩"_s),
                                          column(u"F_PJemp"_s, u"考评人员"_s), column(u"F_Memo1"_s, u"考核评价"_s),
                                          column(u"F_Memo2"_s, remarks)}),
        subRecord(u"RS_DD"_s, u"Rs_DD"_s,
                  owner(u"F_code"_s, u"F_name"_s, QString())
                      + QVector<FieldDef>{column(u"F_OLDdept"_s, u"部门"_s), column(u"RQ"_s, u"调动日期"_s),
                                          column(u"F_NewDept"_s, u"新部门"_s), column(u"F_NewDuty"_s, u"新职务"_s),
                                          column(u"F_DAcode"_s, u"新档案号"_s), column(u"F_PZemp"_s, approver),
                                          column(u"F_Memo1"_s, u"调动原因"_s), column(u"F_Memo2"_s, remarks)}),
        subRecord(u"RS_JC"_s, u"Rs_JC"_s,
                  owner()
                      + QVector<FieldDef>{column(u"RQ"_s, u"奖惩日期"_s), column(u"F_Xm"_s, u"奖惩项目"_s),
                                          column(u"F_Lx"_s, u"奖惩类型"_s), column(u"F_PZemp"_s, approver),
                                          column(u"F_Memo1"_s, u"奖惩原因"_s), column(u"F_Memo2"_s, u"奖惩内容"_s),
                                          column(u"F_CXdate"_s, u"撤销日期"_s), column(u"F_Memo3"_s, u"撤销理由"_s)}),
        subRecord(u"RS_TX"_s, u"Rs_TX"_s,
                  owner()
                      + QVector<FieldDef>{column(u"RQ"_s, u"调薪日期"_s), column(u"F_reason"_s, u"调薪理由"_s),
                                          column(u"F_beginPrice"_s, u"调前薪资"_s),
                                          column(u"F_endPrice"_s, u"调后薪资"_s), column(u"F_PZemp"_s, approver),
                                          column(u"F_memo1"_s, remarks)}),
        subRecord(u"RS_ZJ"_s, u"Rs_ZJ"_s,
                  owner()
                      + QVector<FieldDef>{column(u"F_shuoming"_s, u"证件说明"_s),
                                          column(u"F_dqdate"_s, u"证书到期日期"_s), column(u"F_dir"_s, u"图书路径"_s),
                                          column(u"F_mem"_s, remarks)}),
        subRecord(u"RS_Work"_s, u"Rs_Work"_s,
                  owner()
                      + QVector<FieldDef>{column(u"F_Education"_s, u"教育经历"_s), column(u"F_Work"_s, u"工作经验"_s)}),
        // office records: the server publishes their providers, but no table stands behind them in this edition
        plain(u"Oa_Leave"_s, u"pOa_Leave"_s),
        plain(u"Oa_OverTime"_s, u"pOa_Overtime"_s),
        plain(u"Oa_House"_s, u"pOa_House"_s),
        plain(u"Oa_Keys"_s, u"pOa_Keys"_s),
        plain(u"Oa_Linkman"_s, u"pOa_Linkman"_s),
        plain(u"Oa_Visit"_s, u"pOa_Visit"_s),
        plain(u"Oa_Pass"_s, u"pOa_Pass"_s),
    };
}

// The worker's key is shown in the entry dialog as his number is: without grouping.
DatasetDef workRecords(const QString &name, const QString &table, const QString &kindLabel, const QString &amountLabel)
{
    // The provider is derived from the table. For example, table Gz_JJGZ gives provider pGz_JJGZ
    // under the dataset name GZ_JJGZ. The display format "0" on F_empID is what the comment above
    // refers to. JE is a client-computed Float, while Gx_Name and YG_Name come from the provider's
    // query.
    return {.name = name,
            .provider = u"p"_s + table,
            .table = table,
            .fields = {column(u"RQ"_s, u"日期"_s), column(u"F_empID"_s, u"员工ID"_s, u"0"_s),
                       column(u"F_GxID"_s, kindLabel), column(u"F_DJ"_s, u"单价"_s), column(u"F_SL"_s, amountLabel),
                       column(u"F_JBGZ"_s, u"加班工资"_s), column(u"F_Memo"_s, u"详细描叙"_s), joined(u"Gx_Name"_s),
                       joined(u"YG_Name"_s), calculated(u"JE"_s, FieldType::Float, u"合计"_s)}};
}

// The payroll datasets. Every field of Gz_Month is joined, so none of its listed columns is taken
// as stored in Gz_Month itself. The two work-record datasets come from workRecords().
QVector<DatasetDef> payrollDatasets()
{
    return {
        {.name = u"Gz_Item"_s,
         .provider = u"pGz_Item"_s,
         .table = u"Gz_Item"_s,
         .fields = {column(u"F_Name"_s, u"编码"_s), column(u"F_function"_s, u"项目名称"_s),
                    column(u"F_Gs"_s, u"计算公式"_s), column(u"F_Color"_s, u"显示颜色"_s)}},
        {.name = u"Gz_Month"_s,
         .provider = u"pGz_Month"_s,
         .table = u"Gz_Month"_s,
         .fields = {joined(u"BH"_s, u"编号"_s), joined(u"XM"_s, u"姓名"_s), joined(u"BMMC"_s, u"部门"_s),
                    joined(u"A1"_s), joined(u"A2"_s), joined(u"A3"_s)}},
        {.name = u"Gz_Monthzb"_s,
         .provider = u"pGz_Monthzb"_s,
         .table = u"Gz_MonthZb"_s,
         .fields = {column(u"F_TableName"_s, u"工资表名"_s), column(u"F_Creater"_s, u"创建人"_s),
                    column(u"uFlag"_s, u"是否审核"_s)}},
        plain(u"Gz_GZong"_s, u"pGz_GZong"_s, u"Gz_GZong"_s),
        {.name = u"Gz_GXu"_s,
         .provider = u"pGz_GXu"_s,
         .table = u"Gz_GXu"_s,
         .fields = {column(u"F_Name"_s, u"名称"_s), column(u"F_Dw"_s, u"单位"_s), column(u"F_Dj"_s, u"单价"_s),
                    column(u"F_GzID"_s, u"计件工种"_s), joined(u"GzName"_s)}},
        workRecords(u"GZ_JJGZ"_s, u"Gz_JJGZ"_s, u"计件工序"_s, u"数量"_s),
        {.name = u"Gz_GongZ"_s,
         .provider = u"pGz_GongZ"_s,
         .table = u"Gz_GongZ"_s,
         .fields = {column(u"F_Name"_s, u"名称"_s), column(u"F_Dw"_s, u"单位"_s), column(u"F_Dj"_s, u"单价"_s)}},
        workRecords(u"GZ_JSGZ"_s, u"Gz_JSGZ"_s, u"计时工种"_s, u"时间"_s),
    };
}

// The provider is "p" plus the dataset name, not the table. For example, Fykzzb gives pFykzzb over
// table FYKZZB. The caller supplies the counterparty as a stored column (party) and its name as a
// joined one (partyName). uFlag gets the BillState texts and no label.
DatasetDef billHeader(const QString &name, const QString &table, const QString &methodLabel,
                      const QString &accountLabel, const FieldDef &party, const FieldDef &partyName)
{
    return {.name = name,
            .provider = u"p"_s + name,
            .table = table,
            .fields = {column(u"DJBH"_s, u"单号"_s), column(u"RQ"_s, u"日期"_s), column(u"SFKFSID"_s, methodLabel),
                       column(u"ZHID"_s, accountLabel), column(u"PH"_s, u"票号"_s), column(u"JSR"_s, u"经办人"_s),
                       column(u"JE"_s, u"总金额"_s, Money), column(u"CZY"_s, u"操作员"_s),
                       shown(u"uFlag"_s, Kind::BillState), column(u"BZ"_s, u"备注"_s), party, joined(u"aSFKFSMC"_s),
                       joined(u"aZHMC"_s), partyName}};
}

// Bill lines also derive their provider from the dataset name, so Fykz gives pFykz. categoryLabel
// only labels the joined category name aMC.
DatasetDef billLines(const QString &name, const QString &table, const QString &categoryLabel)
{
    return {.name = name,
            .provider = u"p"_s + name,
            .table = table,
            .fields = {column(u"JE"_s, u"金额"_s, Money), column(u"ZY"_s, u"摘要"_s), joined(u"aBH"_s, u"编号"_s),
                       joined(u"aMC"_s, categoryLabel)}};
}

// The cash datasets. Each pair of line and header datasets differs only in its labels and its
// counterparty: a supplier (GYSID) for expenses and a customer (KHID) for other income.
QVector<DatasetDef> cashDatasets()
{
    return {
        billLines(u"Fykz"_s, u"FYKZ"_s, u"费用类别"_s),
        billHeader(u"Fykzzb"_s, u"FYKZZB"_s, u"付款方式"_s, u"付款账户"_s, column(u"GYSID"_s, u"供应商"_s),
                   joined(u"aGYSMC"_s)),
        billLines(u"Qtsr"_s, u"QTSR"_s, u"收入类别"_s),
        billHeader(u"Qtsrzb"_s, u"QTSRZB"_s, u"收款方式"_s, u"收款账户"_s, column(u"KHID"_s, u"客户"_s),
                   joined(u"aKHMC"_s)),
        {.name = u"Yhckqk"_s,
         .provider = u"pYhckqk"_s,
         .table = u"YHCKQK"_s,
         .fields = {column(u"RQ"_s, u"日期"_s), column(u"JSR"_s, u"经办人"_s), column(u"ZCZHID"_s, u"转出帐户"_s),
                    column(u"ZRZHID"_s, u"转入帐户"_s), column(u"PH"_s, u"票号"_s), column(u"JE"_s, u"金额"_s, Money),
                    column(u"BZ"_s, u"备注"_s), column(u"CZY"_s, u"操作员"_s), joined(u"aZCZHMC"_s),
                    joined(u"aZRZHMC"_s)}},
    };
}

// Trade bills: headers show their audit state, headers and lines their tax rate.
DatasetDef tradeBill(const QString &name, const QString &provider = QString())
{
    // An empty provider means "p" plus the name. Baoxiu and SBWX pass their pWy_ providers because
    // their names do not follow that rule.
    DatasetDef def = plain(name, provider.isEmpty() ? u"p"_s + name : provider);
    // A header is recognised only by the name ending in "zb" in any letter case. Cgddzb, SC_scjhZB
    // and CY_KDZB all match, while Cgdd and SC_scjh do not, so only headers get uFlag.
    if (name.endsWith(u"zb"_s, Qt::CaseInsensitive))
        def.fields << shown(u"uFlag"_s, Kind::BillState);
    // Every trade bill, header or line, gets NSL with the TaxRate texts.
    def.fields << shown(u"NSL"_s, Kind::TaxRate);
    return def;
}

// The modules this edition does not offer: datasets on their providers, with the display texts they share.
QVector<DatasetDef> tradeDatasets()
{
    // The order of the calls below is the catalogue order of these datasets. lists() adds plain
    // datasets with no table and provider "p" plus the name, and bills() adds datasets through
    // tradeBill().
    QVector<DatasetDef> defs;
    auto lists = [&](std::initializer_list<QString> names) {
        for (const QString &name : names)
            defs << plain(name, u"p"_s + name);
    };
    auto bills = [&](std::initializer_list<QString> names) {
        for (const QString &name : names)
            defs << tradeBill(name);
    };
    lists({u"Dq"_s, u"Sjzl"_s, u"Kh"_s, u"Gys"_s, u"Ck"_s, u"Hplb"_s, u"Cyjsdw"_s, u"Hphsff"_s, u"Hp"_s});
    // The one list here that has field definitions. Both of its fields are display-text columns,
    // and it has no table.
    defs << DatasetDef{.name = u"Qtkcbdlx"_s,
                       .provider = u"pQtkcbdlx"_s,
                       .fields = {shown(u"RKL"_s, Kind::StockChangeKind), shown(u"THBZ"_s, Kind::ReturnNeeded)}};
    lists({u"HpCkXx"_s, u"HpSjXx"_s, u"Hpkc"_s, u"Hpsj"_s});
    bills({u"Cgddzb"_s, u"Cgdd"_s, u"Cgshzb"_s, u"Cgsh"_s});
    lists({u"CgddHelp"_s});
    bills({u"Cgfkzb"_s, u"Cgfk"_s, u"Cgthzb"_s, u"Cgth"_s, u"Xsddzb"_s, u"Xsdd"_s, u"Xskdzb"_s, u"Xskd"_s});
    lists({u"XsddHelp"_s});
    bills({u"Xsskzb"_s, u"Xssk"_s, u"Xsthzb"_s, u"Xsth"_s, u"Ll"_s, u"Llzb"_s, u"Tl"_s, u"Tlzb"_s, u"Cpjc"_s,
           u"Cpjczb"_s, u"Kcpd"_s, u"Kcpdzb"_s, u"Chtj"_s, u"Chtjzb"_s, u"Ckdb"_s, u"Ckdbzb"_s, u"Qtkcbd"_s,
           u"Qtkcbdzb"_s});
    lists({u"XskdHelp"_s, u"CgshHelp"_s, u"Thgc"_s});
    bills({u"SC_scjhZB"_s, u"SC_scjh"_s, u"SC_wlxqjhZB"_s, u"SC_wlxqjh"_s, u"SC_cgjhZB"_s, u"SC_cgjh"_s});
    lists({u"Cj"_s});
    bills({u"SC_Bomzb"_s, u"SC_Bom"_s, u"SC_ProduceOrderZB"_s, u"SC_ProduceOrder"_s, u"SC_WtjgZB"_s, u"SC_Wtjg"_s});
    lists({u"ZC_Item"_s, u"ZC_Change"_s, u"ZC_Clear"_s, u"ZC_JieChu"_s, u"ZC_Print"_s, u"ZC_wx"_s, u"ZC_Gh"_s,
           u"ZC_Move"_s, u"ZC_Project"_s, u"ZC_ProjectPlanning_1"_s, u"Xiaoqu"_s, u"ZHTS"_s, u"ClientRoom"_s,
           u"PublicSet"_s, u"CarPos"_s, u"Goods"_s, u"CltCarPos"_s, u"CltFyRec"_s, u"CltFkRec"_s});
    defs << tradeBill(u"Baoxiu"_s, u"pWy_ZHBX"_s) << tradeBill(u"Baoxiuzb"_s, u"pWy_ZHBXzb"_s);
    lists({u"CltSearch"_s});
    defs << tradeBill(u"SBWX"_s, u"pWy_SBWX"_s) << tradeBill(u"SBWXzb"_s, u"pWy_SBWXzb"_s);
    lists({u"Wy_Project"_s});
    bills({u"Lskd"_s, u"Lskdzb"_s});
    lists({u"VIP"_s, u"VipLevel"_s, u"VipSet"_s, u"CY_House"_s, u"CY_HouseTable"_s});
    bills({u"CY_KDZB"_s, u"CY_KD"_s});
    lists({u"CY_YD"_s, u"HPHSFS"_s, u"Hp_Pict"_s});
    // The CRM datasets are named qry… while their providers drop that prefix, so they cannot go
    // through lists().
    defs << plain(u"qryCrm_Custgj"_s, u"pCrm_Custgj"_s) << plain(u"qryCrm_CustVisit"_s, u"pCrm_CustVisit"_s)
         << plain(u"qryCrm_HeTong"_s, u"pCrm_HeTong"_s) << plain(u"qryCrm_LinkMan"_s, u"pCrm_LinkMan"_s)
         << plain(u"qryCrm_SaleChance"_s, u"pCrm_SaleChance"_s);
    bills({u"Cgsqzb"_s, u"Cgsq"_s, u"Ckzzzb"_s, u"Ckzz"_s});
    defs << plain(u"qryQProducts"_s, u"pQProducts"_s);
    return defs;
}

// The order of concatenation is the order all() returns. It also decides which definition find()
// keeps when two names differ only in letter case.
QVector<DatasetDef> build()
{
    return systemDatasets() + genericDatasets() + baseDatasets() + hrDatasets() + payrollDatasets() + cashDatasets()
        + tradeDatasets();
}

} // namespace

const QVector<DatasetDef> &DataModuleCatalogue::all()
{
    // Built once on the first call; C++ initialises a function-local static only once, even under
    // concurrent first calls. The returned reference stays valid for the rest of the program.
    static const QVector<DatasetDef> defs = build();
    return defs;
}

const DatasetDef *DataModuleCatalogue::find(const QString &name)
{
    // Also built once, on the first find(). It calls all() first, so the pointers it stores point
    // into the static vector, which stays valid because that vector is const and never modified.
    static const QHash<QString, const DatasetDef *> index = [] {
        QHash<QString, const DatasetDef *> names;
        for (const DatasetDef &def : all())
            names.insert(def.name.toLower(), &def);
        return names;
    }();
    // Returns nullptr for a name that is not in the catalogue, including an empty name.
    return index.value(name.toLower(), nullptr);
}
