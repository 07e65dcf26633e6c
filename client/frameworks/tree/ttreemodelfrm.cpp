/*
 * Drives a tree-and-list editing window over a master dataset. setupUi builds the tree, the two
 * tabbed pages and the toolbar, and wires every command. setMasterDataset hooks the dataset's
 * events, and the first showEvent opens the datasets and fills the tree. Tree and dataset follow
 * each other both ways: choosing a node moves the master row (mode 0) or asks the module to reload
 * (mode 1), and in mode 0 a change of master row selects its node. m_syncing marks the moves the
 * window makes itself, so the two signal paths never feed back into each other.
 */
#include "ttreemodelfrm.h"

#include "clientdataset.h"
#include "commontexts.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "naturalwidths.h"
#include "reconcilebyuser.h"
#include "tdata.h"
#include "treetoolbar.h"
#include "typedrow.h"
#include "uiservice.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QSplitter>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TTreeModelFrm::TTreeModelFrm(QWidget *parent)
    : TFrmLumoBase(parent)
{
    setObjectName(u"TreeModelFrm"_s);
    resize(760, 480);
    setupUi();
    // With no dataset yet, updateStates leaves the browse commands on and 保存, 取消, 前条 and 后条 off;
    // SelectMode(false) hides the select button.
    SelectMode(false);
    updateStates();
}

TTreeModelFrm::~TTreeModelFrm()
{
    // a module's dataset outlives this part of the window: it must call nothing here any more
    if (m_master) {
        m_master->setHandler(ClientDataset::Event::BeforePost, {});
        disconnect(m_master, nullptr, this, nullptr);
    }
    // The grid lets go of the dataset too, so nothing reaches it through the grid after the window
    // is gone.
    m_list->setDataset(nullptr);
}

void TTreeModelFrm::setupUi()
{
    m_toolBar = std::make_unique<TreeToolBar>(this);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(u"spl_left"_s);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(u"stDBTree1"_s);
    m_tree->setHeaderHidden(true);
    m_nodes = std::make_unique<TreeNodes>(m_tree);
    auto *panel = new QWidget(m_splitter);
    panel->setObjectName(u"Panel1"_s);
    m_pages = new QTabWidget(panel);
    m_pages->setObjectName(u"RzPageTree"_s);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(m_pages);
    // The pages have no parent yet; addTab reparents them into m_pages.
    m_listPage = new QWidget;
    m_listPage->setObjectName(u"TabSheetLB"_s);
    m_detailPage = new QWidget;
    m_detailPage->setObjectName(u"TabSheetZL"_s);
    m_pages->addTab(m_listPage, u"列表"_s);
    m_pages->addTab(m_detailPage, u"详细资料"_s);
    m_list = std::make_unique<TreeListGrid>(m_listPage, this);
    // Extra width goes to the right panel; the starting sizes 200 + 560 add up to the 760 set in
    // the constructor.
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({200, 560});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_toolBar->controlBar());
    layout->addWidget(m_splitter, 1);

    const TreeToolBar &bar = *m_toolBar;
    connect(bar.modify, &QAction::triggered, this, &TTreeModelFrm::modify);
    connect(bar.insert, &QAction::triggered, this, &TTreeModelFrm::insertRecord);
    connect(bar.save, &QAction::triggered, this, [this] { save(); });
    connect(bar.cancel, &QAction::triggered, this, &TTreeModelFrm::cancelEdit);
    connect(bar.remove, &QAction::triggered, this, &TTreeModelFrm::deleteRecord);
    connect(bar.search, &QAction::triggered, this, &TTreeModelFrm::search);
    connect(bar.filter, &QAction::triggered, this, &TTreeModelFrm::filter);
    connect(bar.print, &QAction::triggered, this, &TTreeModelFrm::print);
    connect(bar.toExcel, &QAction::triggered, this, &TTreeModelFrm::exportExcel);
    connect(bar.toSqlText, &QAction::triggered, this, &TTreeModelFrm::exportSql);
    connect(bar.selectExit, &QAction::triggered, this, &TTreeModelFrm::selectExit);
    connect(bar.close, &QAction::triggered, this, &TTreeModelFrm::returnClose);
    connect(bar.prior, &QAction::triggered, this, &TTreeModelFrm::priorRecord);
    connect(bar.next, &QAction::triggered, this, &TTreeModelFrm::nextRecord);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &TTreeModelFrm::nodeChanged);
    // clicking the node already chosen finds its row again (the list may have moved away from it)
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        if (item == m_tree->currentItem() && !m_syncing)
            nodeChanged(item, item);
    });
    // In select mode a double-click chooses the row and closes; otherwise it opens the editors.
    connect(m_list->grid(), &DatasetGrid::rowDoubleClicked, this, [this] {
        if (FSelectMode)
            selectExit();
        else
            modify();
    });
}

