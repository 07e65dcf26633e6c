/*
 * Keeps two process-wide registries in function-local statics: the HR functions, kept in order and
 * looked up by caption, and the dialog factories, keyed by class name. Modules fill both when they
 * register, and the record window reads them. add() replaces a function of the same caption where
 * it stands, or appends a new one. find() returns a pointer into the list, and a later append may
 * move the entries. addHrFunctions() adds the HR record kinds, the two wage lists and the print
 * templates.
 */
#include "hrfunctiontable.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QList<HrFunction> &functions()
{
    // The list order is the order of first addition, and captions() reports it in that order.
    static QList<HrFunction> table;
    return table;
}

QHash<QString, HrFunctionTable::DialogFactory> &dialogs()
{
    static QHash<QString, HrFunctionTable::DialogFactory> table;
    return table;
}

// The first three columns of every HR record kind: whose record it is.
QList<ListColumn> owner(const QString &code = u"F_code"_s, const QString &name = u"F_name"_s,
                        const QString &dept = u"F_dept"_s, const QString &deptCaption = u"部门"_s)
{
    // These defaults suit most record kinds. Training passes capitalised field names, and
    // transfers put the old department third under its own caption.
    return {{code, u"员工编号"_s, false, 57}, {name, u"员工姓名"_s, false, 60}, {dept, deptCaption, false, 57}};
}

ListColumn col(const QString &field, const QString &caption, int width = 57)
{
    // The width defaults to 57.
    return {field, caption, false, width};
}

HrFunction record(const QString &caption, const QString &dataset, const QString &table, const QString &dialog,
                  const QList<ListColumn> &columns)
{
    // Table and base are both the table name, so baseIsSelect() is false and the window queries
    // the table as a record list.
    return {caption, dataset, table, table, dialog, columns};
}

// Wage entries read their process or work type and their employee through joins of their own.
QString wageBase(const QString &table, const QString &kinds)
{
    // Builds a SELECT over the entry table as Z, joined with the kinds table as b, YG as y and BM
    // as c. It renames the kind's F_Name to Gx_Name and the employee's XM and BH to YG_Name and
    // F_Code, which are the fields the wage columns show. The result counts as a SELECT base, so
    // the window appends its where clause.
    return u" select Z.*,F_Name as Gx_Name,Y.XM as YG_Name,Y.BH as F_Code  from "_s + table + u" Z,"_s + kinds
           + u" b,YG y,BM c,   Z left join  b on Z.F_GxID=b.id,   Z left join y on F_empID=y.id,    Y left join c on"
             " y.bmid=c.id   "_s;
}

QList<ListColumn> wageColumns(const QString &kind, const QString &amount)
{
    // Kind captions the Gx_Name column and amount captions F_SL, so the piece and time wages share
    // one column layout.
    return {col(u"YG_Name"_s, u"员工姓名"_s, 60),
            col(u"RQ"_s, u"日期"_s),
            col(u"Gx_Name"_s, kind),
            col(u"F_DJ"_s, u"单价"_s),
            col(u"F_SL"_s, amount),
            col(u"F_JBGZ"_s, u"加班工资"_s),
            col(u"JE"_s, u"合计"_s)};
}

} // namespace

bool HrFunction::baseIsSelect() const
{
    // The base is trimmed and matched without regard to case, so a wage base that starts with a
    // space and a lower-case "select" still counts.
    return base.trimmed().startsWith(u"select"_s, Qt::CaseInsensitive);
}

void HrFunctionTable::add(const HrFunction &function)
{
    QList<HrFunction> &table = functions();
    // On a match the entry is overwritten in place, so its position in captions() stays the same.
    for (HrFunction &known : table) {
        if (known.caption == function.caption) {
            known = function;
            return;
        }
    }
    table << function;
}

const HrFunction *HrFunctionTable::find(const QString &caption)
{
    for (const HrFunction &function : std::as_const(functions())) {
        // add() keeps captions unique, so the first match is the only one.
        if (function.caption == caption)
            return &function;
    }
    return nullptr;
}

QStringList HrFunctionTable::captions()
{
    QStringList names;
    for (const HrFunction &function : std::as_const(functions()))
        names << function.caption;
    return names;
}

void HrFunctionTable::addDialog(const QString &className, const DialogFactory &factory)
{
    // A factory for the same class name replaces the earlier one.
    dialogs().insert(className, factory);
}

TfrmComEdit *HrFunctionTable::makeDialog(const QString &className, ClientDataset *dataset, QWidget *parent)
{
    const auto factory = dialogs().constFind(className);
    // The factory receives the dataset and parent; an unknown class gives null, and no dialog is
    // made.
    return factory == dialogs().cend() ? nullptr : (*factory)(dataset, parent);
}

