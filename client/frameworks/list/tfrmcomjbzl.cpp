/*
 * Implements the list window. setupUi builds the actions, export menu, search panel, grid,
 * department tree and status tabs from helper objects, and wires their signals to the virtual
 * operations. On first show, FormCreate and then FormShow take the grid's dataset, hook its
 * events, optionally run FInitialSQL, open the dataset and show the window's tab. SetButton then
 * enables the actions according to whether the dataset holds rows. 增加 and 打开 run the module's
 * FEditForm modally, and 删除 applies the deletion together with statementsWithDeletion. done runs
 * FormClose once to release the hooks, close both datasets and drop the tab, with m_created and
 * m_closed guarding that order.
 */
#include "tfrmcomjbzl.h"

#include "commontexts.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "frameworktexts.h"
#include "gridprintout.h"
#include "gridsort.h"
#include "listactions.h"
#include "listdepartmenttree.h"
#include "listexportmenu.h"
#include "listsearchpanel.h"
#include "liststatustabs.h"
#include "tdata.h"
#include "tfrmcomedit.h"
#include "tfrmfindpublic.h"
#include "tglobal.h"
#include "tkingfilter.h"
#include "uiservice.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmComJbzl::TfrmComJbzl(QWidget *parent)
    : TFrmLumoBase(parent)
{
    // The window frees itself on close. SelectMode and LoadEditForm-style callers turn this off
    // when they must read the window after exec().
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 520);
    setupUi();
}

TfrmComJbzl::~TfrmComJbzl()
{
    // Releases the hooks so the dataset no longer calls handlers of a destroyed window.
    m_hooks.release();
}

// Created in the order of the window description, which is also the order Tab moves in.
void TfrmComJbzl::setupUi()
{
    // The actions belong to ListActions. The fields below are aliases under the names modules use.
    m_actions = std::make_unique<ListActions>(this);
    aModify = m_actions->modify;
    aNew = m_actions->add;
    aDel = m_actions->remove;
    aSearch = m_actions->search;
    aAll = m_actions->filter;
    aPrint = m_actions->print;
    aTotal = m_actions->total;
    aRefresh = m_actions->refresh;
    aExit = m_actions->exit;
    aSetColumn = m_actions->setColumns;
    aSetSort = m_actions->setSort;
    aSelectExit = m_actions->selectExit;
    aExcel = m_actions->exportData;
    connect(aModify, &QAction::triggered, this, [this] { aModifyExecute(); });
    connect(aNew, &QAction::triggered, this, [this] { aNewExecute(); });
    connect(aDel, &QAction::triggered, this, [this] { aDelExecute(); });
    connect(aSearch, &QAction::triggered, this, [this] { aSearchExecute(); });
    connect(aAll, &QAction::triggered, this, [this] { aAllExecute(); });
    connect(aPrint, &QAction::triggered, this, [this] { aPrintExecute(); });
    connect(aTotal, &QAction::triggered, this, [this] { aTotalExecute(); });
    connect(aRefresh, &QAction::triggered, this, [this] { aRefreshExecute(); });
    connect(aExit, &QAction::triggered, this, [this] { aExitExecute(); });
    connect(aSetColumn, &QAction::triggered, this, [this] { aSetColumnExecute(); });
    connect(aSetSort, &QAction::triggered, this, [this] { aSetSortExecute(); });
    connect(aSelectExit, &QAction::triggered, this, [this] { choose(); });

    m_exports = std::make_unique<ListExportMenu>(this);
    PopOut = m_exports->menu();
    pmnExcel = m_exports->excelEntry();
    pmnExcel2010 = m_exports->excel2010Entry();
    pmnText = m_exports->sqlTextEntry();
    connect(pmnExcel, &QAction::triggered, this, [this] { ExportExcel(); });
    connect(pmnExcel2010, &QAction::triggered, this, [this] { ExportExcel2010(); });
    connect(pmnText, &QAction::triggered, this, [this] { ExportSqlText(); });

    // OpenDataSet is the panel's callback, so whatever the panel triggers reruns the module's
    // query.
    m_search = std::make_unique<ListSearchPanel>(this, [this] { OpenDataSet(); });
    Panel1 = m_search->panel();
    lbl_Search = m_search->label();
    RzBtnNo = m_search->edit();
    btnFind = m_search->button();

    ControlBar1 = m_actions->makeToolBar(PopOut);
    ToolBar1 = m_actions->toolBar();

    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(DBGrid1, &DatasetGrid::titleClicked, this,
            [this](const QString &field) { GridSort::ToggleSort(*DBGrid1, field); });
    connect(DBGrid1, &DatasetGrid::rowDoubleClicked, this, [this] { DBGrid1DblClick(); });
    m_columns = std::make_unique<ListColumns>(DBGrid1);
    m_exports->setGrid(DBGrid1);
    // The grid's context menu refreshes through aRefreshExecute, so a module's override of it also
    // applies there.
    PopupMenu1 = m_actions->makeGridMenu(DBGrid1, [this] { aRefreshExecute(); });

    m_departments = std::make_unique<ListDepartmentTree>(this, [this](bool wholeTree) { ApplyTreeFilter(wholeTree); });
    PanelLeft = m_departments->panel();
    stDBTree1 = m_departments->tree();

    // The filter is stored before reopening, because the module's OpenDataSet reads FStatusFilter
    // when it builds its query.
    m_status = std::make_unique<ListStatusTabs>(this, [this](const QString &filter) {
        FStatusFilter = filter;
        OpenDataSet();
    });
    TabStatus = m_status->tabBar();

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(PanelLeft);
    splitter->addWidget(DBGrid1);
    splitter->setStretchFactor(1, 1);
    // The tree starts 180 wide and the grid 620, which is the 800 of the constructor. Stretch
    // factor 1 gives any extra width to the grid only.
    splitter->setSizes({180, 620});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ControlBar1);
    layout->addWidget(Panel1);
    // Stretch 1 lets the splitter take all the height the toolbar, search bar and tabs leave.
    layout->addWidget(splitter, 1);
    layout->addWidget(TabStatus);
}

