/*
 * Lists YG employees joined to the department source that the user's rights allow. listQuery
 * builds the SQL and OpenDataSet supplies its filter. That filter comes from the department tree
 * while ApplyTreeFilter is running, and from the search box otherwise. Picker mode switches to a
 * dataset of the window's own that copies the shared Yg's connection, provider, field setup and
 * reconcile handler. PickEmployee runs that mode modally and returns FChosen, which
 * GetSearchModalValue filled. Records open in TfrmEmployeeEdit, and deleting an employee also
 * deletes the employee's YG_Pict rows.
 */
#include "tfrmeemployee.h"

#include "clientdataset.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmemployeeedit.h"
#include "tglobal.h"

#include <QAction>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

const TSystemFunctionRight *rights()
{
    TGlobal *session = TGlobal::instance();
    // Without a session there are no rights, and the callers fall back to defaults.
    return session ? &session->FRights : nullptr;
}

QString departmentSource()
{
    // Without a session the default department source is used.
    return rights() ? rights()->FDeptSource : TSystemFunctionRight::InitialDeptSource;
}

// The user sees some departments only: a script of the whole table would carry every other employee too.
bool restrictedUser()
{
    TGlobal *session = TGlobal::instance();
    // Administrators, and users without data rights, see every department.
    return session && session->FRights.FDataRights && !session->isAdministrator();
}

} // namespace

TfrmEemployee::TfrmEemployee(QWidget *parent) : TfrmComJbzl(parent)
{
    setObjectName(u"frmEemployee"_s);
    setWindowTitle(u"员工资料"_s);
    FTableName = u"YG"_s;
    setDataset(Data().dataset(u"Yg"_s));
    // an empty caption takes the field's label
    setColumns({{u"BH"_s, u"编号"_s},
                {u"XM"_s},
                {u"ZJM"_s, u"助记码"_s},
                {u"XB"_s},
                {u"ZW"_s},
                {u"aBMMC"_s},
                {u"CSRQ"_s},
                {u"MZ"_s, u"民族"_s},
                {u"JG"_s, {}, true},
                {u"XL"_s},
                {u"ZZMM"_s, u"政治面貌"_s},
                {u"SFZCODE"_s, u"身份证号"_s},
                {u"MOVEPHONE"_s, u"手机"_s},
                {u"GJJ"_s, u"手机短号"_s},
                {u"LXDH"_s, u"联系电话"_s},
                {u"S2"_s, u"电子邮箱"_s},
                {u"ZZ"_s},
                {u"BYRQ"_s, u"毕业日期"_s},
                {u"XUEXIAO"_s, u"毕业学校"_s},
                {u"ZUANYE"_s, u"专业"_s},
                {u"JSZC"_s, u"技术职称"_s},
                {u"QDRQ"_s, u"合同签订日期"_s},
                {u"HTDQSJ"_s, u"合同到期日期"_s},
                {u"YBH"_s, u"医保号"_s},
                {u"SBH"_s, u"社保号"_s},
                {u"LZ"_s, u"已离职"_s}});
}

TfrmEemployee::~TfrmEemployee() = default;

bool TfrmEemployee::PickEmployee(Choice &chosen, QWidget *parent)
{
    TfrmEemployee picker(parent);
    picker.setPickerMode();
    if (picker.exec() != QDialog::Accepted || !picker.FSelected)
        return false;
    chosen = picker.FChosen;
    return true;
}

void TfrmEemployee::setPickerMode()
{
    // A second call does nothing, so a window creates at most one dataset of its own.
    if (m_ownRows)
        return;
    // the shared Yg stays with 员工资料: closing the picker closes only these rows
    ClientDataset *shared = Data().dataset(u"Yg"_s);
    m_ownRows = new ClientDataset(shared->connection(), shared->providerName(), this);
    m_ownRows->setObjectName(u"YgPicker"_s);
    m_ownRows->setFieldSetup(shared->fieldSetup());
    m_ownRows->setReconcileHandler(shared->reconcileHandler());
    setDataset(m_ownRows);
    setWindowTitle(u"请选择员工"_s);
    SelectMode(true);
    setExportVisible(false);
}

