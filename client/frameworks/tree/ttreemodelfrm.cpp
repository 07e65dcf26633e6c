#include "ttreemodelfrm.h"

#include "captionedtablemodel.h"
#include "clientdataset.h"
#include "datasetabort.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "datasetrowsource.h"
#include "fieldlink.h"
#include "filerequest.h"
#include "gridexport.h"
#include "gridprintout.h"
#include "reconcilebyuser.h"
#include "sqltextexport.h"
#include "tablescript.h"
#include "tdata.h"
#include "tfrmfindpublic.h"
#include "tfrmmain.h"
#include "tshowmdiwindowobj.h"
#include "tkingfilter.h"
#include "uiservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString TTreeModelFrm::DefaultRootCaption = u"全部"_s;

namespace {
// Keys match as the text they show, without regard to case or blanks around them.
QString keyText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed().toLower();
}

const QString NoDataText = u"没有数据,不能导出！"_s;
} // namespace

TTreeModelFrm::TTreeModelFrm(QWidget *parent)
    : TFrmLumoBase(parent)
{
    setObjectName(u"TreeModelFrm"_s);
    resize(760, 480);

    // ---- toolbar ----
    auto *controlBar = new QWidget(this);
    controlBar->setObjectName(u"ControlBar1"_s);
    m_toolBar = new QToolBar(controlBar);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->setIconSize(QSize(20, 20));
    auto *barLayout = new QHBoxLayout(controlBar);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addWidget(m_toolBar, 1);

    QStyle *s = style();
    QAction *modifyAction = makeAction(u"acModify"_s, u"编辑"_s);
    modifyAction->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    QAction *insertAction = makeAction(u"acInsert"_s, u"增加"_s, QKeySequence(u"Ctrl+N"_s));
    insertAction->setIcon(s->standardIcon(QStyle::SP_FileIcon));
    QAction *saveAction = makeAction(u"acSave"_s, u"保存"_s, QKeySequence(u"Ctrl+S"_s));
    saveAction->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    QAction *cancelAction = makeAction(u"asCancelDS"_s, u"取消"_s);
    cancelAction->setIcon(s->standardIcon(QStyle::SP_DialogCancelButton));
    QAction *deleteAction = makeAction(u"acDelete"_s, u"删除"_s, QKeySequence(u"Ctrl+D"_s));
    deleteAction->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    QAction *searchAction = makeAction(u"acSearch"_s, u"查找"_s);
    searchAction->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    QAction *filterAction = makeAction(u"acAll"_s, u"过滤"_s);
    filterAction->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    QAction *printAction = makeAction(u"acPrint"_s, u"打印"_s, QKeySequence(u"Ctrl+P"_s));
    printAction->setIcon(s->standardIcon(QStyle::SP_DriveFDIcon));
    QAction *exportAction = makeAction(u"acExport"_s, u"数据导出"_s);
    exportAction->setIcon(s->standardIcon(QStyle::SP_ArrowDown));
    QAction *selectAction = makeAction(u"aSelectExit"_s, u"选中"_s);
    selectAction->setIcon(s->standardIcon(QStyle::SP_DialogApplyButton));
    QAction *returnAction = makeAction(u"acReturn"_s, u"返回"_s, QKeySequence(Qt::Key_Escape));
    returnAction->setIcon(s->standardIcon(QStyle::SP_DialogCloseButton));
    makeAction(u"acPrior"_s, u"前条"_s, QKeySequence(u"Ctrl+Up"_s));
    makeAction(u"acNext"_s, u"后条"_s, QKeySequence(u"Ctrl+Down"_s));

    addButton(m_toolBar, u"btnModify"_s, modifyAction);
    addButton(m_toolBar, u"BtnNew"_s, insertAction);
    addButton(m_toolBar, u"btnSave"_s, saveAction);
    addButton(m_toolBar, u"btnCancel"_s, cancelAction);
    addButton(m_toolBar, u"btnDelete"_s, deleteAction);
    m_toolBar->addSeparator();
    addButton(m_toolBar, u"btnSearch"_s, searchAction);
    addButton(m_toolBar, u"btnFilter"_s, filterAction);
    m_toolBar->addSeparator();
    addButton(m_toolBar, u"btnPrint"_s, printAction);
    QToolButton *excel = addButton(m_toolBar, u"btnExcel"_s, exportAction);
    auto *popOut = new QMenu(excel);
    popOut->setObjectName(u"PopOut"_s);
    QAction *toExcel = popOut->addAction(u"导出为Excel"_s);
    toExcel->setObjectName(u"acExcel"_s);
    m_sqlExport = popOut->addAction(u"导出为SQL文本"_s);
    m_sqlExport->setObjectName(u"acSqlText"_s);
    m_sqlExport->setVisible(false);
    excel->setMenu(popOut);
    excel->setPopupMode(QToolButton::InstantPopup);
    m_toolBar->addSeparator();
    m_selectButton = addButton(m_toolBar, u"btnSelectExit"_s, selectAction);
    m_exitButton = addButton(m_toolBar, u"BtnExit"_s, returnAction);

    // ---- tree and pages ----
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"spl_left"_s);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(u"stDBTree1"_s);
    m_tree->setHeaderHidden(true);
    auto *panel = new QWidget(m_splitter);
    panel->setObjectName(u"Panel1"_s);
    m_pages = new QTabWidget(panel);
    m_pages->setObjectName(u"RzPageTree"_s);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_pages);
    m_listPage = new QWidget;
    m_listPage->setObjectName(u"TabSheetLB"_s);
    m_detailPage = new QWidget;
    m_detailPage->setObjectName(u"TabSheetZL"_s);
    m_pages->addTab(m_listPage, u"列表"_s);
    m_pages->addTab(m_detailPage, u"详细资料"_s);
    m_grid = new DatasetGrid(m_listPage);
    m_grid->setObjectName(u"DBGrid1"_s);
    m_grid->setReadOnly(true);
    m_grid->setSortsOnTitleClick(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    auto *listLayout = new QVBoxLayout(m_listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_grid);
    m_model = new CaptionedTableModel(this);
    m_grid->setDatasetModel(m_model);
    // a reset lays the columns out again once the dataset has its fields
    connect(m_model, &QAbstractItemModel::modelReset, this, &TTreeModelFrm::applyColumnWidths);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 560});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(controlBar);
    layout->addWidget(m_splitter, 1);

    connect(modifyAction, &QAction::triggered, this, &TTreeModelFrm::modify);
    connect(insertAction, &QAction::triggered, this, &TTreeModelFrm::insertRecord);
    connect(saveAction, &QAction::triggered, this, [this] { save(); });
    connect(cancelAction, &QAction::triggered, this, &TTreeModelFrm::cancelEdit);
    connect(deleteAction, &QAction::triggered, this, &TTreeModelFrm::deleteRecord);
    connect(searchAction, &QAction::triggered, this, &TTreeModelFrm::search);
    connect(filterAction, &QAction::triggered, this, &TTreeModelFrm::filter);
    connect(printAction, &QAction::triggered, this, &TTreeModelFrm::print);
    connect(toExcel, &QAction::triggered, this, &TTreeModelFrm::exportExcel);
    connect(m_sqlExport, &QAction::triggered, this, &TTreeModelFrm::exportSql);
    connect(selectAction, &QAction::triggered, this, &TTreeModelFrm::selectExit);
    connect(returnAction, &QAction::triggered, this, &TTreeModelFrm::returnClose);
    connect(action(u"acPrior"_s), &QAction::triggered, this, &TTreeModelFrm::priorRecord);
    connect(action(u"acNext"_s), &QAction::triggered, this, &TTreeModelFrm::nextRecord);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TTreeModelFrm::nodeChanged);
    // clicking the node already chosen finds its row again (the list may have moved away from it)
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item == m_tree->currentItem() && !m_syncing)
            nodeChanged(item, item);
    });
    SelectMode(false);
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, [this] {
        if (FSelectMode)
            selectExit();
        else
            modify();
    });
    updateStates();
}

