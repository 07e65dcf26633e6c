/*
 * Builds the report window: a tool bar, a period panel and a splitter holding the grid over the
 * read-only cdsQry, with the filter row in the grid's title band. OpenDataSet clears cdsQry's
 * filter and sort, runs m_sql and fetches every row. It then lays out the columns, formats and
 * sums, rebuilds the filter row and loads the saved layout before afterOpen. Title clicks feed a
 * ReportSort whose keys both sort the dataset and mark the titles. A double-clicked row goes first
 * to the shared row opener and then to a document opener looked up by the row's LX value; both
 * registries are statics shared by every report window.
 */
#include "tfrmrptmodal.h"

#include "buttonedit.h"
#include "clientdataset.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "dateranges.h"
#include "field.h"
#include "gridfileexport.h"
#include "gridprintout.h"
#include "reportfilterrow.h"
#include "reportgridlayout.h"
#include "reporttablemodel.h"
#include "tdata.h"
#include "tglobal.h"
#include "tprocallbuttonobj.h"
#include "uiservice.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// A function-local static, built on first use and shared by all windows; keys are trimmed and
// upper-cased on insert, removal and lookup.
QHash<QString, TFrmRptModal::DocumentOpener> &openers()
{
    static QHash<QString, TFrmRptModal::DocumentOpener> table;
    return table;
}

TFrmRptModal::RowOpener &rowOpener()
{
    // One row opener for every window; it stays empty until setRowOpener is called.
    static TFrmRptModal::RowOpener opener;
    return opener;
}

// Plain substring matching on a name the caller has already upper-cased, so each part must be
// upper case too.
bool nameHasAny(const QString &upper, std::initializer_list<const char16_t *> parts)
{
    for (const char16_t *part : parts) {
        if (upper.contains(QStringView(part)))
            return true;
    }
    return false;
}
} // namespace

TFrmRptModal::TFrmRptModal(QWidget *parent)
    : TFrmLumoBase(parent)
{
    setObjectName(u"FrmRptModal"_s);
    setWindowTitle(u"报表模板"_s);
    cdsQry = new ClientDataset(this);
    cdsQry->setObjectName(u"cdsQry"_s);
    cdsQry->setProviderName(u"pQryPub"_s);
    cdsQry->setPacketRecords(10000);
    cdsQry->setReadOnly(true);
    // Without a data module the dataset has no connection until setConnection supplies one.
    if (TData *data = TData::instance())
        cdsQry->setConnection(&data->cn());
    setupUi();

    // DefaultRange runs last, so whatever it puts in the pickers wins over the month-to-today
    // start.
    m_from->setDate(DateRanges::FirstOfMonth(DateRanges::today()));
    m_to->setDate(DateRanges::today());
    DateRanges::DefaultRange(m_from, m_to);
}

TFrmRptModal::~TFrmRptModal() = default;