QString TfrmEemployee::listQuery(const QString &departments, const QString &where)
{
    // The departments source must carry the alias C, because both the join and the tree's query
    // refer to C.ID and C.ParentCode. The where fragment is appended after "where 1=1".
    return u" select Y.*, C.MC as aBMMC, 'yglb' as aYGLBMC, "_s + u"iif(YWYBZ,'是','否') as aYWYBZ"_s + u","_s
           + u" '月薪' as aJSFF, "_s + u"iif(LZ,'是','否') as aLZ"_s + u" from YG Y inner join "_s + departments
           + u" on Y.BMID = C.ID where 1=1 "_s + where + u" "_s + u" order by BH "_s;
}

QString TfrmEemployee::searchFilter(const QString &text)
{
    // not bracketed: the department restriction is in the join
    const QString prefix = SqlText::quoted(text + u'%');
    // The number and the name are matched with the text as typed, and the mnemonic with the text
    // upper-cased. For example, "zh" matches BH and XM against zh% and ZJM against ZH%.
    return u" and bh like "_s + prefix + u" or XM like "_s + prefix + u" or y.zjm like "_s
           + SqlText::quoted(text.toUpper() + u'%');
}

void TfrmEemployee::SetTreeParam()
{
    const QString companyName = rights() ? rights()->FCompanyName : QString();
    setDepartmentTree(u" SELECT A.MC  AS ParentName, C.*  FROM  "_s + departmentSource()
                          + u" LEFT JOIN  BM  A ON C.ParentCode=A.ID"_s,
                      companyName);
    TfrmComJbzl::SetTreeParam();
}

void TfrmEemployee::FormShow()
{
    TfrmComJbzl::FormShow();
    if (restrictedUser())
        pmnText->setVisible(false);
}

void TfrmEemployee::OpenDataSet()
{
    if (!FDataSet)
        return;
    // a tree click and a search ignore each other
    const QString where = m_byTree ? treeFilterSql(u"C.ID"_s) : searchFilter(RzBtnNo->text());
    // The dataset is closed before its command text changes, so the next open runs the new query.
    if (FDataSet->isActive())
        FDataSet->close();
    FDataSet->setCommandText(listQuery(departmentSource(), where));
    TfrmComJbzl::OpenDataSet();
}

void TfrmEemployee::ApplyTreeFilter(bool wholeTree)
{
    // m_byTree is true only for the length of the base call. An OpenDataSet reached from inside
    // that call filters by the tree; any other load filters by the search box.
    m_byTree = true;
    TfrmComJbzl::ApplyTreeFilter(wholeTree);
    m_byTree = false;
}

void TfrmEemployee::LoadEditForm(const QString &mode)
{
    // A new edit form is built for each open and bound to the current FDataSet, which is the
    // window's own rows in picker mode.
    FEditForm = new TfrmEmployeeEdit(FDataSet, this);
    TfrmComJbzl::LoadEditForm(mode);
}

void TfrmEemployee::GetSearchModalValue()
{
    TfrmComJbzl::GetSearchModalValue();
    // The values are listed in Choice's member order: id, number, name, departmentId,
    // departmentName.
    FChosen = {FDataSet->fieldByName(u"ID"_s).asString(), FDataSet->fieldByName(u"BH"_s).asString(),
               FDataSet->fieldByName(u"XM"_s).asString(), FDataSet->fieldByName(u"BMID"_s).asString(),
               FDataSet->fieldByName(u"aBMMC"_s).asString()};
}

void TfrmEemployee::DBGrid1DblClick()
{
    // a double click chooses only while 编辑 is allowed, as it opens the record otherwise
    if (FSelectMode && !aModify->isEnabled())
        return;
    TfrmComJbzl::DBGrid1DblClick();
}

QStringList TfrmEemployee::statementsWithDeletion()
{
    const QVariant id = FDataSet->value(u"ID"_s);
    // A row with a null ID adds no statements; otherwise its photo rows are deleted along with it.
    if (id.isNull())
        return {};
    return {u"delete from YG_Pict where  ygid="_s + SqlText::literal(id)};
}
