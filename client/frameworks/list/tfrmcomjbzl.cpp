#include "tfrmcomjbzl.h"

#include "datasetfailure.h"
#include "datasetgrid.h"
#include "datasetrowsource.h"
#include "gridexport.h"
#include "gridprintout.h"
#include "gridsort.h"
#include "gridtextexport.h"
#include "sqltext.h"
#include "sqltextexport.h"
#include "tablescript.h"
#include "tdata.h"
#include "tfrmcomedit.h"
#include "tfrmfindpublic.h"
#include "tglobal.h"
#include "tkingfilter.h"
#include "uiservice.h"

#include <QAction>
#include <algorithm>
#include <functional>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
const QString NoDataText = u"没有数据,不能导出！"_s;
const QString NoTableText = u"没有指定数据表的名称,数据不能导出为文本文件！"_s;
constexpr int KeyRole = Qt::UserRole;
}

TfrmComJbzl::TfrmComJbzl(QWidget *parent)
    : TFrmLumoBase(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    resize(800, 520);

    aModify = makeAction(u"aModify"_s, u"打开(&M)"_s, u"打开"_s, QKeySequence(u"Ctrl+E"_s), true);
    aNew = makeAction(u"aNew"_s, u"增加(&A)"_s, u"增加"_s, QKeySequence(u"Ctrl+A"_s), true);
    aDel = makeAction(u"aDel"_s, u"删除(&D)"_s, u"删除"_s, QKeySequence(u"Ctrl+D"_s), false);
    aSearch = makeAction(u"aSearch"_s, u"查找"_s, u"查找"_s, QKeySequence(u"Ctrl+F"_s), true);
    aAll = makeAction(u"aAll"_s, u"过滤"_s, u"过滤"_s, QKeySequence(), true);
    aPrint = makeAction(u"aPrint"_s, u"打印(&P)"_s, u"打印"_s, QKeySequence(u"Ctrl+P"_s), true);
    aTotal = makeAction(u"aTotal"_s, u"统计(&T)"_s, u"统计"_s, QKeySequence(u"F6"_s), false);
    aRefresh = makeAction(u"aRefresh"_s, u"刷新(&R)"_s, u"刷新"_s, QKeySequence(u"F5"_s), false);
    aExit = makeAction(u"aExit"_s, u"返回"_s, u"退出"_s, QKeySequence(Qt::Key_Escape), true);
    aSetColumn = makeAction(u"aSetColumn"_s, u"栏目布局(&O)"_s, u"栏目布局"_s, QKeySequence(u"Ctrl+O"_s), false);
    aSetSort = makeAction(u"aSetSort"_s, u"数据排序(&S)"_s, u"数据排序"_s, QKeySequence(u"Ctrl+S"_s), false);
    aSelectExit = makeAction(u"aSelectExit"_s, u"选中"_s, u"选中"_s, QKeySequence(), false);
    aExcel = makeAction(u"aExcel"_s, u"导出"_s, u"导出"_s, QKeySequence(), true);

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

    PopOut = new QMenu(this);
    PopOut->setObjectName(u"PopOut"_s);
    pmnExcel = PopOut->addAction(u"导出为Excel"_s, this, [this] { ExportExcel(); });
    pmnExcel->setObjectName(u"pmnExcel"_s);
    pmnExcel2010 = PopOut->addAction(u"导出为Excel2010"_s, this, [this] { ExportExcel2010(); });
    pmnExcel2010->setObjectName(u"pmnExcel2010"_s);
    pmnText = PopOut->addAction(u"导出为SQL文本"_s, this, [this] { ExportSqlText(); });
    pmnText->setObjectName(u"pmnText"_s);
    pmnText->setVisible(false);
    aExcel->setMenu(PopOut);

    // search bar
    Panel1 = new QWidget(this);
    Panel1->setObjectName(u"Panel1"_s);
    auto *searchLayout = new QHBoxLayout(Panel1);
    searchLayout->setContentsMargins(6, 4, 6, 4);
    lbl_Search = new QLabel(u"请输入编号\\名称\\助记码查找："_s, Panel1);
    lbl_Search->setObjectName(u"lbl_Search"_s);
    RzBtnNo = new QLineEdit(Panel1);
    RzBtnNo->setObjectName(u"RzBtnNo"_s);
    RzBtnNo->setMinimumWidth(200);
    btnFind = new QPushButton(u"查找(&Q)"_s, Panel1);
    btnFind->setObjectName(u"btnFind"_s);
    btnFind->setAutoDefault(false);
    searchLayout->addWidget(lbl_Search);
    searchLayout->addWidget(RzBtnNo);
    searchLayout->addWidget(btnFind);
    searchLayout->addStretch(1);
    connect(btnFind, &QPushButton::clicked, this, [this] { OpenDataSet(); });

    // toolbar
    ControlBar1 = new QWidget(this);
    ControlBar1->setObjectName(u"ControlBar1"_s);
    auto *barLayout = new QHBoxLayout(ControlBar1);
    barLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QToolBar(ControlBar1);
    ToolBar1->setObjectName(u"ToolBar1"_s);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->setIconSize(QSize(20, 20));
    barLayout->addWidget(ToolBar1);
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    aModify->setIcon(icon(QStyle::SP_FileDialogDetailedView));
    aNew->setIcon(icon(QStyle::SP_FileIcon));
    aDel->setIcon(icon(QStyle::SP_TrashIcon));
    aSearch->setIcon(icon(QStyle::SP_FileDialogContentsView));
    aAll->setIcon(icon(QStyle::SP_FileDialogListView));
    aPrint->setIcon(icon(QStyle::SP_DriveFDIcon));
    aTotal->setIcon(icon(QStyle::SP_FileDialogInfoView));
    aExcel->setIcon(icon(QStyle::SP_DialogSaveButton));
    aSelectExit->setIcon(icon(QStyle::SP_DialogApplyButton));
    aExit->setIcon(icon(QStyle::SP_DialogCloseButton));
    addTool(aModify, u"btnModify"_s);
    addTool(aNew, u"btnNew"_s);
    addTool(aDel, u"btnDel"_s);
    ToolBar1->addSeparator();
    addTool(aSearch, u"btnSearch"_s);
    addTool(aAll, u"btnAll"_s);
    ToolBar1->addSeparator();
    addTool(aPrint, u"btnPrint"_s);
    addTool(aTotal, u"btnTotal"_s);
    addTool(aExcel, u"btnExcel"_s);
    if (auto *excel = qobject_cast<QToolButton *>(ToolBar1->widgetForAction(aExcel)))
        excel->setPopupMode(QToolButton::InstantPopup);
    ToolBar1->addSeparator();
    addTool(aSelectExit, u"btnSelectExit"_s);
    addTool(aExit, u"btnExit"_s);
    for (QAction *hidden : {aRefresh, aSetColumn, aSetSort})
        addAction(hidden);

    // grid and tree
    DBGrid1 = new DatasetGrid(this);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->horizontalHeader()->setSectionsMovable(true);
    DBGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(DBGrid1, &DatasetGrid::titleClicked, this,
            [this](const QString &field) { GridSort::ToggleSort(*DBGrid1, field); });
    connect(DBGrid1, &DatasetGrid::rowDoubleClicked, this, [this] {
        if (FSelectMode)
            choose();
        else if (aModify->isEnabled())
            aModifyExecute();
    });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto popup = [this](const QString &name, const QString &text, const std::function<void()> &run) {
        QAction *a = PopupMenu1->addAction(text, this, run);
        a->setObjectName(name);
        return a;
    };
    popup(u"pmnNew"_s, u"增加"_s, [this] { aNew->trigger(); });
    popup(u"pmnModify"_s, u"打开"_s, [this] { aModify->trigger(); });
    popup(u"pmnDel"_s, u"删除"_s, [this] { aDel->trigger(); });
    popup(u"pmnTotal"_s, u"统计"_s, [this] { aTotal->trigger(); })->setVisible(false);
    popup(u"pmnRefresh"_s, u"刷新"_s, [this] { aRefreshExecute(); });
    popup(u"pmnSetColumn"_s, u"栏目布局"_s, [this] { aSetColumn->trigger(); })->setVisible(false);
    popup(u"pmnSetSort"_s, u"数据排序"_s, [this] { aSetSort->trigger(); })->setVisible(false);
    popup(u"pmnSearch"_s, u"查找"_s, [this] { aSearch->trigger(); });
    popup(u"pmnAll"_s, u"过滤"_s, [this] { aAll->trigger(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(at)); });

    PanelLeft = new QWidget(this);
    PanelLeft->setObjectName(u"PanelLeft"_s);
    auto *treeLayout = new QVBoxLayout(PanelLeft);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    stDBTree1 = new QTreeWidget(PanelLeft);
    stDBTree1->setObjectName(u"stDBTree1"_s);
    stDBTree1->setHeaderHidden(true);
    treeLayout->addWidget(stDBTree1);
    PanelLeft->setVisible(false);
    connect(stDBTree1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeClicked(item); });
    const auto nodeIcon = [this](QTreeWidgetItem *item, bool expanded) {
        if (item->childCount() > 0)
            item->setIcon(0, style()->standardIcon(expanded ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon));
    };
    connect(stDBTree1, &QTreeWidget::itemExpanded, this, [nodeIcon](QTreeWidgetItem *i) { nodeIcon(i, true); });
    connect(stDBTree1, &QTreeWidget::itemCollapsed, this, [nodeIcon](QTreeWidgetItem *i) { nodeIcon(i, false); });

    TabStatus = new QTabBar(this);
    TabStatus->setObjectName(u"TabStatus"_s);
    TabStatus->setShape(QTabBar::TriangularSouth);
    TabStatus->setExpanding(false);
    TabStatus->addTab(u"全部"_s);
    TabStatus->addTab(u"草稿"_s);
    TabStatus->addTab(u"审核"_s);
    connect(TabStatus, &QTabBar::currentChanged, this, [this](int index) { statusTabChanged(index); });

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(PanelLeft);
    splitter->addWidget(DBGrid1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({180, 620});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ControlBar1);
    layout->addWidget(Panel1);
    layout->addWidget(splitter, 1);
    layout->addWidget(TabStatus);
}

