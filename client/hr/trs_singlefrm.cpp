#include "trs_singlefrm.h"

#include "clientdataset.h"
#include "commontexts.h"
#include "departmentemployeetree.h"
#include "tdata.h"
#include "tfrmcomedit.h"
#include "uiservice.h"

#include <QAction>
#include <QTabBar>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

TRs_SingleFrm::TRs_SingleFrm(QWidget *parent)
    : TfrmComJbzl(parent), m_tree(std::make_unique<DepartmentEmployeeTree>(stDBTree1))
{
    setObjectName(u"Rs_SingleFrm"_s);
    setWindowTitle(u"人事单表模板"_s);
    // until a function is bound the grid shows the contracts
    setDataset(Data().dataset(u"RS_Contract"_s));
    resize(900, 540);
}

TRs_SingleFrm::~TRs_SingleFrm() = default;

void TRs_SingleFrm::BindFunction(const QString &dataset, const QString &caption, const QString &table,
                                 const QString &base)
{
    ClientDataset *rows = Data().dataset(dataset);
    // the dataset the window leaves is given back closed: it is read again when it is bound again
    if (FDataSet && FDataSet != rows)
        FDataSet->close();
    setDataset(rows);
    FTableName = table;
    FBase = base;
    setWindowTitle(caption);
    if (const HrFunction *known = HrFunctionTable::find(caption)) {
        m_function = *known;
        setColumns(known->columns);
        FDialogClass = known->dialogClass;
        PanelLeft->setVisible(known->withTree);
        if (m_shown)
            SetTreeParam();
    }
    m_function.dataset = dataset;
    m_function.table = table;
    m_function.base = base;
}

void TRs_SingleFrm::SwitchFunction(const QString &caption)
{
    const HrFunction *known = HrFunctionTable::find(caption);
    if (!known)
        return;
    BindFunction(known->dataset, known->caption, known->table, known->base);
    // a restricted user starts where a click on the root would take him
    const bool restricted = DepartmentEmployeeTree::restrictedUser();
    if (restricted && (m_function.baseIsSelect() || FDataSet->commandText().isEmpty()))
        FDataSet->setCommandText(treeQuery(DepartmentEmployeeTree::rootFilter()));
    else if (m_function.baseIsSelect())
        FDataSet->setCommandText(FBase + u" where 1 =1 "_s);
    if (m_shown)
        OpenDataSet();
}

void TRs_SingleFrm::ShowModalFunction(const QString &dataset, const QString &caption, const QString &table,
                                      const QString &base, QWidget *parent)
{
    TRs_SingleFrm window(parent);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.BindFunction(dataset, caption, table, base);
    window.exec();
}

QString TRs_SingleFrm::treeQuery(const QString &filter) const
{
    if (m_function.baseIsSelect())
        return FBase + u" where 1 =1 "_s + filter;
    return u" select Z.* from "_s + FTableName + u" Z,YG Y,BM C"_s + u" where Z.F_empID =Y.ID and  Y.BMID = C.ID "_s
           + filter + u" order by F_code"_s;
}

void TRs_SingleFrm::SetTreeParam()
{
    // the tree is ours: departments and employees, read as they are opened
    if (m_treeBuilt || !PanelLeft->isVisibleTo(this))
        return;
    m_treeBuilt = true;
    m_tree->build();
}

void TRs_SingleFrm::FormShow()
{
    // the framework's creation step goes by the caption; here the function decides
    PanelLeft->setVisible(m_function.caption.isEmpty() || m_function.withTree);
    TfrmComJbzl::FormShow();
    Panel1->setVisible(false);
    TabStatus->setVisible(false);
    aDel->setVisible(true);
    m_shown = true;
    if (!m_function.caption.isEmpty())
        OpenDataSet();
}

void TRs_SingleFrm::OpenDataSet()
{
    if (!FDataSet)
        return;
    // a SELECT base the dataset has not taken yet (a function bound without switching)
    if (m_function.baseIsSelect() && !FDataSet->commandText().startsWith(FBase))
        FDataSet->setCommandText(FBase + u" where 1 =1 "_s);
    TfrmComJbzl::OpenDataSet();
}

void TRs_SingleFrm::ApplyTreeFilter(bool)
{
    if (!FDataSet || !PanelLeft->isVisibleTo(this))
        return;
    FDataSet->close();
    FDataSet->setCommandText(treeQuery(m_tree->filterOfCurrent()));
    OpenDataSet();
}

void TRs_SingleFrm::LoadEditForm(const QString &mode)
{
    if (!FDataSet)
        return;
    FEditForm = HrFunctionTable::makeDialog(FDialogClass, FDataSet, this);
    if (!FEditForm) {
        UiService::current().information(CommonTexts::notAvailable());
        return;
    }
    FEditForm->FTableName = FTableName;
    FEditForm->FCaption = windowTitle();
    TfrmComJbzl::LoadEditForm(mode);
}
