/*
 * A month's salary table on the bill framework: a Gz_MonthZb header, and one Gz_Month row per
 * employee joined to YG and BM. followTable derives the caption, the column list from the salary
 * item catalogue and the detail query with the current department filter. IniRecord then loads,
 * and buildColumns labels, sizes, colours and totals the columns. A department tree in the side
 * panel reloads through setDepartmentFilter. Batch modify, recalculation, imports and row edits
 * first save whatever is pending and then reload. Employees are added only through TFrmEmpSel, and
 * those already on the table are skipped.
 */
#include "tfrmgz_month.h"

#include "commonroutines.h"
#include "datasetgrid.h"
#include "datasettablemodel.h"
#include "formulaparser.h"
#include "gridprintout.h"
#include "gzitemcolordelegate.h"
#include "listdepartmenttree.h"
#include "sqltext.h"
#include "tdata.h"
#include "tfrmempsel.h"
#include "tfrmgz_monthedit.h"
#include "tglobal.h"
#include "tgziteminfors.h"
#include "tmodifyitemfrm.h"
#include "tsystemfunctionright.h"
#include "uiservice.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The signature column's code, matched against catalogue codes without regard to case.
const QString Signature = u"F41"_s;
// Width for every item column and for the signature column.
constexpr int ItemWidth = 60;
}

TfrmGz_Month::TfrmGz_Month(ClientDataset &header, ClientDataset &lines, OpenMode mode, QWidget *parent)
    : TfrmComDj(parent)
{
    setObjectName(u"frmGz_Month"_s);
    setHeaderTable(u"Gz_MonthZb"_s);
    setDetailTable(u"Gz_Month"_s);
    setFunctionObject(u"mnuGz_Month"_s);
    setHeaderDataset(&header);
    setDetailDataset(&lines);
    setLinks(u"ID,ZBID; RQ,RQ"_s);
    setHeaderRequired(u"DJBH;RQ;F_Creater"_s);
    setDetailRequired(u"YGID"_s);
    setLineNumberField(u"HH"_s);
    setOpenMode(mode);
    setHeaderPanelShown(false);
    setToolBarShown(false);
    setContextMenuShown(false);
    setRenumbering(false);
    setSavingChangesOnly(true);
    setStatusShown(false);
    setupUi();
    // Sets the caption and the detail query before any load; IniRecord repeats this on each
    // reload.
    followTable();
}

TfrmGz_Month::~TfrmGz_Month() = default;

void TfrmGz_Month::setupUi()
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"ToolBarGz"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Creates an action owned by the form and wired to a member slot; the caller decides where it
    // is placed.
    const auto action = [this](const QString &name, const QString &text, void (TfrmGz_Month::*slot)()) {
        auto *a = new QAction(text, this);
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    auto *imports = new QMenu(this);
    imports->setObjectName(u"pmImport"_s);
    m_importHourly = imports->addAction(u"导入计时工资"_s, this, [this] { importWork(TImportJjgzFrm::Kind::Hourly); });
    m_importHourly->setObjectName(u"acImportJsgz"_s);
    m_importPiece =
        imports->addAction(u"导入计件工资"_s, this, [this] { importWork(TImportJjgzFrm::Kind::PieceRate); });
    m_importPiece->setObjectName(u"acImportJjgz"_s);
    m_import = new QToolButton(m_toolBar);
    m_import->setObjectName(u"btnImport"_s);
    m_import->setText(u"数据导入"_s);
    m_import->setMenu(imports);
    // A click opens the import menu straight away rather than triggering a default entry.
    m_import->setPopupMode(QToolButton::InstantPopup);
    m_import->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolBar->addWidget(m_import);
    m_modify = action(u"acModifyItem"_s, u"批量修改"_s, &TfrmGz_Month::modifyItems);
    m_recalc = action(u"acRecalculate"_s, u"重新计算"_s, &TfrmGz_Month::recalculate);
    m_save = new QAction(u"保存"_s, this);
    m_save->setObjectName(u"acSaveTable"_s);
    connect(m_save, &QAction::triggered, this, [this] { save(); });
    m_print = new QAction(u"打印"_s, this);
    m_print->setObjectName(u"acPrintTable"_s);
    connect(m_print, &QAction::triggered, this, [this] { printTable(); });
    m_export = action(u"acExportTable"_s, u"导出"_s, &TfrmGz_Month::exportTable);
    m_exit = new QAction(u"退出"_s, this);
    m_exit->setObjectName(u"acExitTable"_s);
    connect(m_exit, &QAction::triggered, this, &QWidget::close);
    for (QAction *a : {m_modify, m_recalc, m_save, m_print, m_export, m_exit})
        m_toolBar->addAction(a);
    addModuleToolBar(m_toolBar);

    m_addEmployees = action(u"acAddEmployee"_s, u"增加员工"_s, &TfrmGz_Month::addEmployees);
    m_addEmployees->setShortcut(QKeySequence(Qt::Key_Insert));
    // Insert adds employees whenever the focus is anywhere inside this form.
    m_addEmployees->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(m_addEmployees);
    connect(grid(), &DatasetGrid::rowDoubleClicked, this, [this] { editRow(); });

    // The callback's flag tells whether the whole tree or a single department was chosen.
    m_tree = std::make_unique<ListDepartmentTree>(this, [this](bool whole) { departmentChosen(whole); });
    setSidePanel(m_tree->panel());
    m_tree->panel()->show();
}

