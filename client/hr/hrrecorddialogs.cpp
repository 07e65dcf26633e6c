/*
 * Describes most HR record edit dialogs as data. Each class name maps to a Layout giving the
 * object name, the editors and optional settings. An editor has a caption, a field and a kind,
 * plus for some kinds a code list, a file filter or fixed choices. Some layouts add a defaults
 * function that fills fields of the dataset. registerAll() gives HrFunctionTable one factory per
 * layout, each building a TfrmYgRecordEdit over its layout, plus a separate factory for
 * TfrmYgDdEdit, which has a class of its own. classNames() lists the same names.
 */
#include "hrrecorddialogs.h"

#include "clientdataset.h"
#include "hrfunctiontable.h"
#include "tfrmygddedit.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

using K = TfrmYgRecordEdit::Kind;
using Layout = TfrmYgRecordEdit::Layout;

// The spaces are part of the caption, which several layouts share.
const QString Remarks = u"备    注"_s;
const QString Approver = u"批准人员"_s;

QHash<QString, Layout> layouts()
{
    // The hash is rebuilt on every call, so layoutOf(), classNames() and registerAll() each build
    // their own copy.
    QHash<QString, Layout> all;
    all.insert(u"TfrmYgWorkEdit"_s,
               {.objectName = u"frmYgWorkEdit"_s,
                .editors = {{u"教育经历"_s, u"F_Education"_s, K::Memo}, {u"工作经验"_s, u"F_Work"_s, K::Memo}}});
    // An editor given only caption and field takes the editor type's default kind. For Codes
    // editors the fourth member names the code list, and EMPLOYEE is used by the approver and
    // reviewer editors.
    all.insert(u"TfrmYgHtEdit"_s, {.objectName = u"frmYgHtEdit"_s,
                                   .editors = {{u"签订日期"_s, u"RQ"_s, K::Date},
                                               {u"合同类型"_s, u"F_HTtype"_s, K::Codes, u"HTLX"_s},
                                               {u"合同编号"_s, u"F_HTcode"_s},
                                               {u"合同名称"_s, u"F_HTname"_s},
                                               {u"合同开始日期"_s, u"F_beginDate"_s, K::Date},
                                               {u"合同结束日期"_s, u"F_endDate"_s, K::Date},
                                               {u"合同状态"_s, u"F_HTstatus"_s, K::Codes, u"HTZT"_s},
                                               {Approver, u"F_PZemp"_s, K::Codes, u"EMPLOYEE"_s},
                                               {u"文件目录位置"_s, u"F_FilePath"_s},
                                               {u"当前合同失效"_s, u"F_useFlag"_s, K::Check},
                                               {u"合同主要内容"_s, u"F_Memo1"_s, K::Memo},
                                               {Remarks, u"F_Memo2"_s, K::Memo}},
                                   .defaults = [](ClientDataset &ds) {
                                       // Fills fields from the dataset it is given: the start date
                                       // takes the RQ value, and the lapsed flag is set false.
                                       ds.setValue(u"F_beginDate"_s, ds.value(u"RQ"_s));
                                       ds.setValue(u"F_useFlag"_s, false);
                                   }});
    // Training names its owner fields with capitals, matching the 员工培训管理 function's columns; the
    // other layouts take the Layout's own owner fields.
    all.insert(u"TfrmYgPxEdit"_s, {.objectName = u"frmYgPxEdit"_s,
                                   .codeField = u"F_Code"_s,
                                   .nameField = u"F_Name"_s,
                                   .deptField = u"F_Dept"_s,
                                   .editors = {{u"时间 从"_s, u"F_fromDate"_s, K::Date},
                                               {u"到"_s, u"F_toDate"_s, K::Date},
                                               {u"培训机构"_s, u"F_pxname"_s},
                                               {u"培训地点"_s, u"F_address"_s},
                                               {u"培训项目"_s, u"F_kecheng"_s, K::Codes, u"PXXM"_s},
                                               {u"获得证书"_s, u"F_zhengshu"_s, K::Codes, u"HDZS"_s},
                                               {u"详细描叙"_s, u"F_mem"_s, K::Memo}},
                                   .defaults = [](ClientDataset &ds) {
                                       // Both ends of the training period take the RQ value.
                                       ds.setValue(u"F_fromDate"_s, ds.value(u"RQ"_s));
                                       ds.setValue(u"F_toDate"_s, ds.value(u"RQ"_s));
                                   }});
    all.insert(u"TfrmYgKpEdit"_s, {.objectName = u"frmYgKpEdit"_s,
                                   .editors = {{u"考评日期"_s, u"RQ"_s, K::Date},
                                               {u"考评类型"_s, u"F_KHtype"_s, K::Codes, u"KPLX"_s},
                                               {u"考评人员"_s, u"F_PJemp"_s, K::Codes, u"EMPLOYEE"_s},
                                               {u"考试成绩"_s, u"F_KHcj"_s, K::Number},
                                               {u"考评等级"_s, u"F_KHdj"_s, K::Codes, u"KPDJ"_s},
                                               {u"考核评价"_s, u"F_Memo1"_s, K::Memo},
                                               {Remarks, u"F_Memo2"_s, K::Memo}}});
    all.insert(u"TfrmYgJcEdit"_s, {.objectName = u"frmYgJcEdit"_s,
                                   .editors = {{u"奖惩日期"_s, u"RQ"_s, K::Date},
                                               {u"奖惩项目"_s, u"F_Xm"_s, K::Codes, u"JCXM"_s},
                                               {u"奖惩类型"_s, u"F_Lx"_s, K::Codes, u"JCLX"_s},
                                               {Approver, u"F_PZemp"_s, K::Codes, u"EMPLOYEE"_s},
                                               {u"撤销日期"_s, u"F_CXdate"_s, K::Date},
                                               {u"奖惩原因"_s, u"F_Memo1"_s, K::Memo},
                                               {u"奖惩内容"_s, u"F_Memo2"_s, K::Memo},
                                               {u"撤销理由"_s, u"F_Memo3"_s, K::Memo}}});
    // the employee's pay (YG.JBGZ) is not touched: the record documents the change
    all.insert(u"TfrmYgTxEdit"_s, {.objectName = u"frmYgTxEdit"_s,
                                   .editors = {{u"调薪日期"_s, u"RQ"_s, K::Date},
                                               {Approver, u"F_PZemp"_s, K::Codes, u"EMPLOYEE"_s},
                                               {u"调前薪资"_s, u"F_beginPrice"_s, K::Number},
                                               {u"调后薪资"_s, u"F_endPrice"_s, K::Number},
                                               {u"调薪理由"_s, u"F_reason"_s, K::Memo},
                                               {Remarks, u"F_memo1"_s, K::Memo}}});
    // For File editors, the fourth member is the dialog filter, written as caption|pattern pairs.
    all.insert(u"TfrmYgZJEdit"_s, {.objectName = u"frmYgZJEdit"_s,
                                   .editors = {{u"证件说明"_s, u"F_shuoming"_s},
                                               {u"证书到期日期"_s, u"F_dqdate"_s, K::Date},
                                               {u"图书路径"_s, u"F_dir"_s, K::File, u"所有文件|*.*"_s},
                                               {Remarks, u"F_mem"_s, K::Memo}}});
    // Print templates have no employee row, pick the document name from four fixed choices and
    // keep their files in the program folder.
    all.insert(u"TfrmPub_PrintModalEdit"_s,
               {.objectName = u"frmPub_PrintModalEdit"_s,
                .employeeRow = false,
                .editors = {{u"单据名称"_s,
                             u"ObjectName"_s,
                             K::Fixed,
                             {},
                             {u"采购入库单"_s, u"采购退货单"_s, u"销售出库单"_s, u"销售退货单"_s}},
                            {u"明细数据开始行"_s, u"DetailRowBegin"_s, K::Number},
                            {u"Excel模板"_s, u"FileName"_s, K::File,
                             u"所有文件(*.*)|*.*|Excel 2000 模板(*.xls)|*.xls|Excel 2007 模板(*.xlsx)|*.xlsx"_s}},
                .filesInProgramFolder = true});
    return all;
}

} // namespace

TfrmYgRecordEdit::Layout HrRecordDialogs::layoutOf(const QString &className)
{
    // An unknown class name gives a default-constructed Layout.
    return layouts().value(className);
}

QStringList HrRecordDialogs::classNames()
{
    // The hash keys come in arbitrary order, so the list is sorted after TfrmYgDdEdit is added.
    QStringList names = layouts().keys();
    names << u"TfrmYgDdEdit"_s;
    names.sort();
    return names;
}

void HrRecordDialogs::registerAll()
{
    const QHash<QString, Layout> all = layouts();
    for (auto it = all.cbegin(); it != all.cend(); ++it) {
        // Each factory captures its own copy of the layout, so it outlives the local hash.
        const Layout layout = it.value();
        HrFunctionTable::addDialog(it.key(), [layout](ClientDataset *dataset, QWidget *parent) {
            return new TfrmYgRecordEdit(layout, dataset, parent);
        });
    }
    // TfrmYgDdEdit has no Layout and is registered with its own constructor; its key differs, so
    // the order of registration does not matter.
    HrFunctionTable::addDialog(
        u"TfrmYgDdEdit"_s, [](ClientDataset *dataset, QWidget *parent) { return new TfrmYgDdEdit(dataset, parent); });
}