int TfrmComJbzl::tagOf(const QAction *action)
{
    return ListActions::tagOf(action);
}

void TfrmComJbzl::setTag(QAction *action, int tag)
{
    ListActions::setTag(action, tag);
}

void TfrmComJbzl::setDataset(ClientDataset *dataset)
{
    m_columns->setDataset(dataset);
    // Before the first show only the grid changes, and FormShow later adopts the grid's dataset.
    // After close nothing is hooked again.
    if (!m_created || m_closed)
        return;
    // The old dataset is unhooked first, so its own handlers return before the new one is hooked.
    m_hooks.release();
    FDataSet = dataset;
    hookDataset();
    setupFooter();
    SetButton();
}

void TfrmComJbzl::setColumns(const QList<ListColumn> &columns)
{
    m_columns->setColumns(columns);
}

void TfrmComJbzl::setDepartmentTree(const QString &sql, const QString &companyName)
{
    m_departments->showCompanyTree(u"pBm"_s, sql, companyName);
}

void TfrmComJbzl::setExportVisible(bool visible)
{
    m_actions->setExportVisible(visible);
}

GridColumns TfrmComJbzl::gridColumns() const
{
    GridColumns columns;
    // With no model the list is empty, and the find and filter dialogs get no columns.
    const DatasetTableModel *model = DBGrid1->datasetModel();
    if (!model)
        return columns;
    const QHeaderView *header = DBGrid1->horizontalHeader();
    // Walks visual positions so the list follows the order the user dragged columns into. For
    // example, if logical column 2 was moved to the front, visual 0 maps to logical 2, which is
    // listed first. Hidden sections are skipped.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            columns.append({model->headerData(logical, Qt::Horizontal).toString(), model->fieldNameAt(logical)});
    }
    return columns;
}