QString TfrmGz_Month::rowsQuery(const QString &tableId, const QString &departmentFilter)
{
    // The table id and the filter are pasted in as they are. The filter must start with " and",
    // for example " and C.ID In(3,5 )", because it follows the ZBID condition and comes before the
    // ordering.
    return u" select B.BH,B.XM,B.JG as A1,B.JG as A2,B.JG as A3,C.MC as BMMC,A.*   from Gz_Month A,YG B,BM C "
           u"  where A.ygid=B.id   and B.bmid=C.id    and ZBID = "_s
           + tableId + departmentFilter + u" order by B.BH"_s;
}

QString TfrmGz_Month::tableId() const
{
    // An empty string means no header row is loaded; callers take it to mean there is no table.
    return headerDataset() && headerDataset()->isActive() && !headerDataset()->isEmpty()
               ? headerDataset()->value(u"ID"_s).toString()
               : QString();
}

// The caption, the item list and the columns of the table the header stands on.
void TfrmGz_Month::followTable()
{
    ClientDataset *header = headerDataset();
    if (header && header->isActive() && !header->isEmpty())
        setWindowTitle(u"工资表("_s + header->value(u"F_Year"_s).toString() + u"年"_s
                       + header->value(u"F_Month"_s).toString() + u"月)"_s);
    // The catalogue is reloaded every time, so added or removed items show after a reload.
    if (TData *data = TData::instance())
        TGzItemInfors::instance().Load(data->tmp());
    QStringList fields{u"BH"_s, u"XM"_s, u"BMMC"_s};
    const TGzItemInfors &items = TGzItemInfors::instance();
    // Example: catalogue codes f01, F41 and f02 give BH, XM, BMMC, F01, F02, F41.
    for (int i = 0; i < items.Count(); ++i) {
        // the signature column comes last, once, whatever the catalogue calls it
        if (items.ItemAt(i).FCode.compare(Signature, Qt::CaseInsensitive) != 0)
            fields << items.ItemAt(i).FCode.toUpper();
    }
    fields << Signature;
    setDetailColumns(fields);
    // followTable passes the literal %1 where the table id goes, together with the current
    // department filter.
    setDetailQuery(rowsQuery(u"%1"_s, m_filter));
}