TTreeModelFrm::~TTreeModelFrm()
{
    // a module's dataset outlives this part of the window: it must call nothing here any more
    if (m_master) {
        m_master->setHandler(ClientDataset::Event::BeforePost, {});
        disconnect(m_master, nullptr, this, nullptr);
    }
    m_model->setDataset(nullptr);
}

QAction *TTreeModelFrm::makeAction(const QString &name, const QString &text, const QKeySequence &shortcut)
{
    auto *a = new QAction(text, this);
    a->setObjectName(name);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // the window's own keys, also inside the main window's area
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    addAction(a);
    return a;
}

QToolButton *TTreeModelFrm::addButton(QToolBar *bar, const QString &buttonName, QAction *a)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(buttonName);
    button->setDefaultAction(a);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(button);
    return button;
}

QAction *TTreeModelFrm::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TTreeModelFrm::setMasterDataset(ClientDataset *dataset)
{
    if (m_master) {
        m_master->setHandler(ClientDataset::Event::BeforePost, {});
        disconnect(m_master, nullptr, this, nullptr);
    }
    m_master = dataset;
    m_model->setDataset(dataset);
    if (!dataset)
        return;
    dataset->setHandler(ClientDataset::Event::BeforePost, [this](ClientDataset &ds) { checkBeforePost(ds); });
    // a change the server refuses is shown to the clerk, never skipped unseen
    if (!dataset->reconcileHandler())
        dataset->setReconcileHandler(ReconcileByUser::handler());
    connect(dataset, &ClientDataset::stateChanged, this, &TTreeModelFrm::updateStates);
    connect(dataset, &ClientDataset::currentChanged, this, &TTreeModelFrm::masterRowChanged);
    connect(dataset, &ClientDataset::reset, this, &TTreeModelFrm::masterRowChanged);
    updateStates();
}