TfrmComJbzl::~TfrmComJbzl()
{
    restoreHandlers();
}

int TfrmComJbzl::tagOf(const QAction *action)
{
    return action ? action->property("tag").toInt() : 0;
}

void TfrmComJbzl::setTag(QAction *action, int tag)
{
    action->setProperty("tag", tag);
}

QAction *TfrmComJbzl::makeAction(const QString &name, const QString &text, const QString &buttonText,
                                 const QKeySequence &shortcut, bool visible)
{
    auto *action = new QAction(text, this);
    action->setObjectName(name);
    action->setIconText(buttonText);
    action->setShortcut(shortcut);
    // the window's own keys, wherever the focus is inside it, but not those of other windows
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->setVisible(visible);
    addAction(action);
    return action;
}

void TfrmComJbzl::addTool(QAction *action, const QString &buttonName)
{
    ToolBar1->addAction(action);
    if (QWidget *button = ToolBar1->widgetForAction(action))
        button->setObjectName(buttonName);
}

void TfrmComJbzl::setDataset(ClientDataset *dataset)
{
    DBGrid1->setDataset(dataset);
}

GridColumns TfrmComJbzl::gridColumns() const
{
    GridColumns columns;
    const DatasetTableModel *model = DBGrid1->datasetModel();
    if (!model)
        return columns;
    const QHeaderView *header = DBGrid1->horizontalHeader();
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
    PanelLeft->setVisible(objectName() == u"frmHp"_s || captionHas(u"员工"_s) || captionHas(u"人事"_s));
}