// ---- creation, show, activation, close ----

void TfrmComJbzl::FormCreate()
{
    UiScope wait = UiService::current().hourglass();
    // The tree panel is shown only for the window named frmHp or a caption containing 员工 or 人事.
    // SetTreeParam later loads the tree only when this panel is visible.
    PanelLeft->setVisible(objectName() == u"frmHp"_s || captionHas(u"员工"_s) || captionHas(u"人事"_s));
}

void TfrmComJbzl::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // m_created makes FormCreate and FormShow run once, on the first show, not on each re-show
    // after hiding.
    if (!m_created) {
        m_created = true;
        // after the base form's Enter-as-Tab filter, so that Enter in the search box presses 查找 first
        RzBtnNo->installEventFilter(this);
        FormCreate();
        FormShow();
    }
}

void TfrmComJbzl::FormShow()
{
    applyModulePlacement();
    // Base-data and selection windows hide the status tabs and offer the SQL text export. That
    // export uses FTableName, hence the warning when it is empty.
    if (captionHas(u"资料"_s) || captionHas(u"选择"_s)) {
        TabStatus->setVisible(false);
        if (FTableName.isEmpty())
            UiService::current().warning(FrameworkTexts::noTableToExport());
        pmnText->setVisible(true);
        m_actions->showAsBaseData();
    }
    SetTreeParam();
    // The window works on whatever dataset the grid shows at this moment.
    FDataSet = DBGrid1->dataset();
    // With no dataset, the actions are disabled, an error is shown, and nothing is hooked, opened
    // or tabbed. m_tabCaption stays empty, so activation and close skip the tab.
    if (!FDataSet) {
        SetButton();
        UiService::current().message({u"没有设置数据集！"_s, u"出错提示"_s, QMessageBox::Critical});
        return;
    }
    hookDataset();
    // FInitialSQL replaces the command text before the normal open. A failure is reported, and
    // OpenDataSet still runs below.
    if (!FInitialSQL.isEmpty()) {
        try {
            FDataSet->close();
            FDataSet->setCommandText(FInitialSQL);
            FDataSet->open();
        } catch (...) {
            DatasetFailure::report();
        }
    }
    // The window named Rs_SingleFrm is not opened here.
    if (objectName() != u"Rs_SingleFrm"_s)
        OpenDataSet();
    // A tooltip, when set, becomes the caption.
    if (!toolTip().isEmpty())
        setWindowTitle(toolTip());
    // The caption is remembered for FormActivate and FormClose, which pass it to the window list.
    m_tabCaption = windowTitle();
    if (isChildWindow() && TGlobal::instance())
        Global().FWindows.showTab(1, m_tabCaption);
    SetButton();
}

void TfrmComJbzl::hookDataset()
{
    // With no dataset, nothing is hooked.
    if (!FDataSet)
        return;
    // what the data module does on these events still happens, before the window's own
    m_hooks.hook(*FDataSet, ClientDataset::Event::NewRecord, [this](ClientDataset &ds) { dsOnNewRecord(ds); });
    m_hooks.hook(*FDataSet, ClientDataset::Event::AfterScroll, [this](ClientDataset &ds) { dsAfterScroll(ds); });
    m_hooks.hookDataChange(*FDataSet, [this](ClientDataset &ds, Field *field) { sDataChange(ds, field); });
}

void TfrmComJbzl::changeEvent(QEvent *event)
{
    TFrmLumoBase::changeEvent(event);
    // the window manager moves the tab of a re-captioned window; activation and closing then name the new one
    if (event->type() == QEvent::WindowTitleChange && !m_tabCaption.isEmpty() && !m_closed)
        m_tabCaption = windowTitle();
    // Activation is handled only between the first show and close.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_created && !m_closed)
        FormActivate();
}

