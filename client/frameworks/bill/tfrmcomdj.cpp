/*
 * A bill window: one header record and a grid of its lines, driven by actions that BillCommands
 * owns and this class connects. setupUi builds the helpers in an order where each can take the
 * ones built before it. Datasets and table names come in through setters before the first show;
 * prepareShow then checks them, opens the header and either starts a new bill or loads the lines.
 * Data-change callbacks mark the bill pending in m_canSave, while the window's own data work runs
 * inside m_watch.quiet() scopes. New, copy, moving, closing and reject each ask first to save a
 * pending bill.
 */
#include "tfrmcomdj.h"

#include "billapproval.h"
#include "billsnapshot.h"
#include "datasetabort.h"
#include "datasetgrid.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmmain.h"
#include "tshowmdiwindowobj.h"
#include "uiservice.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
// Count of empty lines a new bill starts with.
constexpr int BlankLinesOfNewBill = 15;
}

TfrmComDj::TfrmComDj(QWidget *parent)
    : TFrmLumoBase(parent)
{
    setupUi();
    connectCommands();
}

TfrmComDj::~TfrmComDj() = default;

void TfrmComDj::setupUi()
{
    // Order matters: the frame takes the commands, BillLines the grid, BillStorage the lines
    // helper, and BillOutput the grid and header panel.
    m_commands = std::make_unique<BillCommands>(this);
    m_frame = std::make_unique<BillFrame>(this, *m_commands);
    m_title = m_frame->title();
    m_status = m_frame->status();
    m_headerPanel = m_frame->headerPanel();
    m_grid = m_frame->grid();
    m_grid->installEventFilter(this);
    m_lineWork = std::make_unique<BillLines>(m_grid, u"HH"_s);
    m_storage = std::make_unique<BillStorage>(*m_lineWork);
    m_output = std::make_unique<BillOutput>(*m_grid, m_headerPanel);
}

void TfrmComDj::connectCommands()
{
    // Most commands map to a member through this table; save and close are wired apart, since save
    // returns bool and close is a QWidget slot.
    const BillCommands &c = *m_commands;
    using Command = void (TfrmComDj::*)();
    // clang-format off
    const std::pair<QAction *, Command> commands[] = {
        {c.prior, &TfrmComDj::priorBill},       {c.next, &TfrmComDj::nextBill},
        {c.first, &TfrmComDj::firstBill},       {c.last, &TfrmComDj::lastBill},
        {c.insert, &TfrmComDj::newBill},        {c.cancel, &TfrmComDj::cancelChanges},
        {c.remove, &TfrmComDj::deleteBill},     {c.addLine, &TfrmComDj::addLine},
        {c.deleteLine, &TfrmComDj::deleteLine}, {c.audit, &TfrmComDj::audit},
        {c.unaudit, &TfrmComDj::unaudit},       {c.modify, &TfrmComDj::modify},
        {c.copyBill, &TfrmComDj::copyBill},     {c.importCds, &TfrmComDj::importCds},
        {c.saveLocal, &TfrmComDj::saveLocal},   {c.loadLocal, &TfrmComDj::loadLocal},
        {c.calendar, &TfrmComDj::calendar},     {c.calculator, &TfrmComDj::calculator},
        {c.format, &TfrmComDj::editColumnLayout}, {c.exportExcel, &TfrmComDj::exportExcel},
        {c.print, &TfrmComDj::print}};
    // clang-format on
    for (const auto &[action, command] : commands)
        connect(action, &QAction::triggered, this, [this, command] { (this->*command)(); });
    connect(c.save, &QAction::triggered, this, [this] { save(); });
    connect(c.close, &QAction::triggered, this, &QWidget::close);
}

void TfrmComDj::setHeaderTable(const QString &table)
{
    m_headerTable = table;
    // prepareShow hands the tables over again, picking up strMxDetailTables as it is then.
    m_storage->setTables(table, strMxDetailTables);
    // The prefix follows the table name unless m_prefixSet is already set.
    if (!m_prefixSet)
        m_storage->setPrefix(BillStorage::prefixOf(table));
}

void TfrmComDj::setHeaderDataset(ClientDataset *dataset)
{
    m_header = dataset;
    m_bill.setDataset(dataset);
    m_storage->setHeader(dataset);
}