void TfrmComJbzl::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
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
    if (isChildWindow() && TGlobal::instance())
        Global().FWindows.applyChildPlacement(this);
    if (captionHas(u"资料"_s) || captionHas(u"选择"_s)) {
        TabStatus->setVisible(false);
        if (FTableName.isEmpty())
            UiService::current().warning(NoTableText);
        pmnText->setVisible(true);
        aDel->setVisible(true);
        aModify->setIconText(u"编辑"_s);
    }
    SetTreeParam();
    FDataSet = DBGrid1->dataset();
    if (!FDataSet) {
        SetButton();
        UiService::current().message({u"没有设置数据集！"_s, u"出错提示"_s, QMessageBox::Critical});
        return;
    }
    m_hookedDataset = FDataSet;
    m_hooked = true;
    // what the data module does on these events still happens, before the window's own
    m_prevNewRecord = FDataSet->setHandler(ClientDataset::Event::NewRecord, [this](ClientDataset &ds) {
        if (m_prevNewRecord)
            m_prevNewRecord(ds);
        dsOnNewRecord(ds);
    });
    m_prevAfterScroll = FDataSet->setHandler(ClientDataset::Event::AfterScroll, [this](ClientDataset &ds) {
        if (m_prevAfterScroll)
            m_prevAfterScroll(ds);
        dsAfterScroll(ds);
    });
    m_prevDataChange = FDataSet->setDataChangeHandler([this](ClientDataset &ds, Field *field) {
        if (m_prevDataChange)
            m_prevDataChange(ds, field);
        sDataChange(ds, field);
    });
    if (!FInitialSQL.isEmpty()) {
        try {
            FDataSet->close();
            FDataSet->setCommandText(FInitialSQL);
            FDataSet->open();
        } catch (...) {
            DatasetFailure::report();
        }
    }
    if (objectName() != u"Rs_SingleFrm"_s)
        OpenDataSet();
    if (!toolTip().isEmpty())
        setWindowTitle(toolTip());
    m_tabCaption = windowTitle();
    if (isChildWindow() && TGlobal::instance())
        Global().FWindows.showTab(1, m_tabCaption);
    SetButton();
}