void TfrmComJbzl::FormActivate()
{
    // An empty m_tabCaption means FormShow never reached its tab step.
    if (isChildWindow() && TGlobal::instance() && !m_tabCaption.isEmpty())
        Global().FWindows.showTab(1, m_tabCaption);
}

void TfrmComJbzl::resizeEvent(QResizeEvent *event)
{
    TFrmLumoBase::resizeEvent(event);
    // FormResize is the hook modules override. The framework's does nothing.
    FormResize();
}

void TfrmComJbzl::FormResize()
{
    // the toolbar fills the control bar through its layout
}

void TfrmComJbzl::keyPressEvent(QKeyEvent *event)
{
    // FormKeyDown accepts by default. An override that ignores the event stops all further
    // handling, including Escape and the base form's keys.
    FormKeyDown(event);
    if (!event->isAccepted())
        return;
    // Escape is 返回's key; a dialog would otherwise reject on it before the action sees it
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        aExit->trigger();
        return;
    }
    // Other keys go to the base form, which handles Enter as Tab.
    TFrmLumoBase::keyPressEvent(event);
}

void TfrmComJbzl::FormKeyDown(QKeyEvent *event)
{
    event->setAccepted(true);
}

bool TfrmComJbzl::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the search box clicks 查找 and is consumed, so the base filter never moves focus on
    // it.
    if (watched == RzBtnNo && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnFind->click();
            return true;
        }
    }
    return TFrmLumoBase::eventFilter(watched, event);
}

void TfrmComJbzl::done(int result)
{
    // m_closed makes FormClose run once even when done is called again, and stops later title and
    // activation changes from touching the tab.
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    TFrmLumoBase::done(result);
    // Only top-level windows that still delete on close are scheduled here. With the attribute
    // off, the caller keeps the window after exec().
    if (testAttribute(Qt::WA_DeleteOnClose) && !isChildWindow())
        deleteLater();
}

void TfrmComJbzl::FormClose()
{
    // The hooks and the grid's columns are released before the datasets close, so closing fires
    // nothing into this window.
    m_hooks.release();
    m_columns->setDataset(nullptr);
    if (FDataSet)
        FDataSet->close();
    if (cdsTree)
        cdsTree->close();
    // The tab is dropped under the last remembered caption, which changeEvent keeps current after
    // re-captioning.
    if (TGlobal::instance() && !m_tabCaption.isEmpty() && isChildWindow())
        Global().FWindows.showTab(-1, m_tabCaption);
}

// ---- dataset ----

void TfrmComJbzl::SetButton()
{
    // Actions are enabled only when the dataset is open and holds at least one row. ListActions
    // applies this to the individual actions.
    m_actions->enable(FDataSet && FDataSet->isActive() && !FDataSet->isEmpty());
}

void TfrmComJbzl::OpenDataSet()
{
    if (!FDataSet)
        return;
    // The busy cursor ends with the scope. finish() ends it early so the error report shows
    // without it.
    UiScope wait = UiService::current().hourglass();
    try {
        FDataSet->close();
        FDataSet->open();
        // FLastCommandText is updated only after a successful open.
        FLastCommandText = FDataSet->commandText();
    } catch (...) {
        wait.finish();
        DatasetFailure::report();
    }
    // The footer and buttons are updated even after a failure, so they match whatever state the
    // dataset was left in.
    setupFooter();
    SetButton();
}

void TfrmComJbzl::setupFooter()
{
    QStringList sums;
    // Sums are collected only outside 资料 windows, for numeric fields whose name contains JE
    // (case-sensitive). For example, with fields JE, ZJE and SL, JE and ZJE are summed and SL is
    // not.
    if (!captionHas(u"资料"_s) && FDataSet && FDataSet->isActive()) {
        for (Field *field : FDataSet->fields()) {
            if (field->name().contains(u"JE"_s) && field->isNumeric())
                sums << field->name();
        }
    }
    // The 合计 caption appears only when at least one field is summed.
    DBGrid1->setFooterCaption(sums.isEmpty() ? QString() : u"合计"_s);
    DBGrid1->setFooterFields(sums);
}