void TfrmComDj::setDetailDataset(ClientDataset *dataset)
{
    m_lines = dataset;
    m_lineWork->setDataset(dataset);
    m_grid->setDataset(dataset);
    // Columns given earlier are applied once the grid has a model; setDetailColumns covers the
    // other order.
    if (!m_columns.isEmpty())
        m_grid->datasetModel()->setColumnFields(m_columns);
}

void TfrmComDj::setDetailColumns(const QStringList &fields)
{
    m_columns = fields;
    if (m_grid->datasetModel())
        m_grid->datasetModel()->setColumnFields(fields);
}

// ---- showing ----

void TfrmComDj::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // Only the first show prepares the window; later shows just go to the base.
    if (m_shown)
        return;
    m_shown = true;
    // ahead of the base form's Enter-as-Tab, which it installs on the first show
    m_grid->removeEventFilter(this);
    m_grid->installEventFilter(this);
    // A top-level bill window inside the main window takes the size the main window keeps for
    // bills.
    if (TfrmMain *main = TfrmMain::containing(this); main && !isChildWindow())
        resize(main->windows().placement().bill);
    if (!prepareShow())
        QTimer::singleShot(0, this, &QWidget::close);
}

bool TfrmComDj::prepareShow()
{
    m_title->setText(windowTitle());
    UiService &ui = UiService::current();
    // Missing table or object names only warn; missing datasets stop the show.
    if (strMxDetailTables.isEmpty())
        ui.warning(u"请设置明细表(strMxDetailTables)的表名称！"_s);
    if (FObjectName.isEmpty())
        ui.warning(u"请设置FObjectName的名称！"_s);
    if (!m_lines || !m_header) {
        ui.warning(u"DBGrid1没有设置数据集！"_s);
        return false;
    }
    m_rights.load(FObjectName);
    m_storage->setTables(m_headerTable, strMxDetailTables);
    m_lineWork->protectColumns();
    attachHandlers();
    // The quiet scope lasts to the end of prepareShow, covering the header open, a new bill and
    // the lines load.
    const auto quiet = m_watch.quiet();
    try {
        if (!m_header->isActive())
            m_header->open();
    } catch (const std::exception &e) {
        ui.error(QString::fromStdString(e.what()));
        return false;
    }
    // View mode makes both datasets read-only before any record is loaded.
    if (isView()) {
        m_header->setReadOnly(true);
        m_lines->setReadOnly(true);
    }
    SetCanSave(false);
    // Add and Insert start a new bill; other modes load the lines of the current header row, and a
    // failed load stops the show.
    if (m_mode == OpenMode::Add || m_mode == OpenMode::Insert)
        newBill();
    else if (!IniRecord())
        return false;
    m_lineWork->setUpAmounts();
    try {
        m_output->load(*m_lines->connection(), FObjectName, windowTitle());
    } catch (const std::exception &e) {
        ui.error(QString::fromStdString(e.what()));
    }
    updateCommands();
    return true;
}

void TfrmComDj::attachHandlers()
{
    // Three callbacks: one marks the bill pending, one passes a changed field to
    // sMxDataChange_Extend, one marks pending and refreshes the buttons.
    m_watch.attach(*m_header, *m_lines,
                   {[this] { SetCanSave(true); }, [this](Field *field) { sMxDataChange_Extend(field); },
                    [this] {
                        SetCanSave(true);
                        SetButton();
                    }});
}

// ---- state of the commands ----

void TfrmComDj::SetCanSave(bool canSave)
{
    // Returns early on no change, so repeated edits do not refresh the commands each time.
    if (m_canSave == canSave)
        return;
    m_canSave = canSave;
    updateCommands();
}

void TfrmComDj::SetModify()
{
    // Only a stored bill in browse state is put into edit; an inserted or already edited header is
    // left alone.
    if (m_bill.exists() && m_header->state() == ClientDataset::State::Browse)
        m_header->edit();
}

BillCommands::Situation TfrmComDj::situation() const
{
    BillCommands::Situation s;
    s.pending = m_canSave;
    s.bill = m_bill.exists();
    s.inserting = m_bill.isInserting();
    s.view = isView();
    s.single = m_single;
    s.atFirst = m_bill.atFirst();
    s.atLast = m_bill.atLast();
    s.hasLines = m_lines && m_lines->isActive() && !m_lines->isEmpty();
    s.level = m_bill.level();
    // allow lays the rights loaded in prepareShow over the state flags.
    s.allow(m_rights);
    return s;
}

void TfrmComDj::SetButton()
{
    m_commands->applyButtons(situation());
}