void TfrmComJbzl::changeEvent(QEvent *event)
{
    TFrmLumoBase::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_created && !m_closed)
        FormActivate();
}

void TfrmComJbzl::FormActivate()
{
    if (isChildWindow() && TGlobal::instance() && !m_tabCaption.isEmpty())
        Global().FWindows.showTab(1, m_tabCaption);
}

void TfrmComJbzl::resizeEvent(QResizeEvent *event)
{
    TFrmLumoBase::resizeEvent(event);
    FormResize();
}

void TfrmComJbzl::FormResize()
{
    // the toolbar fills the control bar through its layout
}

void TfrmComJbzl::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event);
    if (!event->isAccepted())
        return;
    // Escape is 返回's key; a dialog would otherwise reject on it before the action sees it
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        aExit->trigger();
        return;
    }
    TFrmLumoBase::keyPressEvent(event);
}

void TfrmComJbzl::FormKeyDown(QKeyEvent *event)
{
    event->setAccepted(true);
}

bool TfrmComJbzl::eventFilter(QObject *watched, QEvent *event)
{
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
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    TFrmLumoBase::done(result);
    if (testAttribute(Qt::WA_DeleteOnClose) && !isChildWindow())
        deleteLater();
}

void TfrmComJbzl::restoreHandlers()
{
    if (!m_hooked)
        return;
    m_hooked = false;
    if (ClientDataset *ds = m_hookedDataset) {
        ds->setHandler(ClientDataset::Event::NewRecord, m_prevNewRecord);
        ds->setHandler(ClientDataset::Event::AfterScroll, m_prevAfterScroll);
        ds->setDataChangeHandler(m_prevDataChange);
    }
}