void HrFunctionTable::addHrFunctions()
{
    // Each kind goes through add(), so running this again replaces entries by caption instead of
    // duplicating them.
    add(record(
        u"员工履历管理"_s, u"RS_Work"_s, u"Rs_Work"_s, u"TfrmYgWorkEdit"_s,
        owner() + QList<ListColumn>{col(u"F_Education"_s, u"教育经历"_s, 200), col(u"F_Work"_s, u"工作经验"_s, 200)}));
    add(record(u"员工合同管理"_s, u"RS_Contract"_s, u"Rs_Contract"_s, u"TfrmYgHtEdit"_s,
               owner()
                   + QList<ListColumn>{col(u"RQ"_s, u"签订日期"_s), col(u"F_HTtype"_s, u"合同类型"_s),
                                       col(u"F_beginDate"_s, u"合同开始日期"_s),
                                       col(u"F_endDate"_s, u"合同结束日期"_s)}));
    add(record(u"员工培训管理"_s, u"RS_PX"_s, u"Rs_PX"_s, u"TfrmYgPxEdit"_s,
               owner(u"F_Code"_s, u"F_Name"_s, u"F_Dept"_s)
                   + QList<ListColumn>{col(u"F_fromDate"_s, u"开始日期"_s), col(u"F_toDate"_s, u"结束日期"_s),
                                       col(u"F_address"_s, u"培训地点"_s), col(u"F_kecheng"_s, u"培训项目"_s),
                                       col(u"F_zhengshu"_s, u"获取证书"_s)}));
    add(record(u"员工考评管理"_s, u"RS_KH"_s, u"Rs_KH"_s, u"TfrmYgKpEdit"_s,
               owner()
                   + QList<ListColumn>{col(u"F_KHtype"_s, u"考评类型"_s), col(u"RQ"_s, u"考评时间"_s),
                                       col(u"F_KHdj"_s, u"考评等级"_s), col(u"F_KHcj"_s, u"考评成绩"_s),
                                       col(u"F_PJemp"_s, u"考核人员"_s)}));
    add(record(u"员工调动管理"_s, u"RS_DD"_s, u"Rs_DD"_s, u"TfrmYgDdEdit"_s,
               owner(u"F_code"_s, u"F_name"_s, u"F_OLDdept"_s, u"原部门"_s)
                   + QList<ListColumn>{col(u"F_NewDept"_s, u"新部门"_s), col(u"F_NewDuty"_s, u"新职务"_s),
                                       col(u"F_DAcode"_s, u"新档案号"_s), col(u"F_PZemp"_s, u"批准人员"_s)}));
    add(record(u"员工奖惩管理"_s, u"RS_JC"_s, u"Rs_JC"_s, u"TfrmYgJcEdit"_s,
               owner()
                   + QList<ListColumn>{col(u"F_Xm"_s, u"奖惩项目"_s), col(u"F_Lx"_s, u"奖惩类型"_s),
                                       col(u"F_PZemp"_s, u"批准人员"_s), col(u"F_CXdate"_s, u"撤销日期"_s)}));
    add(record(u"员工调薪管理"_s, u"RS_TX"_s, u"Rs_TX"_s, u"TfrmYgTxEdit"_s,
               owner()
                   + QList<ListColumn>{col(u"RQ"_s, u"调薪日期"_s), col(u"F_PZemp"_s, u"批准人员"_s),
                                       col(u"F_beginPrice"_s, u"调前薪资"_s), col(u"F_endPrice"_s, u"调后薪资"_s)}));
    add(record(u"员工证件管理"_s, u"RS_ZJ"_s, u"Rs_ZJ"_s, u"TfrmYgZJEdit"_s,
               owner()
                   + QList<ListColumn>{col(u"F_dqdate"_s, u"证件到期日期"_s), col(u"F_dir"_s, u"图片路径"_s),
                                       col(u"F_mem"_s, u"备注"_s, 100)}));
    // The wage entries set their fields directly because their base is a whole SELECT, not the
    // table name.
    add({u"计件工资"_s, u"GZ_JJGZ"_s, u"Gz_JJGZ"_s, wageBase(u"Gz_JJGZ"_s, u"Gz_Gxu"_s), u"TfrmGZ_JJGZEdit"_s,
         wageColumns(u"计件工序"_s, u"数量"_s)});
    add({u"计时工资"_s, u"GZ_JSGZ"_s, u"GZ_JSGZ"_s, wageBase(u"Gz_JSGZ"_s, u"Gz_GongZ"_s), u"TfrmGZ_JSGZEdit"_s,
         wageColumns(u"计时工种"_s, u"工作时间"_s)});
    HrFunction templates =
        record(u"打印模板设置"_s, u"Pub_PrintModal"_s, u"Pub_PrintModal"_s, u"TfrmPub_PrintModalEdit"_s,
               {col(u"ObjectName"_s, u"单据名称"_s), col(u"FileName"_s, u"Excel打印模板"_s, 300),
                col(u"DetailRowBegin"_s, u"明细数据开始行"_s)});
    // Print templates are listed without the department tree.
    templates.withTree = false;
    add(templates);
}