void TTreeModelFrm::setTreeFields(const QString &key, const QString &parent, const QString &shown)
{
    m_keyField = key;
    m_parentField = parent;
    m_shownFields = shown.isEmpty() ? key : shown;
}

void TTreeModelFrm::setRootNode(bool shown, const QString &caption)
{
    m_rootShown = shown;
    m_rootCaption = caption;
    if (shown && m_tree->topLevelItemCount() == 1 && isRootNode(m_tree->topLevelItem(0)))
        m_tree->topLevelItem(0)->setText(0, rootCaption());
}

QString TTreeModelFrm::rootCaption() const
{
    return m_rootCaption.isEmpty() ? DefaultRootCaption : m_rootCaption;
}

void TTreeModelFrm::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    QStringList fields;
    for (const Column &c : columns) {
        fields << c.field;
        m_model->setCaption(c.field, c.caption);
    }
    m_model->setColumnFields(fields);
    applyColumnWidths();
}

void TTreeModelFrm::applyColumnWidths()
{
    for (int i = 0; i < m_columns.size() && i < m_model->columnCount(); ++i) {
        if (m_columns.at(i).width > 0)
            m_grid->setColumnWidth(i, m_columns.at(i).width);
    }
}

GridColumns TTreeModelFrm::gridColumns() const
{
    GridColumns columns;
    for (int i = 0; i < m_model->columnCount(); ++i)
        columns << GridColumn{m_model->headerData(i, Qt::Horizontal).toString(), m_model->fieldNameAt(i)};
    return columns;
}

void TTreeModelFrm::setSqlExportVisible(bool visible)
{
    m_sqlExport->setVisible(visible);
}

// ---------------------------------------------------------------- tree

ClientDataset *TTreeModelFrm::treeSource() const
{
    return FTreeMode == 1 ? m_treeData.data() : m_master.data();
}

bool TTreeModelFrm::isRootNode(const QTreeWidgetItem *item) const
{
    return item && m_rootShown && !item->parent() && !item->data(0, KeyRole).isValid();
}

int TTreeModelFrm::nodeLevel(const QTreeWidgetItem *item) const
{
    if (!item)
        return -1;
    int level = -1;
    for (const QTreeWidgetItem *a = item; a; a = a->parent())
        ++level;
    return m_rootShown ? level - 1 : level;
}

QTreeWidgetItem *TTreeModelFrm::selectedNode() const
{
    return m_tree->currentItem();
}