void TfrmComJbzl::FormClose()
{
    restoreHandlers();
    DBGrid1->setDataset(nullptr);
    if (FDataSet)
        FDataSet->close();
    if (cdsTree)
        cdsTree->close();
    if (TGlobal::instance() && !m_tabCaption.isEmpty() && isChildWindow())
        Global().FWindows.showTab(-1, m_tabCaption);
}

// ---- dataset ----

void TfrmComJbzl::SetButton()
{
    const bool hasRows = FDataSet && FDataSet->isActive() && !FDataSet->isEmpty();
    aPrint->setEnabled(tagOf(aPrint) == 0);
    aNew->setEnabled(tagOf(aNew) == 0);
    aTotal->setEnabled(tagOf(aTotal) == 0);
    aModify->setEnabled(tagOf(aModify) == 0 && hasRows);
    aDel->setEnabled(tagOf(aDel) == 0 && hasRows);
}

void TfrmComJbzl::OpenDataSet()
{
    if (!FDataSet)
        return;
    UiScope wait = UiService::current().hourglass();
    try {
        FDataSet->close();
        FDataSet->open();
        FLastCommandText = FDataSet->commandText();
    } catch (...) {
        wait.finish();
        DatasetFailure::report();
    }
    setupFooter();
    SetButton();
}

void TfrmComJbzl::setupFooter()
{
    QStringList sums;
    if (!captionHas(u"资料"_s) && FDataSet && FDataSet->isActive()) {
        for (Field *field : FDataSet->fields()) {
            if (field->name().contains(u"JE"_s) && field->isNumeric())
                sums << field->name();
        }
    }
    DBGrid1->setFooterCaption(sums.isEmpty() ? QString() : u"合计"_s);
    DBGrid1->setFooterFields(sums);
}

void TfrmComJbzl::SetBillType(const QString &code)
{
    FBillType = code;
    OpenDataSet();
}

void TfrmComJbzl::dsOnNewRecord(ClientDataset &) {}

void TfrmComJbzl::dsAfterScroll(ClientDataset &) {}

void TfrmComJbzl::sDataChange(ClientDataset &, Field *) {}

// ---- tree ----