QAction *TTreeModelFrm::action(const QString &name) const
{
    // The toolbar's actions are children of this window, so they are found by their object names;
    // an unknown name gives nullptr.
    return findChild<QAction *>(name);
}

void TTreeModelFrm::setMasterDataset(ClientDataset *dataset)
{
    // The old dataset is detached first, so a replaced dataset calls nothing here any more.
    if (m_master) {
        m_master->setHandler(ClientDataset::Event::BeforePost, {});
        disconnect(m_master, nullptr, this, nullptr);
    }
    m_master = dataset;
    m_list->setDataset(dataset);
    // A null dataset leaves the grid unbound and installs no hooks.
    if (!dataset)
        return;
    dataset->setHandler(ClientDataset::Event::BeforePost, [this](ClientDataset &ds) { checkBeforePost(ds); });
    // a change the server refuses is shown to the clerk, never skipped unseen
    if (!dataset->reconcileHandler())
        dataset->setReconcileHandler(ReconcileByUser::handler());
    connect(dataset, &ClientDataset::stateChanged, this, &TTreeModelFrm::updateStates);
    connect(dataset, &ClientDataset::currentChanged, this, &TTreeModelFrm::masterRowChanged);
    // reset also reselects the node, since after a reload the current row may hold another key.
    connect(dataset, &ClientDataset::reset, this, &TTreeModelFrm::masterRowChanged);
    updateStates();
}

void TTreeModelFrm::setTreeFields(const QString &key, const QString &parent, const QString &shown)
{
    m_nodes->setFields(key, parent, shown);
}

void TTreeModelFrm::setRootNode(bool shown, const QString &caption)
{
    m_nodes->setRoot(shown, caption);
}

void TTreeModelFrm::setColumns(const QList<Column> &columns)
{
    m_list->setColumns(columns);
}

GridColumns TTreeModelFrm::gridColumns() const
{
    return m_list->columns();
}

void TTreeModelFrm::setSqlExportVisible(bool visible)
{
    m_toolBar->setSqlExportVisible(visible);
}

// ---------------------------------------------------------------- tree

ClientDataset *TTreeModelFrm::treeSource() const
{
    // Mode 1 reads dsTree, any other mode dsMast; either can be null, which fill receives as it
    // is.
    return FTreeMode == 1 ? m_treeData.data() : m_master.data();
}

QTreeWidgetItem *TTreeModelFrm::selectedNode() const
{
    return m_tree->currentItem();
}

void TTreeModelFrm::rebuildTree()
{
    // The state is taken before fill, since fill clears every node.
    const TreeNodes::Kept kept = m_nodes->keep();
    // While m_syncing is set, currentItemChanged during the fill does not move the master row.
    m_syncing = true;
    QTreeWidgetItem *root =
        m_nodes->fill(treeSource(), [this](QTreeWidgetItem *item, int level) { decorateNode(item, level); });
    m_nodes->reopen(kept, root);
    QTreeWidgetItem *current = kept.rootChosen ? root : nodeOf(kept.chosen);
    // In mode 0 the master's current row wins over the kept node, unless the extra root node was
    // the chosen one.
    if (FTreeMode == 0 && m_master && m_master->isActive() && !m_master->isEmpty() && !kept.rootChosen)
        current = nodeOf(m_master->value(m_nodes->keyField()));
    // Only the first fill falls back to the first top node; a later rebuild whose chosen key is
    // gone leaves no node current.
    if (!current && m_tree->topLevelItemCount() > 0 && kept.first)
        current = m_tree->topLevelItem(0);
    if (current) {
        // Every ancestor is opened, so the current node is visible.
        for (QTreeWidgetItem *a = current->parent(); a; a = a->parent())
            a->setExpanded(true);
        m_tree->setCurrentItem(current);
    }
    // True only when the chosen node is at top level and is the only top-level node, as with an
    // extra root node above everything; two top rows and no root node give false.
    FRootSelected = current && !current->parent() && m_tree->topLevelItemCount() == 1;
    m_syncing = false;
}