void TfrmComJbzl::SetBillType(const QString &code)
{
    FBillType = code;
    OpenDataSet();
}

void TfrmComJbzl::dsOnNewRecord(ClientDataset &)
{
}

void TfrmComJbzl::dsAfterScroll(ClientDataset &)
{
}

void TfrmComJbzl::sDataChange(ClientDataset &, Field *)
{
}

// ---- tree ----

void TfrmComJbzl::SetTreeParam()
{
    // The visibility decided in FormCreate, which runs before FormShow, gates loading the tree.
    if (!PanelLeft->isVisibleTo(this))
        return;
    TData *data = TData::instance();
    if (!data)
        return;
    // cdsTree is created once, owned by the window and reused on later calls.
    if (!cdsTree) {
        cdsTree = new ClientDataset(&data->cn(), m_departments->provider(), this);
        cdsTree->setObjectName(u"cdsTree"_s);
    }
    // The tree is filled only when the load succeeded.
    if (m_departments->load(*cdsTree))
        fillTree();
}

void TfrmComJbzl::fillTree()
{
    m_departments->fill(cdsTree);
}

void TfrmComJbzl::ApplyTreeFilter(bool wholeTree)
{
    // The whole tree clears FTreeNodeID, so treeFilterSql returns empty and the module's query is
    // not restricted.
    FTreeNodeID = wholeTree ? QString() : m_departments->currentKey();
    OpenDataSet();
}

QString TfrmComJbzl::treeFilterSql(const QString &field) const
{
    return ListDepartmentTree::filterSql(field, FTreeNodeID);
}

// ---- actions ----

void TfrmComJbzl::LoadEditForm(const QString &mode)
{
    // Each edit form is used for one exec and then deleted, so a module sets FEditForm again
    // before each call. Delete-on-close is turned off so exec's close does not free it first.
    // Without a form, only the buttons are refreshed.
    if (FEditForm) {
        FEditForm->FMode = mode;
        FEditForm->setAttribute(Qt::WA_DeleteOnClose, false);
        FEditForm->exec();
        delete FEditForm.data();
        FEditForm = nullptr;
    }
    SetButton();
}

void TfrmComJbzl::aNewExecute()
{
    // The check also covers direct calls that bypass the action's own disabled state.
    if (!aNew->isEnabled())
        return;
    // the action's hint chooses appending
    LoadEditForm(aNew->statusTip() == u"A"_s ? u"A"_s : u"I"_s);
}

void TfrmComJbzl::aModifyExecute()
{
    if (aModify->isEnabled())
        LoadEditForm(u"M"_s);
}

void TfrmComJbzl::aDelExecute()
{
    // Deletion needs a current row in an open dataset.
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        UiService::current().message({CommonTexts::chooseOneRow(), CommonTexts::deleteTitle(), QMessageBox::Critical});
        return;
    }
    if (!UiService::current().confirmDestructive(u"确定要删除此项资料吗?"_s, CommonTexts::deleteTitle()))
        return;
    try {
        QVector<BatchStep> along;
        for (const QString &sql : statementsWithDeletion())
            along << BatchStep::execute(sql);
        // Without statements, only the deletion is applied, and it counts as done when
        // applyUpdates returns 0. Otherwise applyTogether sends the deletion and the statements in
        // one batch.
        FDataSet->deleteRecord();
        const bool deleted = along.isEmpty() ? FDataSet->applyUpdates(0) == 0 : Data().applyTogether({FDataSet}, along);
        // the server kept the record: show it again rather than a list that no longer matches the data
        if (!deleted)
            FDataSet->cancelUpdates();
    } catch (...) {
        // On an exception the deleted row is restored in the dataset before the error is reported.
        FDataSet->cancelUpdates();
        DatasetFailure::report();
    }
    // Deleting the last row leaves the dataset empty, which disables the row actions.
    SetButton();
}