void TFrmRptModal::setupUi()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(u"ToolBar1"_s);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Buttons are appended in call order, so the bar reads 统计, 操作, 打印, 退出; addToolButton later
    // inserts before 退出 to keep it last.
    const auto addButton = [this](const QString &name, const QString &text) {
        auto *button = new QToolButton(m_toolBar);
        button->setObjectName(name);
        button->setText(text);
        m_toolBar->addWidget(button);
        return button;
    };
    connect(addButton(u"btnRun"_s, u"统计"_s), &QToolButton::clicked, this, [this] { runReport(); });
    QToolButton *operate = addButton(u"btnOperate"_s, u"操作"_s);
    m_operations = new QMenu(operate);
    m_operations->setObjectName(u"PopOperate"_s);
    QAction *exportAction = m_operations->addAction(u"导出Excel"_s, this, [this] { exportGrid(); });
    exportAction->setObjectName(u"actExport"_s);
    QAction *widths = m_operations->addAction(u"保存表格当前列宽"_s, this, [this] {
        // A failed write is reported with the export's write-failure text.
        if (!saveLayout())
            UiService::current().error(GridFileExport::writeFailedText());
    });
    widths->setObjectName(u"actSaveWidths"_s);
    operate->setMenu(m_operations);
    // InstantPopup opens the menu on any click of 操作 rather than only on its arrow.
    operate->setPopupMode(QToolButton::InstantPopup);
    connect(addButton(u"btnPrint"_s, u"打印"_s), &QToolButton::clicked, this, [this] { print(); });
    connect(addButton(u"btnExit"_s, u"退出"_s), &QToolButton::clicked, this, [this] { close(); });
    layout->addWidget(m_toolBar);

    m_topPanel = new QWidget(this);
    m_topPanel->setObjectName(u"Panel1"_s);
    m_topLayout = new QHBoxLayout(m_topPanel);
    m_topLayout->setContentsMargins(8, 6, 8, 6);
    m_dateLabel = new QLabel(u"日期："_s, m_topPanel);
    m_from = new QDateEdit(m_topPanel);
    m_from->setObjectName(u"dtpFrom"_s);
    m_toLabel = new QLabel(u"至"_s, m_topPanel);
    m_to = new QDateEdit(m_topPanel);
    m_to->setObjectName(u"dtpTo"_s);
    for (QDateEdit *picker : {m_from, m_to}) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(u"yyyy-MM-dd"_s);
    }
    m_periodLabel = new QLabel(u"时段"_s, m_topPanel);
    m_period = new QComboBox(m_topPanel);
    m_period->setObjectName(u"cbPeriod"_s);
    m_period->addItems(
        {u"今天"_s, u"昨天"_s, u"前天"_s, u"本周"_s, u"上周"_s, u"本月"_s, u"上月"_s, u"本年"_s, u"上年"_s});
    // With no entry shown, the combo does not name a period the pickers were not set from.
    m_period->setCurrentIndex(-1);
    connect(m_period, &QComboBox::textActivated, this, &TFrmRptModal::choosePeriod);
    for (QWidget *w : std::initializer_list<QWidget *>{m_dateLabel, m_from, m_toLabel, m_to, m_periodLabel, m_period})
        m_topLayout->addWidget(w);
    m_topLayout->addStretch(1);
    layout->addWidget(m_topPanel);

    m_body = new QSplitter(Qt::Horizontal, this);
    m_gridArea = new QWidget(m_body);
    QWidget *gridArea = m_gridArea;
    auto *gridLayout = new QVBoxLayout(gridArea);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    m_grid = new DatasetGrid(gridArea);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_grid->setReadOnly(true);
    // The model is parented to the grid, so it goes when the grid goes.
    m_model = new ReportTableModel(m_grid);
    m_grid->setDatasetModel(m_model);
    m_model->setDataset(cdsQry);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    // the grid's own indicator shows one key only; the titles carry every key's marker
    m_grid->horizontalHeader()->setSortIndicatorShown(false);
    // The filter row is not added to gridLayout; it takes its place inside the grid's title area.
    m_filterRow = new ReportFilterRow(m_grid);
    m_filterRow->setObjectName(u"FilterRow"_s);
    gridLayout->addWidget(m_grid, 1);
    m_body->addWidget(gridArea);
    layout->addWidget(m_body, 1);
    connect(m_grid, &DatasetGrid::titleClicked, this, &TFrmRptModal::onTitleClicked);
    // Every double-click goes through openDocumentOfCurrentRow, which works from the dataset's
    // current row.
    connect(m_grid, &DatasetGrid::rowDoubleClicked, this, [this] { openDocumentOfCurrentRow(); });
    resize(820, 560);
}

void TFrmRptModal::setConnection(RemoteConnection *connection)
{
    cdsQry->setConnection(connection);
}

QDate TFrmRptModal::dateFrom() const
{
    return m_from->date();
}

QDate TFrmRptModal::dateTo() const
{
    return m_to->date();
}

void TFrmRptModal::showOnlyToPicker(const QString &label)
{
    m_dateLabel->setText(label);
    m_from->hide();
    m_toLabel->hide();
    m_periodLabel->hide();
    m_period->hide();
}