void TfrmGz_Month::buildColumns()
{
    ClientDataset *lines = detailDataset();
    DatasetGrid *g = grid();
    DatasetTableModel *model = g->datasetModel();
    if (!lines || !model)
        return;
    const TGzItemInfors &items = TGzItemInfors::instance();
    QStringList sums;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString name = model->fieldNameAt(column);
        Field *field = lines->findField(name);
        // Delegates are cleared on each rebuild, so a column whose item lost its colour or changed
        // position keeps no stale delegate.
        g->setItemDelegateForColumn(column, nullptr);
        if (name == u"BH"_s) {
            // 30 pixels held a code in the small fonts of older desktops; in today's it would show "0…"
            g->setColumnWidth(column, std::max(30, g->fontMetrics().horizontalAdvance(u"00000"_s) + 8));
            if (field) {
                field->setDisplayLabel(u"编号"_s);
                field->setReadOnly(true);
            }
        } else if (name == u"XM"_s || name == u"BMMC"_s) {
            g->setColumnWidth(column, name == u"XM"_s ? 60 : 80);
            if (field) {
                field->setDisplayLabel(name == u"XM"_s ? u"姓名"_s : u"部门"_s);
                field->setReadOnly(true);
            }
        } else if (name == Signature) {
            g->setColumnWidth(column, ItemWidth);
            if (field)
                field->setDisplayLabel(u"签名"_s);
        } else {
            g->setColumnWidth(column, ItemWidth);
            // Every item column is totalled in the footer, even when no catalogue item matches its
            // name.
            sums << name;
            for (int i = 0; i < items.Count(); ++i) {
                const TGzItemInfor &item = items.ItemAt(i);
                if (item.FCode.compare(name, Qt::CaseInsensitive) != 0)
                    continue;
                if (field) {
                    field->setDisplayLabel(item.FName);
                    field->setDisplayFormat(u"0.00"_s);
                }
                // An invalid colour means the column keeps the default delegate.
                const QColor color = GzItemColorDelegate::colorOf(item.FColor, !item.FFormula.trimmed().isEmpty());
                if (color.isValid())
                    g->setItemDelegateForColumn(column, new GzItemColorDelegate(color, g));
                // Only the first item with a matching code applies.
                break;
            }
        }
    }
    g->setFooterFields(sums);
    g->setFooterCaption(u"合计"_s);
    g->setFooterFormat(u"0.00"_s);
}

bool TfrmGz_Month::IniRecord()
{
    // The query and columns must follow the current catalogue and filter before the load, and the
    // model's columns exist only after it, hence this order.
    followTable();
    const bool loaded = TfrmComDj::IniRecord();
    buildColumns();
    return loaded;
}

void TfrmGz_Month::showEvent(QShowEvent *event)
{
    // opened from the list as a single bill, yet Ctrl+Up/Down/Home go on to the list's other months
    if (!m_treeLoaded)
        setSingleBill(false);
    TfrmComDj::showEvent(event);
    // the framework set its own footer of amounts on the first show
    buildColumns();
    if (m_treeLoaded)
        return;
    m_treeLoaded = true;
    // nearly the whole work area, whatever size the framework gave a bill: a month is wide
    if (QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        // Placed 15 pixels below the top of the work area, 20 pixels narrower and 50 pixels
        // shorter than it.
        setGeometry(area.left(), area.top() + 15, area.width() - 20, area.height() - 50);
    }
    loadTree();
}

void TfrmGz_Month::loadTree()
{
    TGlobal *session = TGlobal::instance();
    const QString source =
        session && !session->FRights.FDeptSource.trimmed().isEmpty() ? session->FRights.FDeptSource : u" BM C "_s;
    m_tree->showCompanyTree(
        u"pBm"_s, u" SELECT A.MC  AS ParentName, C.*  FROM  "_s + source + u" LEFT JOIN  BM  A ON C.ParentCode=A.ID"_s,
        session ? session->FRights.FCompanyName : QString());
    if (TData *data = TData::instance()) {
        ClientDataset rows(&data->cn(), u"pBm"_s);
        // The tree is filled only if its rows loaded.
        if (m_tree->load(rows))
            m_tree->fill(&rows);
    }
    m_tree->tree()->scrollToTop();
}