void TTreeModelFrm::nodeChanged(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    if (m_syncing)
        return;
    ClientDataset *source = treeSource();
    const bool sourceEditing =
        source && (source->state() == ClientDataset::State::Edit || source->state() == ClientDataset::State::Insert);
    // While the tree's source is being edited, another node is refused: the previous one is put
    // back under m_syncing, so this method is not entered again.
    if (current != previous && sourceEditing) {
        m_syncing = true;
        m_tree->setCurrentItem(previous);
        m_syncing = false;
        UiService::current().information(u"数据处于编辑状态，不能移动节点！"_s);
        return;
    }
    FRootSelected = current && !current->parent() && m_tree->topLevelItemCount() == 1;
    // Failures of LocateNode or of the module's FilterByNode are reported here instead of escaping
    // into Qt's signal dispatch.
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
    // The extra root node holds no key, so choosing it leaves the master row where it is.
    if (!key.isValid() || key.isNull())
        return;
    // The node keeps the row's own value: it is compared as a value, never pasted into a filter text, so a key
    // with quotes ("O'Brien") finds its row as it is.
    m_syncing = true;
    m_master->locate(m_nodes->keyField(), {key});
    m_syncing = false;
}

void TTreeModelFrm::masterRowChanged()
{
    updateStates();
    // The node follows the row only while browsing, so an edit or insert does not move the tree.
    if (FTreeMode == 0 && !m_syncing && m_master && m_master->state() == ClientDataset::State::Browse)
        selectNodeOfCurrentRow();
}

void TTreeModelFrm::selectNodeOfCurrentRow()
{
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return;
    QTreeWidgetItem *node = nodeOf(m_master->value(m_nodes->keyField()));
    // A row with no node, or whose node is already current, changes nothing.
    if (!node || node == m_tree->currentItem())
        return;
    m_syncing = true;
    // m_syncing keeps nodeChanged from moving the master row back.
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
    const bool active = m_master && m_master->isActive() && !m_master->isEmpty();
    // 前条 needs a row before the current one. 后条 needs a fetched row after it or more rows to
    // fetch: with 10 rows fetched and row 9 current, it is on only while canFetchMore is true.
    m_toolBar->update(isEditing(), active && m_master->currentRow() > 0,
                      active && (m_master->currentRow() < m_master->recordCount() - 1 || m_master->canFetchMore()));
}

// ---------------------------------------------------------------- showing and closing

void TTreeModelFrm::showEvent(QShowEvent *event)
{
    // Everything in this block runs on the first show only.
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
        // On the first show every node is opened and the first top node is made current,
        // overriding what rebuildTree chose.
        m_tree->expandAll();
        if (m_tree->topLevelItemCount() > 0) {
            m_syncing = true;
            m_tree->setCurrentItem(m_tree->topLevelItem(0));
            m_syncing = false;
            FRootSelected = m_tree->topLevelItemCount() == 1;
            m_tree->scrollToItem(m_tree->topLevelItem(0));
        }
        m_tree->setFocus();
        applyModulePlacement();
        NaturalWidths::keep(m_detailPage);
        try {
            afterShow();
        } catch (...) {
            DatasetFailure::report();
        }
        updateStates();
    }
    // The base class sees every show, the first one included.
    TFrmLumoBase::showEvent(event);
}

void TTreeModelFrm::closeDataset()
{
    // With no dataset there is nothing to close, and the grid binding is left untouched.
    if (!m_master)
        return;
    try {
        // A row still in edit is cancelled before the close, so its unposted values are dropped.
        if (isEditing())
            m_master->cancel();
        m_master->close();
    } catch (...) {
        DatasetFailure::report();
    }
    // This runs even when the close throws.
    m_list->setDataset(nullptr);
}

void TTreeModelFrm::closeEvent(QCloseEvent *event)
{
    closeDataset();
    // Marks the window closed, so done does not close the sub-window a second time.
    m_closed = true;
    event->accept();
}

void TTreeModelFrm::done(int result)
{
    closeDataset();
    TFrmLumoBase::done(result);
    // m_closed is set before sub->close(), so a second call to done skips this step.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()); sub && !m_closed) {
        m_closed = true;
        sub->close();
    }
}

void TTreeModelFrm::closeWindow()
{
    // Inside an MDI sub-window the sub-window is closed and closeEvent runs; otherwise reject goes
    // through done.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        sub->close();
    else
        reject();
}

// ---------------------------------------------------------------- selection mode

void TTreeModelFrm::SelectMode(bool on)
{
    FSelectMode = on;
    m_toolBar->setSelectMode(on);
}

void TTreeModelFrm::selectExit()
{
    // Choosing needs a current row; with none, the window stays open.
    if (!m_master || !m_master->isActive() || m_master->isEmpty())
        return;
    // FSelected is set before the module's hook copies the values and before accept ends the
    // window.
    FSelected = true;
    GetSearchModalValue();
    accept();
}