void TfrmComDj::SetAuditButton()
{
    const BillCommands::Situation s = situation();
    m_commands->applyAudit(s);
    // Status reads 已审核 when fully audited, 草稿 otherwise and nothing without a bill; the header and
    // grid are editable only when the situation allows it.
    m_status->setText(s.bill ? (s.fullyAudited() ? u"已审核"_s : u"草稿"_s) : QString());
    m_headerPanel->setEnabled(s.editable());
    m_grid->setReadOnly(!s.editable());
}

// ---- lines ----

bool TfrmComDj::IniRecord()
{
    if (!m_lines)
        return false;
    const auto quiet = m_watch.quiet();
    // A new or missing bill loads its lines with NULL as the ID.
    const QString id = m_bill.exists() && !m_bill.isInserting() ? SqlText::literal(m_bill.id()) : u"NULL"_s;
    try {
        m_lineWork->load(strMxDetailTables, id);
    } catch (const std::exception &e) {
        UiService::current().error(u"打开明细表错误："_s + QString::fromStdString(e.what()));
        return false;
    }
    SetButton();
    return true;
}

void TfrmComDj::appendBlankLine()
{
    m_lineWork->appendBlank([this](ClientDataset &lines) { initNewLine(lines); });
}

void TfrmComDj::addLine()
{
    if (!m_commands->addLine->isEnabled())
        return;
    appendBlankLine();
    // Focus goes to the first column of the last row, the one just appended.
    m_lineWork->focusCell(m_lines->recordCount() - 1, m_grid->datasetModel()->fieldNameAt(0));
}

void TfrmComDj::deleteLine()
{
    if (m_commands->deleteLine->isEnabled())
        m_lineWork->deleteCurrent();
}

bool TfrmComDj::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Plain Enter on an editable grid outside a cell editor moves on through BillLines, which
        // gets initNewLine for any line it adds; Shift+Enter and Enter inside an editor go to the
        // base.
        if (enter && !(key->modifiers() & Qt::ShiftModifier) && !m_grid->isReadOnly() && !m_grid->isEditingCell()) {
            m_lineWork->moveOn([this](ClientDataset &lines) { initNewLine(lines); });
            return true;
        }
    }
    return TFrmLumoBase::eventFilter(watched, event);
}

// ---- new, save, cancel ----

void TfrmComDj::newBill()
{
    if (!m_header || !m_lines || isView())
        return;
    // A pending bill is asked about first; Cancel or a failed save keeps the current bill.
    if (m_canSave && !SaveQuery())
        return;
    {
        const auto quiet = m_watch.quiet();
        TData *data = TData::instance();
        // The server date when TData is available, otherwise the local date.
        m_bill.startNew(data ? data->serverDate() : QDate::currentDate(), m_rights.userName());
        try {
            m_storage->numberNewBill(m_rights.continuousNumbers());
        } catch (const std::exception &e) {
            UiService::current().error(QString::fromStdString(e.what()));
            m_header->cancel();
            IniRecord();
            updateCommands();
            return;
        }
        initNewBill(*m_header);
        IniRecord();
        // BlankLinesOfNewBill blank lines are appended, then the cursor goes back to the first.
        for (int i = 0; i < BlankLinesOfNewBill; ++i)
            appendBlankLine();
        m_lines->first();
    }
    m_mode = OpenMode::Add;
    // Cleared first so SetCanSave(true) sees a change and refreshes the commands even when the
    // previous bill was pending.
    m_canSave = false;
    SetCanSave(true);
}

bool TfrmComDj::save()
{
    if (isView() || !m_bill.exists())
        return false;
    try {
        // A line being edited is posted first; DatasetAbort ends the save with false and no
        // message here.
        if (m_lines->state() != ClientDataset::State::Browse)
            m_lines->post();
    } catch (const DatasetAbort &) {
        return false;
    }
    {
        const auto quiet = m_watch.quiet();
        // Blank lines are dropped before the checks, so the blanks of a new bill are not stored.
        m_lineWork->dropBlank();
    }
    if (!m_lineWork->checkKept())
        return false;
    // With m_renumber set, the lines are renumbered and the JE and cJE totals copied into the
    // header before storing.
    if (m_renumber) {
        const auto quiet = m_watch.quiet();
        m_lineWork->renumber();
        TotalField();
    }
    if (!m_bill.checkRequired(m_headerPanel))
        return false;
    BillStorage::Result result;
    {
        const auto quiet = m_watch.quiet();
        const bool isNew = m_bill.isInserting();
        // A new bill passes 0 as its ID; MxBeforeApplyUpdates gets the outgoing lines before they
        // are sent.
        result = m_storage->save(isNew, isNew ? 0 : m_bill.id(), m_bill.storedLevel(),
                                 [this](ClientDataset &outgoing) { MxBeforeApplyUpdates(outgoing); });
    }
    if (!result.stored()) {
        tell(result, u"主表保存失败！"_s);
        return false;
    }
    {
        const auto quiet = m_watch.quiet();
        // After storing, the window leaves add mode and reads the lines back.
        leaveAddMode();
        IniRecord();
    }
    settle();
    return true;
}