void TfrmGz_Month::departmentChosen(bool wholeTree)
{
    QString filter;
    if (wholeTree) {
        const TGlobal *session = TGlobal::instance();
        // For the whole tree, rows are restricted to the permitted department list only when data
        // rights apply; otherwise there is no filter at all.
        if (session && session->FRights.FDataRights)
            filter = u" and C.ID In("_s + session->FRights.FDeptIDList + u" )"_s;
    } else {
        filter = ListDepartmentTree::filterSql(u"C.ID"_s, m_tree->currentKey());
    }
    setDepartmentFilter(filter);
}

void TfrmGz_Month::setDepartmentFilter(const QString &filter)
{
    // reloading would drop what is typed
    if (!savePending())
        return;
    m_filter = filter;
    reload();
}

bool TfrmGz_Month::savePending()
{
    // True when there is nothing to save or the save succeeded.
    return !canSave() || save();
}

void TfrmGz_Month::reload()
{
    IniRecord();
    SetButton();
}

void TfrmGz_Month::recalculate()
{
    // Refused in view mode, without a table, or when pending changes cannot be saved; the screen
    // reloads only if the recalculation reports success.
    if (openMode() == OpenMode::View || tableId().isEmpty() || !savePending())
        return;
    if (TGzItemInfors::instance().Recalculate(tableId()))
        reload();
}

void TfrmGz_Month::modifyItems()
{
    if (openMode() == OpenMode::View || tableId().isEmpty() || !savePending())
        return;
    TModifyItemFrm dialog(this);
    // The changes are applied only after the dialog is accepted, and the screen reloads only if
    // applying succeeds.
    if (dialog.exec() == QDialog::Accepted && dialog.Apply(tableId()))
        reload();
}

void TfrmGz_Month::importWork(TImportJjgzFrm::Kind kind)
{
    if (openMode() == OpenMode::View || tableId().isEmpty())
        return;
    const TGzItemInfor *item =
        TGzItemInfors::instance().FindByName(kind == TImportJjgzFrm::Kind::PieceRate ? u"计件工资"_s : u"计时工资"_s);
    if (!item)
        return;
    // The check reads stored rows before saving, so rows appended but not yet saved do not count.
    if (!CommonRoutines::RecordExists(u"select ZBID from Gz_Month where ZBID = "_s + SqlText::quoted(tableId()))) {
        UiService::current().warning(u"数据为空，不能导入！"_s);
        return;
    }
    if (!savePending())
        return;
    TImportJjgzFrm dialog(item->FCode, kind, tableId(), this);
    if (dialog.exec() == QDialog::Accepted)
        reload();
}

void TfrmGz_Month::printTable(const QString &pdfFile)
{
    GridPrintout printout(*grid(), windowTitle());
    GridPrintout::Frame frame;
    frame.landscape = true;
    // One total per grid column, taken from the footer text.
    for (int column = 0; column < grid()->datasetModel()->columnCount(); ++column)
        frame.totals << grid()->footerText(column);
    printout.setFrame(frame);
    // An empty path opens a preview; otherwise the table is written to that PDF file.
    if (pdfFile.isEmpty())
        printout.preview(this);
    else if (!printout.printToPdf(pdfFile))
        UiService::current().error(u"打印失败：无法写入文件 %1"_s.arg(pdfFile));
}

void TfrmGz_Month::addEmployees()
{
    // A direct call obeys the same enabled state as the action.
    if (!m_addEmployees->isEnabled())
        return;
    TFrmEmpSel selector(this);
    if (selector.exec() != QDialog::Accepted)
        return;
    QList<QPair<QString, QString>> chosen;
    for (const TFrmEmpSel::Entry &entry : selector.selected())
        chosen.append({entry.id, entry.name});
    // What comes back is the names of chosen employees who were already on the table.
    const QStringList present = appendEmployees(chosen);
    if (!present.isEmpty())
        UiService::current().warning(u"以下员工已在本工资表中，未重复添加：%1"_s.arg(present.join(u"、"_s)));
}