void TfrmComJbzl::SetTreeParam()
{
    if (!PanelLeft->isVisibleTo(this))
        return;
    TData *data = TData::instance();
    if (!data)
        return;
    if (!cdsTree) {
        cdsTree = new ClientDataset(&data->cn(), QString::fromLatin1(TData::PoolProvider), this);
        cdsTree->setObjectName(u"cdsTree"_s);
    }
    try {
        cdsTree->close();
        cdsTree->setCommandText(u"select ID, ParentCode, MC from BM order by ID"_s);
        cdsTree->open();
        cdsTree->fetchAll();
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    fillTree();
}

void TfrmComJbzl::fillTree()
{
    stDBTree1->clear();
    if (!cdsTree || !cdsTree->isActive())
        return;
    const int idField = cdsTree->fieldIndex(u"ID"_s);
    const int parentField = cdsTree->fieldIndex(u"ParentCode"_s);
    const int nameField = cdsTree->fieldIndex(u"MC"_s);
    if (idField < 0 || parentField < 0 || nameField < 0)
        return;
    struct Node {
        QString id;
        QString parent;
        QTreeWidgetItem *item;
    };
    QList<Node> nodes;
    QHash<QString, int> byId;
    for (int row = 0; row < cdsTree->recordCount(); ++row) {
        Node node{cdsTree->valueAt(row, idField).toString().trimmed(),
                  cdsTree->valueAt(row, parentField).toString().trimmed(), new QTreeWidgetItem()};
        node.item->setText(0, cdsTree->valueAt(row, nameField).toString());
        node.item->setData(0, KeyRole, node.id);
        if (!byId.contains(node.id))
            byId.insert(node.id, int(nodes.size()));
        nodes << node;
    }
    // a node goes under its parent unless the parent is missing or the walk up comes back to the node
    const auto parentOf = [&](int index) -> int {
        const QString &parent = nodes[index].parent;
        if (parent.isEmpty() || parent == nodes[index].id)
            return -1;
        return byId.value(parent, -1);
    };
    QList<int> topLevel;
    QList<int> attachTo(nodes.size(), -1);
    for (int i = 0; i < nodes.size(); ++i) {
        int p = parentOf(i);
        QSet<int> seen{i};
        int walk = p;
        while (walk >= 0 && !seen.contains(walk)) {
            seen.insert(walk);
            walk = parentOf(walk);
        }
        if (walk >= 0) // a loop of parents: cut it here
            p = -1;
        attachTo[i] = p;
    }
    for (int i = 0; i < nodes.size(); ++i) {
        if (attachTo[i] >= 0)
            nodes[attachTo[i]].item->addChild(nodes[i].item);
        else
            stDBTree1->addTopLevelItem(nodes[i].item);
    }
    for (const Node &node : nodes) {
        node.item->setIcon(0, style()->standardIcon(node.item->childCount() > 0 ? QStyle::SP_DirClosedIcon
                                                                                : QStyle::SP_FileIcon));
    }
    if (stDBTree1->topLevelItemCount() > 0)
        stDBTree1->topLevelItem(0)->setExpanded(true);
}

void TfrmComJbzl::treeClicked(QTreeWidgetItem *item)
{
    if (!item)
        return;
    stDBTree1->setCurrentItem(item);
    if (!item->parent() && stDBTree1->topLevelItemCount() == 1) {
        ApplyTreeFilter(true);
        return;
    }
    if (!item->data(0, KeyRole).toString().isEmpty())
        ApplyTreeFilter(false);
}

void TfrmComJbzl::ApplyTreeFilter(bool wholeTree)
{
    QTreeWidgetItem *item = stDBTree1->currentItem();
    FTreeNodeID = wholeTree || !item ? QString() : item->data(0, KeyRole).toString();
    OpenDataSet();
}

QString TfrmComJbzl::treeFilterSql(const QString &field) const
{
    if (FTreeNodeID.isEmpty())
        return QString();
    QString ids;
    if (TGlobal::instance())
        ids = Global().FRights.DepartmentSubtree(FTreeNodeID, u"id"_s, TSystemFunctionRight::DepartmentRowsSQL);
    bool numeric = false;
    FTreeNodeID.toLongLong(&numeric);
    if (ids.isEmpty()) // the node alone, as a value that cannot break the text it goes into
        ids = numeric ? FTreeNodeID : SqlText::quoted(FTreeNodeID);
    return u" and "_s + field + u" in ("_s + ids + u")"_s;
}

// ---- actions ----

void TfrmComJbzl::statusTabChanged(int index)
{
    const int levels = TGlobal::instance() ? Global().FRights.FAuditLevels : 0;
    if (index == 1)
        FStatusFilter = u" and uFlag <>"_s + QString::number(levels);
    else if (index == 2)
        FStatusFilter = u" and uFlag="_s + QString::number(levels);
    else
        FStatusFilter.clear();
    OpenDataSet();
}

void TfrmComJbzl::LoadEditForm(const QString &mode)
{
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
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        UiService::current().message({u"请选择网格内一条记录！"_s, u"资料删除"_s, QMessageBox::Critical});
        return;
    }
    if (!UiService::current().confirmDestructive(u"确定要删除此项资料吗?"_s, u"资料删除"_s))
        return;
    try {
        FDataSet->deleteRecord();
        if (FDataSet->applyUpdates(0) > 0) {
            // the server kept the record: show it again rather than a list that no longer matches the data
            FDataSet->cancelUpdates();
        }
    } catch (...) {
        FDataSet->cancelUpdates();
        DatasetFailure::report();
    }
    SetButton();
}