void TFrmRptModal::setSideWidget(QWidget *widget)
{
    // The side widget goes in at index 0, so the grid area becomes index 1 and takes all stretch.
    // A window 820 wide with a side minimum of 150 gets sizes 200 and 620. Below 400 wide, the
    // grid is still given 200.
    m_body->insertWidget(0, widget);
    m_body->setStretchFactor(0, 0);
    m_body->setStretchFactor(1, 1);
    const int side = std::max(widget->minimumWidth(), 200);
    m_body->setSizes({side, std::max(side, width() - side)});
}

QToolButton *TFrmRptModal::toolButton(const QString &name) const
{
    return m_toolBar->findChild<QToolButton *>(name);
}

QToolButton *TFrmRptModal::addToolButton(const QString &name, const QString &text)
{
    auto *button = new QToolButton(m_toolBar);
    button->setObjectName(name);
    button->setText(text);
    // If no 退出 button is found, exit stays null, and insertWidget with a null action appends the
    // button at the end.
    QAction *exit = nullptr;
    for (QAction *action : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(action) == toolButton(u"btnExit"_s))
            exit = action;
    }
    m_toolBar->insertWidget(exit, button);
    return button;
}

void TFrmRptModal::addToBody(QWidget *widget)
{
    m_body->addWidget(widget);
    m_body->setStretchFactor(m_body->indexOf(widget), 1);
}

void TFrmRptModal::setToolButtonVisible(const QString &name, bool visible)
{
    // a widget on a tool bar shows and hides through its action
    for (QAction *action : m_toolBar->actions()) {
        if (m_toolBar->widgetForAction(action) == toolButton(name))
            action->setVisible(visible);
    }
}

void TFrmRptModal::choosePeriod(const QString &name)
{
    QDate from = m_from->date();
    QDate to = m_to->date();
    // NamedRange starts from the current dates; the pickers change only when it accepts the name.
    if (DateRanges::NamedRange(name, from, to)) {
        m_from->setDate(from);
        m_to->setDate(to);
    }
}

void TFrmRptModal::runReport()
{
    OpenDataSet();
}

bool TFrmRptModal::OpenDataSet()
{
    bool opened = false;
    {
        // The notice lives only in this block, so the waiting notice ends before the grid is laid
        // out below.
        UiScope notice = UiService::current().waitNotice(u"正在查询，请稍候..."_s);
        try {
            cdsQry->close();
            // The previous run's filter and sort are dropped so the new rows arrive unfiltered and
            // in query order.
            cdsQry->setFiltered(false);
            cdsQry->setFilter({});
            cdsQry->clearSort();
            cdsQry->setCommandText(m_sql);
            cdsQry->open();
            cdsQry->fetchAll();
            opened = true;
        } catch (...) {
            const QString message = DatasetFailure::message();
            // Resetting the scope closes the waiting notice before any error box. An empty message
            // shows nothing.
            notice = UiScope();
            if (!message.isEmpty())
                UiService::current().error(message);
        }
    }
    // The sort is reset even when the query failed, so the titles lose their markers either way.
    m_sort.clear();
    m_model->setSortState(m_sort);
    if (!opened)
        return false;
    // Order matters: iniColCaption reads the model's columns set by applyColumns, and the filter
    // row needs the final columns. loadLayout runs after applyColumns, so saved widths override
    // the widths given in m_columns.
    applyColumns();
    iniColCaption();
    m_filterRow->rebuild();
    loadLayout();
    afterOpen();
    return true;
}

void TFrmRptModal::applyColumns()
{
    QStringList fields;
    // Captions are set before setColumnFields so the new columns show them at once.
    for (const Column &column : std::as_const(m_columns)) {
        fields << column.field;
        if (!column.caption.isEmpty())
            m_model->setCaption(column.field, column.caption);
    }
    m_model->setColumnFields(fields);
    QHeaderView *header = m_grid->horizontalHeader();
    for (const Column &column : std::as_const(m_columns)) {
        const int section = m_model->columnOf(column.field);
        // A listed field that the query did not return is skipped.
        if (section < 0)
            continue;
        header->setSectionHidden(section, column.hidden);
        if (column.width > 0)
            header->resizeSection(section, column.width);
    }
}