void TfrmComDj::tell(const BillStorage::Result &result, const QString &headerText)
{
    UiService &ui = UiService::current();
    // Only a lines refusal also writes a local copy through saveLocal; a conflict reloads the bill
    // instead of showing headerText.
    switch (result.outcome) {
    case BillStorage::Outcome::Stored:
        return;
    case BillStorage::Outcome::LinesRefused:
        ui.error(u"明细表保存失败！"_s);
        saveLocal();
        return;
    case BillStorage::Outcome::HeaderRefused:
        ui.error(headerText);
        return;
    case BillStorage::Outcome::Conflict:
        reloadAfterConflict();
        return;
    case BillStorage::Outcome::Failed:
        if (!result.message.isEmpty())
            ui.error(result.message);
        return;
    }
}

void TfrmComDj::TotalField()
{
    // Each total is copied only when both the header and the lines have the field.
    for (const QString &name : {u"JE"_s, u"cJE"_s}) {
        if (m_header->findField(name) && m_lines->findField(name))
            m_bill.setValue(name, m_lineWork->total(name));
    }
}

void TfrmComDj::reloadAfterConflict()
{
    UiService::current().error(u"单据已被其他用户修改，请重新打开！"_s);
    {
        const auto quiet = m_watch.quiet();
        // Both datasets drop their edits before the header is refreshed, then the lines are read
        // again.
        BillHeader::discard(*m_lines);
        BillHeader::discard(*m_header);
        m_header->refresh();
        IniRecord();
    }
    settle();
}

void TfrmComDj::cancelChanges()
{
    {
        const auto quiet = m_watch.quiet();
        BillHeader::discard(*m_lines);
        BillHeader::discard(*m_header);
        leaveAddMode();
        IniRecord();
    }
    settle();
}