void TfrmComJbzl::aTotalExecute() {}

void TfrmComJbzl::aRefreshExecute()
{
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
    TfrmFindPublic::FindInGrid(gridColumns(), *FDataSet, m_lastFindText, m_lastFindColumn, this);
}

void TfrmComJbzl::aAllExecute()
{
    TKingFilter::FilterGrid(gridColumns(), FDataSet, this);
    SetButton();
}

void TfrmComJbzl::aSetColumnExecute() {}

void TfrmComJbzl::aSetSortExecute() {}

void TfrmComJbzl::aExitExecute()
{
    if (FSelectMode) {
        FSelected = false;
        reject();
        return;
    }
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

void TfrmComJbzl::SelectMode(bool on)
{
    FSelectMode = on;
    aSelectExit->setVisible(on);
    aSelectExit->setIconText(u"选中退出"_s);
    aExit->setIconText(on ? u"取消退出"_s : u"退出"_s);
}

void TfrmComJbzl::choose()
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return;
    FSelected = true;
    GetSearchModalValue();
    accept();
}

void TfrmComJbzl::GetSearchModalValue()
{
    if (!FDataSet)
        return;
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
    return GridPrintout(*DBGrid1, windowTitle()).print(printer);
}

void TfrmComJbzl::aPrintExecute()
{
    aPreviewExecute();
}

void TfrmComJbzl::aPreviewExecute()
{
    GridPrintout(*DBGrid1, windowTitle()).preview(this);
}

void TfrmComJbzl::aPrinterSetupExecute() {}

// ---- exports ----

void TfrmComJbzl::ExportExcel()
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        UiService::current().warning(NoDataText);
        return;
    }
    FileRequest request;
    request.caption = u"导出为Excel"_s;
    request.fileName = windowTitle();
    request.filter = u"Microsoft Excel Workbook (*.xlsx)|*.XLSX|Comma separated values (*.csv)|*.CSV|"
                     "HTML file (*.htm)|*.HTM|Rich Text Format (*.rtf)|*.RTF|Text files (*.txt)|*.TXT"_s;
    const FileChoice choice = UiService::current().saveFile(request);
    if (!choice.accepted())
        return;
    static const QStringList extensions{u"xlsx"_s, u"csv"_s, u"htm"_s, u"rtf"_s, u"txt"_s};
    const int format = std::clamp(choice.filterIndex, 1, 5);
    const QString extension = extensions.at(format - 1);
    QString fileName = choice.fileName;
    if (!fileName.endsWith(u'.' + extension, Qt::CaseInsensitive))
        fileName += u'.' + extension;
    if (format == 1) {
        GridExport::ExportGridToExcel(*DBGrid1, fileName); // says itself what went wrong
        return;
    }
    static const GridTextExport::Format formats[] = {GridTextExport::Format::Csv, GridTextExport::Format::Html,
                                                     GridTextExport::Format::Rtf, GridTextExport::Format::Text};
    UiScope wait = UiService::current().hourglass();
    if (!GridTextExport::write(*DBGrid1, formats[format - 2], fileName, windowTitle())) {
        wait.finish();
        UiService::current().error(u"生成文件时发生错误，请确保文件路径正确且没被锁定!"_s);
    }
}

void TfrmComJbzl::ExportExcel2010()
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        UiService::current().warning(NoDataText);
        return;
    }
    GridExport::ExportGridToExcel(*DBGrid1);
}

void TfrmComJbzl::ExportSqlText()
{
    if (!captionHas(u"资料"_s)) {
        UiService::current().warning(u"只有基础资料才能导出为文本文件！"_s);
        return;
    }
    if (FTableName.isEmpty()) {
        UiService::current().warning(NoTableText);
        return;
    }
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty()) {
        UiService::current().warning(NoDataText);
        return;
    }
    SqlTextExport::exportTable(Data().poolDataset(), FTableName, windowTitle(), u"导出为SQL文本"_s);
}