QVariant TTreeModelFrm::selectedKey() const
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    return item ? item->data(0, KeyRole) : QVariant();
}

QTreeWidgetItem *TTreeModelFrm::nodeOf(const QVariant &key) const
{
    const QString wanted = keyText(key);
    if (wanted.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QVariant k = (*it)->data(0, KeyRole);
        if (k.isValid() && keyText(k) == wanted)
            return *it;
    }
    return nullptr;
}

void TTreeModelFrm::rebuildTree()
{
    ClientDataset *source = treeSource();
    const bool first = m_tree->topLevelItemCount() == 0;
    QSet<QString> opened;
    bool rootOpened = true;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded()) {
            if (isRootNode(*it))
                continue;
            opened.insert(keyText((*it)->data(0, KeyRole)));
        } else if (isRootNode(*it)) {
            rootOpened = false;
        }
    }
    const QVariant chosen = selectedKey();
    const bool rootChosen = isRootNode(m_tree->currentItem());

    m_syncing = true;
    m_tree->clear();
    QTreeWidgetItem *root = nullptr;
    if (m_rootShown) {
        root = new QTreeWidgetItem(QStringList{rootCaption()});
        m_tree->addTopLevelItem(root);
        decorateNode(root, -1);
    }
    if (source && source->isActive()) {
        const DatasetBookmark here = source->bookmark();
        source->fetchAll();
        const int key = source->fieldIndex(m_keyField);
        const int parent = source->fieldIndex(m_parentField);
        QList<int> shown;
        for (const QString &name : m_shownFields.split(u',', Qt::SkipEmptyParts)) {
            if (const int i = source->fieldIndex(name.trimmed()); i >= 0)
                shown << i;
        }
        const int rows = (key >= 0 && parent >= 0) ? source->recordCount() : 0;
        QVector<QTreeWidgetItem *> items(rows);
        QHash<QString, QTreeWidgetItem *> byKey;
        for (int row = 0; row < rows; ++row) {
            QStringList parts;
            for (int i : std::as_const(shown))
                parts << source->displayTextAt(row, i);
            auto *item = new QTreeWidgetItem(QStringList{parts.join(u' ')});
            item->setData(0, KeyRole, source->valueAt(row, key));
            items[row] = item;
            byKey.insert(keyText(source->valueAt(row, key)), item);
        }
        // A node goes under its parent unless that would close a loop; a row whose parent is missing, itself or
        // one of its own descendants is shown at the top, so that no row disappears and nothing loops.
        for (int row = 0; row < rows; ++row) {
            QTreeWidgetItem *item = items[row];
            QTreeWidgetItem *up = byKey.value(keyText(source->valueAt(row, parent)));
            for (QTreeWidgetItem *a = up; a; a = a->parent()) {
                if (a == item) {
                    up = nullptr;
                    break;
                }
            }
            if (up && up != item)
                up->addChild(item);
            else if (root)
                root->addChild(item);
            else
                m_tree->addTopLevelItem(item);
        }
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if (!isRootNode(*it))
                decorateNode(*it, nodeLevel(*it));
        }
        source->gotoBookmark(here);
    }
    if (first) {
        m_tree->expandAll();
    } else {
        if (root)
            root->setExpanded(rootOpened);
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
            if (opened.contains(keyText((*it)->data(0, KeyRole))))
                (*it)->setExpanded(true);
        }
    }
    QTreeWidgetItem *current = rootChosen ? root : nodeOf(chosen);
    if (FTreeMode == 0 && m_master && m_master->isActive() && !m_master->isEmpty() && !rootChosen)
        current = nodeOf(m_master->value(m_keyField));
    if (!current && m_tree->topLevelItemCount() > 0 && first)
        current = m_tree->topLevelItem(0);
    if (current) {
        for (QTreeWidgetItem *a = current->parent(); a; a = a->parent())
            a->setExpanded(true);
        m_tree->setCurrentItem(current);
    }
    FRootSelected = current && !current->parent() && m_tree->topLevelItemCount() == 1;
    m_syncing = false;
}