bool TfrmComDj::SaveQuery()
{
    const auto answer =
        UiService::current().question(u"是否保存对当前资料的修改?"_s, u"资料保存"_s,
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    // Yes returns save's result, No discards and lets the caller go on, Cancel returns false.
    if (answer == QMessageBox::Yes)
        return save();
    if (answer == QMessageBox::No) {
        cancelChanges();
        return true;
    }
    return false;
}

void TfrmComDj::closeEvent(QCloseEvent *event)
{
    // A pending bill can veto the close when the question is cancelled or the save fails; reject
    // below is guarded the same way.
    if (m_canSave && !SaveQuery()) {
        event->ignore();
        return;
    }
    TFrmLumoBase::closeEvent(event);
}

void TfrmComDj::reject()
{
    if (m_canSave && !SaveQuery())
        return;
    TFrmLumoBase::reject();
}

void TfrmComDj::modify()
{
    // Only a stored, unaudited bill outside view mode can be put into edit.
    if (!m_bill.exists() || m_bill.isInserting() || isView() || m_bill.level() > 0)
        return;
    SetModify();
    SetCanSave(true);
}

// ---- delete, audit, unaudit ----

bool TfrmComDj::changeStoredHeader(qint64 id, int storedFlag, const QString &failureText, const QString &linesStatement)
{
    BillStorage::Result result;
    {
        const auto quiet = m_watch.quiet();
        result = m_storage->changeHeader(id, storedFlag, linesStatement);
    }
    tell(result, failureText);
    updateCommands();
    return result.stored();
}

void TfrmComDj::deleteBill()
{
    // BillApproval may refuse removal; an unsaved new bill is just cancelled, with no delete right
    // checked.
    if (!m_bill.exists() || isView() || !BillApproval(m_bill, m_rights).remove())
        return;
    if (m_bill.isInserting()) {
        cancelChanges();
        return;
    }
    if (!m_rights.canDelete())
        return;
    const qint64 id = m_bill.id();
    {
        const auto quiet = m_watch.quiet();
        // Local edits are discarded before the header row is deleted; changeStoredHeader then
        // sends it with the statement that deletes the lines.
        BillHeader::discard(*m_lines);
        BillHeader::discard(*m_header);
        m_header->deleteRecord();
    }
    // A failed store skips the reload of the lines.
    if (!changeStoredHeader(id, 0, u"主表保存失败！"_s, m_storage->deleteLinesStatement(id)))
        return;
    {
        const auto quiet = m_watch.quiet();
        IniRecord();
    }
    settle();
}

void TfrmComDj::changeAuditLevel(int level)
{
    const qint64 id = m_bill.id();
    // The level before the change is sent along with the new one.
    const int stored = m_bill.storedLevel();
    {
        const auto quiet = m_watch.quiet();
        m_bill.setLevel(level, m_rights.userName());
    }
    changeStoredHeader(id, stored, u"主表保存出错！"_s);
}

void TfrmComDj::audit()
{
    // Audit needs a stored bill with no pending changes; BillApproval picks the level, and nothing
    // happens when it gives none.
    if (!m_bill.exists() || m_bill.isInserting() || m_canSave)
        return;
    if (const std::optional<int> level = BillApproval(m_bill, m_rights).auditTo())
        changeAuditLevel(*level);
}

void TfrmComDj::unaudit()
{
    // Unaudit also refuses view mode and always goes back to level 0.
    if (m_bill.exists() && !m_bill.isInserting() && !m_canSave && !isView() && BillApproval(m_bill, m_rights).unaudit())
        changeAuditLevel(0);
}

// ---- moving between bills ----

void TfrmComDj::moveToBill(int row)
{
    // A single-bill window never moves.
    if (m_single || !m_header)
        return;
    if (m_canSave && !SaveQuery())
        return;
    {
        const auto quiet = m_watch.quiet();
        m_bill.moveTo(row);
        IniRecord();
    }
    updateCommands();
}

void TfrmComDj::moveBy(int distance)
{
    if (m_single || !m_header)
        return;
    // the question first: a bill being made and dropped moves the rows
    if (m_canSave && !SaveQuery())
        return;
    // The row is read after the question; a negative target clamps to 0.
    moveToBill(std::max(0, m_header->currentRow() + distance));
}

// ---- copy, local copy, tools ----

void TfrmComDj::copyBill()
{
    if (!m_bill.exists() || isView())
        return;
    if (m_bill.isInserting()) {
        UiService::current().warning(u"单据处于插入状态，不能复制！"_s);
        return;
    }
    if (m_canSave && !SaveQuery())
        return;
    // The snapshot is taken before newBill replaces the record, and applied only if a new bill
    // really started.
    BillSnapshot snapshot;
    snapshot.take(*m_header, *m_lines);
    newBill();
    if (!m_bill.isInserting())
        return;
    const auto quiet = m_watch.quiet();
    snapshot.applyTo(*m_header, *m_lines);
}

void TfrmComDj::loadLines(const QString &fileName)
{
    // Lines are read only into an unaudited bill outside view mode; a false result from
    // BillLocalCopy::readTold ends it.
    if (!m_lines || m_bill.level() > 0 || isView() || !BillLocalCopy::readTold(*m_lines, fileName))
        return;
    SetCanSave(true);
    SetButton();
}

void TfrmComDj::importCds()
{
    if (!m_commands->importCds->isEnabled())
        return;
    if (const QString fileName = BillLocalCopy::choose(localCopyFile()); !fileName.isEmpty())
        loadLines(fileName);
}

bool TfrmComDj::prepareOutput()
{
    // Output needs a bill with at least one line.
    if (!m_bill.exists() || !m_lines || m_lines->isEmpty())
        return false;
    m_output->setBill(windowTitle(), *m_header);
    return true;
}

void TfrmComDj::exportExcel()
{
    if (prepareOutput())
        m_output->exportExcel();
}

void TfrmComDj::print()
{
    // a report layout would need a designer; the sheet serves, with the module's parameters still asked for
    SetReprotBuildParam();
    if (prepareOutput())
        m_output->print(this);
}

void TfrmComDj::calendar()
{
    // The calendar runs as the main window's Tool_mnu command; outside a main window nothing
    // happens.
    if (TfrmMain *main = TfrmMain::containing(this))
        main->runCommand(u"Tool_mnu"_s);
}

void TfrmComDj::calculator()
{
    BillCommands::runCalculator();
}