QStringList TfrmComJbzl::statementsWithDeletion()
{
    // With none, the deletion is applied alone.
    return {};
}

void TfrmComJbzl::aTotalExecute()
{
}

void TfrmComJbzl::aRefreshExecute()
{
    // Does nothing while the dataset is closed.
    if (!FDataSet || !FDataSet->isActive())
        return;
    UiScope wait = UiService::current().hourglass();
    try {
        FDataSet->refresh();
    } catch (...) {
        wait.finish();
        DatasetFailure::report();
    }
    SetButton();
}

void TfrmComJbzl::aSearchExecute()
{
    if (!FDataSet || !FDataSet->isActive())
        return;
    // The last search text and column persist in this window between searches.
    TfrmFindPublic::FindInGrid(gridColumns(), *FDataSet, m_lastFindText, m_lastFindColumn, this);
}

void TfrmComJbzl::aAllExecute()
{
    // The filter may hide every row, so the buttons are recomputed afterwards.
    TKingFilter::FilterGrid(gridColumns(), FDataSet, this);
    SetButton();
}

void TfrmComJbzl::aSetColumnExecute()
{
}

void TfrmComJbzl::aSetSortExecute()
{
}

void TfrmComJbzl::aExitExecute()
{
    // In selection mode, 返回 closes with no choice, and FSelected tells the caller so.
    if (FSelectMode) {
        FSelected = false;
        reject();
        return;
    }
    // An MDI child closes its frame so the subwindow goes with it.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TfrmComJbzl::SelectMode(bool on)
{
    // the caller reads the choice after exec(), often of a window on its stack: closing must not free it
    if (on)
        setAttribute(Qt::WA_DeleteOnClose, false);
    FSelectMode = on;
    m_actions->setSelectMode(on);
}

void TfrmComJbzl::DBGrid1DblClick()
{
    // In selection mode a double click chooses. Otherwise it opens the record only while 打开 is
    // enabled.
    if (FSelectMode)
        choose();
    else if (aModify->isEnabled())
        aModifyExecute();
}

void TfrmComJbzl::choose()
{
    // Without a row nothing is chosen and the window stays open.
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return;
    // The choice is recorded before accept, so the caller reads it after exec() returns.
    FSelected = true;
    GetSearchModalValue();
    accept();
}

void TfrmComJbzl::GetSearchModalValue()
{
    if (!FDataSet)
        return;
    // ID is read when present. The name comes from MC, or from XM only when MC is missing.
    if (Field *id = FDataSet->findField(u"ID"_s))
        FSelectedID = id->asString();
    for (const QString &name : {u"MC"_s, u"XM"_s}) {
        if (Field *field = FDataSet->findField(name)) {
            FSelectedName = field->asString();
            break;
        }
    }
}

// ---- printing ----

int TfrmComJbzl::printGrid(QPrinter &printer)
{
    // Returns the number of pages printed.
    return GridPrintout(*DBGrid1, windowTitle()).print(printer);
}

void TfrmComJbzl::aPrintExecute()
{
    // 打印 goes through the preview.
    aPreviewExecute();
}

void TfrmComJbzl::aPreviewExecute()
{
    GridPrintout(*DBGrid1, windowTitle()).preview(this);
}

void TfrmComJbzl::aPrinterSetupExecute()
{
}

// ---- exports ----

void TfrmComJbzl::ExportExcel()
{
    m_exports->exportGrid(FDataSet, windowTitle());
}

void TfrmComJbzl::ExportExcel2010()
{
    m_exports->exportWorkbook(FDataSet);
}

void TfrmComJbzl::ExportSqlText()
{
    // The SQL text export names FTableName as its table.
    m_exports->exportSqlText(FDataSet, FTableName, windowTitle());
}