void TFrmRptModal::iniColCaption()
{
    QStringList sums;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        Field *field = m_model->fieldAt(c);
        if (!field)
            continue;
        const QString upper = field->name().toUpper();
        const QString caption = m_model->headerData(c, Qt::Horizontal).toString();
        const Column *own = nullptr;
        // If a field is listed twice, the last matching column wins.
        for (const Column &column : std::as_const(m_columns)) {
            if (column.field.compare(field->name(), Qt::CaseInsensitive) == 0)
                own = &column;
        }
        if (caption.contains(u"价"_s) || caption.contains(u"金额"_s) || upper.contains(u"PRICE"_s))
            field->setDisplayFormat(u"0.00"_s);
        if (nameHasAny(upper, {u"DJ", u"AMOUNT", u"JE"}))
            field->setDisplayFormat(u"#,0.00"_s);
        else if (nameHasAny(upper, {u"SL", u"NZK"}))
            field->setDisplayFormat(u"#,0.###"_s);
        if (own && !own->format.isEmpty())
            field->setDisplayFormat(own->format);
        // amounts add up; unit prices do not
        if ((own && own->sum) || (!own && nameHasAny(upper, {u"AMOUNT", u"JE"})))
            sums << field->name();
    }
    m_grid->setFooterFields(sums);
    // With no sums the footer caption is cleared too.
    m_grid->setFooterCaption(sums.isEmpty() ? QString() : u"合计"_s);
    m_model->refreshColumns();
}

void TFrmRptModal::onTitleClicked(const QString &field)
{
    // Clicks while no data is open change nothing, so keys and markers only exist alongside an
    // open dataset.
    if (!cdsQry->isActive())
        return;
    m_sort.click(field);
    // The dataset is re-sorted before the titles are told to redraw their markers.
    cdsQry->setSort(m_sort.keys());
    m_model->setSortState(m_sort);
}

QString TFrmRptModal::printedPeriod() const
{
    return u"日期: "_s + dateFrom().toString(u"yyyy-MM-dd"_s) + u" 至 "_s + dateTo().toString(u"yyyy-MM-dd"_s);
}

GridPrintout::Frame TFrmRptModal::printFrame() const
{
    GridPrintout::Frame frame;
    frame.captionPoints = 14;
    frame.subCaption = printedPeriod();
    frame.pageNumbers = false;
    // One total per model column, blank where a column has no sum, so positions line up with the
    // grid; none at all when no footer is shown.
    if (!m_grid->footerFields().isEmpty()) {
        for (int c = 0; c < m_model->columnCount(); ++c)
            frame.totals << m_grid->footerText(c);
    }
    // Without a session the signature after 制单 is left blank.
    const QString user = TGlobal::instance() ? TGlobal::instance()->FRights.FUserName : QString();
    frame.closingLine = u"制单: "_s + user + u"\t\t打印日期："_s + DateRanges::today().toString(u"yyyy-MM-dd"_s);
    return frame;
}

void TFrmRptModal::print()
{
    GridPrintout printout(*m_grid, windowTitle());
    printout.setFrame(printFrame());
    // A set print file skips the preview entirely; a failed write uses the export's failure text.
    if (!m_printFile.isEmpty()) {
        if (!printout.printToPdf(m_printFile))
            UiService::current().error(GridFileExport::writeFailedText());
        return;
    }
    printout.preview(this);
}

void TFrmRptModal::exportGrid()
{
    GridFileExport::exportGrid(*m_grid, cdsQry, windowTitle());
}

bool TFrmRptModal::saveLayout()
{
    return ReportGridLayout::save(*m_grid, objectName());
}

void TFrmRptModal::loadLayout()
{
    ReportGridLayout::load(*m_grid, objectName());
}