void TTreeModelFrm::nodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_syncing)
        return;
    ClientDataset *source = treeSource();
    const bool sourceEditing = source && (source->state() == ClientDataset::State::Edit
                                          || source->state() == ClientDataset::State::Insert);
    if (current != previous && sourceEditing) {
        m_syncing = true;
        m_tree->setCurrentItem(previous);
        m_syncing = false;
        UiService::current().information(u"数据处于编辑状态，不能移动节点！"_s);
        return;
    }
    FRootSelected = current && !current->parent() && m_tree->topLevelItemCount() == 1;
    try {
        if (FTreeMode == 0)
            LocateNode();
        else
            FilterByNode();
    } catch (...) {
        DatasetFailure::report();
    }
    updateStates();
}

void TTreeModelFrm::LocateNode()
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty() || m_tree->topLevelItemCount() == 0)
        return;
    const QVariant key = selectedKey();
    if (!key.isValid() || key.isNull())
        return;
    // The node keeps the row's own value: it is compared as a value, never pasted into a filter text, so a key
    // with quotes ("O'Brien") finds its row as it is.
    m_syncing = true;
    m_master->locate(m_keyField, {key});
    m_syncing = false;
}

void TTreeModelFrm::masterRowChanged()
{
    updateStates();
    if (FTreeMode == 0 && !m_syncing && m_master && m_master->state() == ClientDataset::State::Browse)
        selectNodeOfCurrentRow();
}

void TTreeModelFrm::selectNodeOfCurrentRow()
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return;
    QTreeWidgetItem *node = nodeOf(m_master->value(m_keyField));
    if (!node || node == m_tree->currentItem())
        return;
    m_syncing = true;
    m_tree->setCurrentItem(node);
    m_syncing = false;
    FRootSelected = !node->parent() && m_tree->topLevelItemCount() == 1;
}

// ---------------------------------------------------------------- states

bool TTreeModelFrm::isEditing() const
{
    return m_master
           && (m_master->state() == ClientDataset::State::Edit || m_master->state() == ClientDataset::State::Insert);
}

void TTreeModelFrm::updateStates()
{
    const bool editing = isEditing();
    for (const char *name : {"acInsert", "acDelete", "acPrint", "acModify", "acSearch", "acAll", "acExport"})
        action(QLatin1String(name))->setEnabled(!editing);
    action(u"acSave"_s)->setEnabled(editing);
    action(u"asCancelDS"_s)->setEnabled(editing);
    const bool active = m_master && m_master->isActive() && !m_master->isEmpty();
    action(u"acPrior"_s)->setEnabled(active && m_master->currentRow() > 0);
    action(u"acNext"_s)->setEnabled(active
                                    && (m_master->currentRow() < m_master->recordCount() - 1 || m_master->canFetchMore()));
}

// ---------------------------------------------------------------- showing and closing

void TTreeModelFrm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        m_pages->setCurrentWidget(m_listPage);
        try {
            prepareShow();
            if (m_master && !m_master->isActive())
                m_master->open();
            if (FTreeMode == 1 && m_treeData && !m_treeData->isActive())
                m_treeData->open();
        } catch (...) {
            DatasetFailure::report();
        }
        rebuildTree();
        m_tree->expandAll();
        if (m_tree->topLevelItemCount() > 0) {
            m_syncing = true;
            m_tree->setCurrentItem(m_tree->topLevelItem(0));
            m_syncing = false;
            FRootSelected = m_tree->topLevelItemCount() == 1;
            m_tree->scrollToItem(m_tree->topLevelItem(0));
        }
        m_tree->setFocus();
        // a child window takes the place the main window computed for module windows
        if (auto *main = qobject_cast<TfrmMain *>(window()); main && isChildWindow())
            main->windows().applyChildPlacement(this);
        try {
            afterShow();
        } catch (...) {
            DatasetFailure::report();
        }
        updateStates();
    }
    TFrmLumoBase::showEvent(event);
}

void TTreeModelFrm::closeDataset()
{
    if (!m_master)
        return;
    try {
        if (isEditing())
            m_master->cancel();
        m_master->close();
    } catch (...) {
        DatasetFailure::report();
    }
    m_model->setDataset(nullptr);
}