QVariant TTreeModelFrm::keyBeforeEdit(const ClientDataset &dataset, const QString &keyField)
{
    // A new record has no server key yet, so it gets a null QVariant; an edited one gives its
    // field's old value.
    return dataset.state() == ClientDataset::State::Insert ? QVariant() : dataset.fieldByName(keyField).oldValue();
}

bool TTreeModelFrm::takenByAnother(const QString &sql, const QVariant &ownKey)
{
    // The query runs on the shared template dataset, which is closed again after the rows are
    // read.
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
    // A missing field gives false and no message; text holding only blanks counts as empty.
    if (!field || !field->asString().trimmed().isEmpty())
        return false;
    UiService::current().warning(u"字段 [%1] 不能为空！"_s.arg(field->displayLabel()), u"提示"_s);
    // Focus moves only to an editor the clerk can reach.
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
        // canInsert runs inside the try, so a module's exception is reported like a dataset
        // failure.
        if (!canInsert())
            return;
        // The detail page is shown before the append, so the editors are on screen for the new
        // row.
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
        // A failed post returns at once, and the row stays in edit with what was typed.
        if (wasEditing)
            m_master->post();
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
    // The posted row is copied before it is sent, so it can be put back into the editors if the
    // server refuses it.
    const TypedRow typed = wasEditing && m_keepsRefusedRow && !m_master->isEmpty()
        ? TypedRow::of(*m_master, m_nodes->keyField())
        : TypedRow();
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
            // cancelUpdates drops every unsent change, not only this row's.
            m_master->cancelUpdates();
            if (!typed.isEmpty())
                typed.restore(*m_master, m_nodes->keyField());
        } catch (...) {
            DatasetFailure::report();
        }
        // The tree is rebuilt only when the restore left no row in edit.
        if (FTreeMode == 0 && !isEditing())
            rebuildTree();
        updateStates();
        saveRefused();
        return false;
    }
    // A saved row may have changed its key, parent or shown text, so in mode 0 the tree is built
    // again.
    if (FTreeMode == 0)
        rebuildTree();
    updateStates();
    return true;
}

void TTreeModelFrm::cancelEdit()
{
    if (!m_master || !m_master->isActive())
        return;
    try {
        // editors drop text typed and not yet written when the edit is cancelled
        if (isEditing())
            m_master->cancel();
        // Changes already posted but not yet sent are dropped as well.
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
    // A node with children is refused after the module's own check and before the confirmation.
    if (node->childCount() > 0) {
        UiService::current().error(u"存在子节点，不能删除！"_s, u"删除出错"_s);
        return;
    }
    if (m_master->isEmpty())
        return;
    if (!UiService::current().confirmDestructive(u"确定要删除吗?"_s, CommonTexts::deleteTitle()))
        return;
    try {
        m_master->deleteRecord();
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    // The deletion is sent at once; if the server refuses it, save drops it again through
    // cancelUpdates.
    save();
}

void TTreeModelFrm::moveRecord(int distance)
{
    if (!m_master || !m_master->isActive())
        return;
    if (isEditing()) {
        // Answering no cancels the edit; a save that fails keeps the row and leaves the window
        // where it is.
        if (UiService::current().confirmDestructive(u"确定要保存吗?"_s, CommonTexts::saveTitle())) {
            if (!save())
                return;
        } else {
            cancelEdit();
        }
    }
    try {
        // Only the sign of distance counts: each call moves one row.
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
    // Changes posted but not yet sent count as unsaved as well.
    const bool unsaved = isEditing() || (m_master && m_master->isActive() && m_master->changeCount() > 0);
    if (unsaved) {
        if (!UiService::current().confirmDestructive(u"确定要退出吗?"_s, u"退出"_s))
            return;
        // what could not be stored keeps the window open, so that nothing typed is lost unseen
        if (!save())
            return;
    }
    // FSelected false tells a caller in select mode that nothing was chosen.
    FSelected = false;
    closeWindow();
}

void TTreeModelFrm::search()
{
    if (m_master && m_master->isActive())
        m_list->find(*m_master, this);
}

void TTreeModelFrm::filter()
{
    // A closed dataset is passed as null.
    m_list->filter(m_master && m_master->isActive() ? m_master.data() : nullptr, this);
}

void TTreeModelFrm::print()
{
    m_list->print(windowTitle(), this);
}

void TTreeModelFrm::exportExcel()
{
    m_list->exportGrid(m_master, windowTitle());
}

void TTreeModelFrm::exportSql()
{
    m_list->exportSqlText(m_master, FTableName, windowTitle());
}