void TFrmRptModal::setDocumentOpener(const QString &type, DocumentOpener opener)
{
    // The type is normalised exactly as the lookup in openDocumentOfCurrentRow does, so " xs " and
    // "XS" share one entry.
    openers().insert(type.trimmed().toUpper(), std::move(opener));
}

void TFrmRptModal::removeDocumentOpener(const QString &type)
{
    openers().remove(type.trimmed().toUpper());
}

void TFrmRptModal::setRowOpener(RowOpener opener)
{
    rowOpener() = std::move(opener);
}

QVariantHash TFrmRptModal::currentRowValues() const
{
    QVariantHash row;
    if (!cdsQry->isActive() || cdsQry->isEmpty())
        return row;
    for (const Field *field : cdsQry->fields())
        row.insert(field->name(), field->value());
    return row;
}

void TFrmRptModal::openDocumentOfCurrentRow()
{
    if (!cdsQry->isActive() || cdsQry->isEmpty())
        return;
    // The row opener gets the row first; when it returns false, the LX openers below still get
    // their turn.
    if (rowOpener() && rowOpener()(windowTitle(), currentRowValues(), this))
        return;
    // Only captions holding 明细 drill down by type; other reports ignore the double-click.
    if (!windowTitle().contains(u"明细"_s))
        return;
    const Field *typeField = cdsQry->findField(u"LX"_s);
    const Field *idField = cdsQry->findField(u"ZBID"_s);
    // ZBID is preferred, and ID is used only when no ZBID column exists.
    if (!idField)
        idField = cdsQry->findField(u"ID"_s);
    if (!typeField || !idField)
        return;
    const QString type = typeField->value().toString().trimmed().toUpper();
    const qint64 id = idField->value().toLongLong();
    const auto opener = openers().constFind(type);
    // One error covers a blank type, a zero ID, an unknown type and a registered but empty opener.
    if (type.isEmpty() || id == 0 || opener == openers().constEnd() || !*opener) {
        UiService::current().error(cannotOpenText(), u"操作失败"_s);
        return;
    }
    (*opener)(id, this);
}

void TFrmRptModal::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // m_prepared limits this to the first show, so combos are not filled twice and button edits
    // are not connected again.
    if (!m_prepared) {
        m_prepared = true;
        prepareControls();
    }
}

void TFrmRptModal::prepareControls()
{
    for (QComboBox *combo : findChildren<QComboBox *>()) {
        // Combos that already hold items, such as the period combo, keep them; only empty ones are
        // filled.
        if (combo->count() == 0)
            fillCombo(*combo);
    }
    for (ButtonEdit *edit : findChildren<ButtonEdit *>()) {
        connect(edit, &ButtonEdit::buttonClicked, this, [this, edit] { buttonEditClicked(*edit); });
    }
}

void TFrmRptModal::buttonEditClicked(ButtonEdit &edit)
{
    TProcAllButtonObj::instance().ButtonClick(edit);
}

void TFrmRptModal::fillCombo(QComboBox &combo)
{
    TData *data = TData::instance();
    TGlobal *session = TGlobal::instance();
    if (!data || !session)
        return;
    QString sql;
    // Only CombDept and CombEmp have a query; any other empty combo stays empty.
    if (combo.objectName() == u"CombDept"_s)
        sql = u" select MC from"_s + session->FRights.FDeptSource + u" order by MC"_s;
    else if (combo.objectName() == u"CombEmp"_s)
        sql = session->FRights.FEmployeeNameSQL;
    if (sql.trimmed().isEmpty())
        return;
    // The pool dataset is shared, so it is closed after use both on success and on failure.
    ClientDataset &rows = data->poolDataset();
    try {
        rows.close();
        rows.setCommandText(sql);
        rows.open();
        rows.fetchAll();
        // 所有 is placed first and selected, so the combo starts on it ahead of the rows read.
        QStringList names{u"所有"_s};
        for (rows.first(); !rows.eof(); rows.next())
            names << rows.field(0).value().toString();
        rows.close();
        combo.addItems(names);
        combo.setCurrentIndex(0);
    } catch (...) {
        rows.close();
        DatasetFailure::report();
    }
}