void TTreeModelFrm::closeEvent(QCloseEvent *event)
{
    closeDataset();
    m_closed = true;
    event->accept();
}

void TTreeModelFrm::done(int result)
{
    closeDataset();
    TFrmLumoBase::done(result);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_closed) {
        m_closed = true;
        sub->close();
    }
}

void TTreeModelFrm::closeWindow()
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        reject();
}

// ---------------------------------------------------------------- selection mode

void TTreeModelFrm::SelectMode(bool on)
{
    FSelectMode = on;
    // a button on a toolbar shows and hides through its toolbar entry
    for (QAction *entry : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(entry) == m_selectButton)
            entry->setVisible(on);
    }
    // the toolbar lays out later; the button is to show at once
    if (m_toolBar->isVisible())
        m_selectButton->setVisible(on);
    action(u"aSelectExit"_s)->setText(on ? u"选中退出"_s : u"选中"_s);
    action(u"acReturn"_s)->setText(on ? u"取消退出"_s : u"返回"_s);
}

void TTreeModelFrm::selectExit()
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return;
    FSelected = true;
    GetSearchModalValue();
    accept();
}

QVariant TTreeModelFrm::keyBeforeEdit(const ClientDataset &dataset, const QString &keyField)
{
    return dataset.state() == ClientDataset::State::Insert ? QVariant() : dataset.fieldByName(keyField).oldValue();
}

bool TTreeModelFrm::takenByAnother(const QString &sql, const QVariant &ownKey)
{
    ClientDataset &tmpl = Data().tmpl();
    bool taken = false;
    if (TData::runStatement(tmpl, sql)) {
        for (int row = 0; row < tmpl.recordCount() && !taken; ++row)
            taken = ownKey.isNull() || tmpl.valueAt(row, 0).toLongLong() != ownKey.toLongLong();
        tmpl.close();
    }
    return taken;
}

bool TTreeModelFrm::CheckRequired(ClientDataset &dataset, const QString &fieldName, QWidget *editor)
{
    const Field *field = dataset.findField(fieldName);
    if (!field || !field->asString().trimmed().isEmpty())
        return false;
    UiService::current().warning(u"字段 [%1] 不能为空！"_s.arg(field->displayLabel()), u"提示"_s);
    if (editor && editor->isEnabled() && editor->isVisible())
        editor->setFocus();
    return true;
}

// ---------------------------------------------------------------- operations

void TTreeModelFrm::modify()
{
    m_pages->setCurrentWidget(m_detailPage);
}

void TTreeModelFrm::insertRecord()
{
    if (!m_master || !m_master->isActive())
        return;
    try {
        if (!canInsert())
            return;
        m_pages->setCurrentWidget(m_detailPage);
        m_master->append();
        initNewRecord(*m_master);
    } catch (...) {
        DatasetFailure::report();
    }
    updateStates();
}