QStringList TfrmGz_Month::appendEmployees(const QList<QPair<QString, QString>> &idsAndNames)
{
    ClientDataset *lines = detailDataset();
    if (!lines || !lines->isActive() || tableId().isEmpty())
        return {};
    // the rows not shown count too: a second row of one employee would be refused at the save
    QSet<QString> onTable;
    qint64 lastLine = 0;
    ClientDataset stored(lines->connection(), u"pTmp"_s);
    stored.setCommandText(u"select YGID, HH from Gz_Month where ZBID = "_s + SqlText::quoted(tableId()));
    stored.open();
    stored.fetchAll();
    for (int r = 0; r < stored.recordCount(); ++r) {
        onTable.insert(stored.valueAt(r, 0).toString());
        lastLine = std::max(lastLine, stored.valueAt(r, 1).toLongLong());
    }
    const int employee = lines->fieldByName(u"YGID"_s).index();
    const int line = lines->fieldByName(u"HH"_s).index();
    for (int r = 0; r < lines->recordCount(); ++r) {
        onTable.insert(lines->valueAt(r, employee).toString());
        lastLine = std::max(lastLine, lines->valueAt(r, line).toLongLong());
    }
    QStringList present;
    // Inserting each added id also stops the same employee being added twice from one selection.
    for (const auto &[id, name] : idsAndNames) {
        if (onTable.contains(id)) {
            present << name;
            continue;
        }
        onTable.insert(id);
        lines->append();
        for (Field *field : lines->fields()) {
            // Numeric, non-calculated fields that FormulaParser accepts as item columns by their
            // upper-case name start at zero.
            if (field->isNumeric() && !field->isCalculated() && FormulaParser::isItemColumn(field->name().toUpper()))
                field->setValue(0);
        }
        lines->setValue(u"YGID"_s, id.toLongLong());
        lines->setValue(u"XM"_s, name);
        lines->setValue(u"HH"_s, ++lastLine);
        lines->post();
    }
    return present;
}

void TfrmGz_Month::editRow()
{
    ClientDataset *lines = detailDataset();
    if (openMode() == OpenMode::View || !lines || !lines->isActive() || lines->isEmpty())
        return;
    TfrmGz_MonthEdit dialog(*lines, *grid(), false, this);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // Any record the dialog left in edit or insert is cancelled, so only what it posted remains to
    // be saved.
    if (lines->state() != ClientDataset::State::Browse)
        lines->cancel();
    if (confirmed && canSave())
        save();
}

void TfrmGz_Month::SetButton()
{
    TfrmComDj::SetButton();
    if (!m_toolBar)
        return;
    // rows are people: added through the selector only, never deleted here
    commands().addLine->setEnabled(false);
    commands().deleteLine->setEnabled(false);
    const bool editable = openMode() != OpenMode::View;
    const TGzItemInfors &items = TGzItemInfors::instance();
    m_importPiece->setEnabled(editable && items.FindByName(u"计件工资"_s));
    m_importHourly->setEnabled(editable && items.FindByName(u"计时工资"_s));
    m_import->setEnabled(m_importPiece->isEnabled() || m_importHourly->isEnabled());
    m_modify->setEnabled(editable);
    m_recalc->setEnabled(editable);
    m_save->setEnabled(editable);
    // rows may be added while changes are pending, or where new bills may be made
    m_addEmployees->setEnabled(editable && (canSave() || rights().canInsert()));
}

bool TfrmGz_Month::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid() && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QModelIndex at = grid()->currentIndex();
        // past the last cell of the last row there is no one to add
        if (enter && at.isValid() && !grid()->isEditingCell() && at.row() == grid()->model()->rowCount() - 1
            && at.column() == grid()->model()->columnCount() - 1)
            return true;
    }
    return TfrmComDj::eventFilter(watched, event);
}