bool TTreeModelFrm::save()
{
    if (!m_master || !m_master->isActive())
        return false;
    const bool wasEditing = isEditing();
    try {
        if (wasEditing)
            m_master->post();
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
    // what the clerk had typed, to put back into the editors when the server refuses it
    QVariantList typed;
    bool typedWasNew = false;
    QVariant typedKey;
    if (wasEditing && m_keepsRefusedRow && !m_master->isEmpty()) {
        for (int i = 0; i < m_master->fieldCount(); ++i)
            typed << m_master->fieldValue(i);
        typedWasNew = m_master->updateStatus() == ClientDataset::UpdateStatus::Inserted;
        typedKey = m_master->fieldByName(m_keyField).oldValue();
    }
    bool refused = false;
    try {
        // the refused change has been shown; nothing half-sent stays behind
        refused = m_master->changeCount() > 0 && m_master->applyUpdates(0) > 0;
    } catch (...) {
        DatasetFailure::report();
        refused = true;
    }
    if (refused) {
        try {
            m_master->cancelUpdates();
            if (!typed.isEmpty())
                restoreRefusedRow(typed, typedWasNew, typedKey);
        } catch (...) {
            DatasetFailure::report();
        }
        if (FTreeMode == 0 && !isEditing())
            rebuildTree();
        updateStates();
        saveRefused();
        return false;
    }
    if (FTreeMode == 0)
        rebuildTree();
    updateStates();
    return true;
}

void TTreeModelFrm::restoreRefusedRow(const QVariantList &typed, bool wasNew, const QVariant &key)
{
    if (wasNew) {
        m_master->append();
    } else {
        if (!m_master->locate(m_keyField, {key}))
            return;
        m_master->edit();
    }
    for (int i = 0; i < m_master->fieldCount() && i < typed.size(); ++i) {
        if (!m_master->field(i).isCalculated())
            m_master->setFieldValue(i, typed.at(i));
    }
}

void TTreeModelFrm::cancelEdit()
{
    if (!m_master || !m_master->isActive())
        return;
    try {
        // editors drop text typed and not yet written when the edit is cancelled
        if (isEditing())
            m_master->cancel();
        m_master->cancelUpdates();
    } catch (...) {
        DatasetFailure::report();
    }
    if (FTreeMode == 0)
        selectNodeOfCurrentRow();
    updateStates();
}

void TTreeModelFrm::deleteRecord()
{
    QTreeWidgetItem *node = m_tree->currentItem();
    if (!node || !m_master || !m_master->isActive())
        return;
    try {
        if (!canDelete())
            return;
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    if (node->childCount() > 0) {
        UiService::current().error(u"存在子节点，不能删除！"_s, u"删除出错"_s);
        return;
    }
    if (m_master->isEmpty())
        return;
    if (!UiService::current().confirmDestructive(u"确定要删除吗?"_s, u"资料删除"_s))
        return;
    try {
        m_master->deleteRecord();
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    save();
}

void TTreeModelFrm::moveRecord(int distance)
{
    if (!m_master || !m_master->isActive())
        return;
    if (isEditing()) {
        if (UiService::current().confirmDestructive(u"确定要保存吗?"_s, u"资料保存"_s)) {
            if (!save())
                return;
        } else {
            cancelEdit();
        }
    }
    try {
        if (distance < 0)
            m_master->prior();
        else
            m_master->next();
    } catch (...) {
        DatasetFailure::report();
    }
    updateStates();
}

void TTreeModelFrm::priorRecord()
{
    moveRecord(-1);
}

void TTreeModelFrm::nextRecord()
{
    moveRecord(1);
}

void TTreeModelFrm::returnClose()
{
    const bool unsaved = isEditing() || (m_master && m_master->isActive() && m_master->changeCount() > 0);
    if (unsaved) {
        if (!UiService::current().confirmDestructive(u"确定要退出吗?"_s, u"退出"_s))
            return;
        // what could not be stored keeps the window open, so that nothing typed is lost unseen
        if (!save())
            return;
    }
    FSelected = false;
    closeWindow();
}

void TTreeModelFrm::search()
{
    if (m_master && m_master->isActive())
        TfrmFindPublic::FindInGrid(gridColumns(), *m_master, m_lastFindText, m_lastFindColumn, this);
}

void TTreeModelFrm::filter()
{
    TKingFilter::FilterGrid(gridColumns(), m_master && m_master->isActive() ? m_master.data() : nullptr, this);
}

void TTreeModelFrm::print()
{
    if (m_printFile.isEmpty())
        GridPrintout(*m_grid, windowTitle()).preview(this);
    else
        GridPrintout(*m_grid, windowTitle()).printToPdf(m_printFile);
}

void TTreeModelFrm::exportExcel()
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty()) {
        UiService::current().information(NoDataText);
        return;
    }
    GridExport::ExportGridToExcel(*m_grid);
}

void TTreeModelFrm::exportSql()
{
    if (FTableName.isEmpty()) {
        UiService::current().information(u"没有指定数据表的名称,数据不能导出为文本文件！"_s);
        return;
    }
    if (!m_master || !m_master->isActive() || m_master->isEmpty()) {
        UiService::current().information(NoDataText);
        return;
    }
    ClientDataset reader(m_master->connection(), u"pTmp"_s);
    SqlTextExport::exportTable(reader, FTableName, windowTitle());
}
