/*
 * Lets the clerk import rows from an .xlsx workbook: the grid lists the table's importable fields
 * from ExportCompTable, its third column holds the workbook heading matched to each field, and a
 * checklist picks the sheets to read. chooseFile makes sure the template exists, asks for a file
 * and hands it to openWorkbook. openWorkbook reads the first sheet's first row as headings,
 * proposes a match per caption and refills the sheet list. importData checks that a workbook is
 * open, that the first field is mapped and that a sheet is ticked, then hands the reader,
 * mapping() and tickedSheets() to EmployeeImport. Headings are changed through one combo box laid
 * over the clicked cell, and editHeading, commitHeading and eventFilter share m_editRow to know
 * which row it serves.
 */
#include "tfrmtranexcel.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "gridexport.h"
#include "programfolder.h"
#include "sqltext.h"
#include "uiservice.h"
#include "xlsxerror.h"
#include "xlsxreader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Column indexes of m_grid in the order of its header labels; HeadingColumn is the only column
// editHeading reacts to.
enum GridColumn { NumberColumn, CaptionColumn, HeadingColumn };
}

// The widgets must exist before loadMapping runs, because it clears m_line and fills m_grid.
TFrmTranExcel::TFrmTranExcel(const QString &module, const QString &table, bool numbered, QWidget *parent)
    : TFrmLumoBase(parent), m_module(module), m_table(table), m_numbered(numbered)
{
    setObjectName(u"FrmTranExcel"_s);
    setWindowTitle(u"从EXCEL文件导入数据库"_s);
    setupUi();
    loadMapping();
}

TFrmTranExcel::~TFrmTranExcel() = default;

void TFrmTranExcel::setupUi()
{
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(u"sgField"_s);
    m_grid->setHorizontalHeaderLabels({QString(), u"源字段名"_s, u"对应的Excel字段"_s});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are never typed into; the heading text comes from openWorkbook's proposal or from
    // m_headingBox, opened on a click.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setColumnWidth(NumberColumn, 36);
    m_grid->setColumnWidth(CaptionColumn, 130);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    connect(m_grid, &QTableWidget::cellClicked, this, &TFrmTranExcel::editHeading);

    // A child of the viewport, so the rectangle from visualItemRect, which is in viewport
    // coordinates, places the box exactly over the cell; the event filter lets losing focus commit
    // the choice.
    m_headingBox = new QComboBox(m_grid->viewport());
    m_headingBox->setObjectName(u"cbExcelField"_s);
    m_headingBox->hide();
    m_headingBox->installEventFilter(this);
    connect(m_headingBox, &QComboBox::activated, this, &TFrmTranExcel::commitHeading);

    m_sheets = new QListWidget(this);
    m_sheets->setObjectName(u"clbSheets"_s);
    m_all = new QCheckBox(u"全选"_s, this);
    m_all->setObjectName(u"cbAll"_s);
    connect(m_all, &QCheckBox::clicked, this, &TFrmTranExcel::tickAll);

    auto *help =
        new QLabel(u"【源字段名】：是指在本系统资料中显示的字段名称\n"
                   u"【对应的Excel字段】：是指在EXCEL表格中显示的第一行名称。请从对应的EXCEL字段列表中选择相应\n"
                   u"  的项目来匹配源字段；若没有相应的源字段，请把该源字段清空即可。"_s,
                   this);
    help->setObjectName(u"lblHelp"_s);
    auto *open = new QPushButton(u"1.选择源Excel文件"_s, this);
    open->setObjectName(u"btnOpen"_s);
    auto *import = new QPushButton(u"2.导入数据到数据库"_s, this);
    import->setObjectName(u"btnImport"_s);
    auto *close = new QPushButton(u"关闭"_s, this);
    close->setObjectName(u"btnClose"_s);
    // With autoDefault off, Enter pressed in the grid or the drop-down does not fire open, import
    // or close as the dialog's default button.
    for (QPushButton *button : {open, import, close})
        button->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &TFrmTranExcel::chooseFile);
    connect(import, &QPushButton::clicked, this, &TFrmTranExcel::importData);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    m_bar = new QProgressBar(this);
    m_bar->setObjectName(u"ProgressBar1"_s);
    m_bar->setValue(0);
    m_line = new QLabel(this);
    m_line->setObjectName(u"lblProgress"_s);

    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(u"字段映射："_s, this));
    left->addWidget(m_grid);
    auto *sheetHead = new QHBoxLayout;
    sheetHead->addWidget(new QLabel(u"选择需要导入的EXCEL文件工作表："_s, this));
    sheetHead->addStretch();
    sheetHead->addWidget(m_all);
    auto *right = new QVBoxLayout;
    right->addLayout(sheetHead);
    right->addWidget(m_sheets);
    right->addWidget(open);
    right->addWidget(import);
    right->addWidget(close);
    auto *top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto *column = new QVBoxLayout(this);
    column->addLayout(top, 1);
    column->addWidget(help);
    column->addWidget(m_bar);
    column->addWidget(m_line);
    resize(720, 520);
}

// Rows come in OrderIndex order, and each row's Code is appended to m_codes at the same index as
// its grid row, which mapping() relies on through m_codes.value(r). When the query fails the grid
// stays empty, and importData then stops at its check of the first entry.
void TFrmTranExcel::loadMapping()
{
    m_line->clear();
    ClientDataset &query = CommonRoutines::PoolDataset();
    const QString sql = u"select Code,Name,DataType from ExportCompTable where Type = %1 and LUMOSystem = %2 "
                        u"order by OrderIndex"_s.arg(SqlText::quoted(m_table), SqlText::quoted(m_module));
    if (!CommonRoutines::ExecSQL(query, sql, true))
        return;
    query.fetchAll();
    m_grid->setRowCount(query.recordCount());
    for (int r = 0; r < query.recordCount(); ++r) {
        m_codes << query.valueAt(r, 0).toString();
        auto *number = new QTableWidgetItem(QString::number(r + 1));
        number->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, NumberColumn, number);
        m_grid->setItem(r, CaptionColumn, new QTableWidgetItem(query.valueAt(r, 1).toString()));
        // Every row gets an empty heading item, so later code can call item(r, HeadingColumn)
        // without a null check.
        m_grid->setItem(r, HeadingColumn, new QTableWidgetItem);
    }
    // Closed once its values are copied into the grid and m_codes.
    query.close();
}

// Only a missing file is written, so a template already in the folder is kept. The model has no
// rows and one column per mapping row, headed by its caption; three mapping rows give a header row
// of three captions in grid order.
void TFrmTranExcel::ensureTemplate() const
{
    const QString fileName = ProgramPath(TemplateFileName);
    if (QFileInfo::exists(fileName))
        return;
    QStandardItemModel captions(0, m_grid->rowCount());
    for (int r = 0; r < m_grid->rowCount(); ++r)
        captions.setHeaderData(r, Qt::Horizontal, m_grid->item(r, CaptionColumn)->text());
    // a missing template is no reason to stop the import
    (void)GridExport::writeWorkbook(captions, fileName);
}

// ensureTemplate runs before the message naming the template, so the file it points to exists
// unless writing failed. Cancelling the dialog keeps the current workbook and mapping.
void TFrmTranExcel::chooseFile()
{
    UiService &ui = UiService::current();
    ensureTemplate();
    ui.information(u"源Excel表格格式请看安装目录下面的《数据导入模板.xlsx》"_s, u"提示"_s);
    FileRequest request;
    request.directory = ProgramFolder::path();
    request.filter = u"Excel 工作表 (*.xlsx)|*.xlsx"_s;
    const FileChoice choice = ui.openFile(request);
    if (!choice.accepted())
        return;
    QString fileName = choice.fileName;
    // A name without a suffix gets one, so "data" becomes "data.xlsx"; a name with another suffix
    // is kept and left to openWorkbook to refuse.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += u".xlsx"_s;
    openWorkbook(fileName);
}

// The reader is built in a local, and sheet(0) is touched inside the try, so an XlsxError from
// either is shown here. m_reader, the headings and the mapping are replaced only on success; a
// failed open keeps the previous workbook.
bool TFrmTranExcel::openWorkbook(const QString &fileName)
{
    std::unique_ptr<XlsxReader> reader;
    try {
        reader = std::make_unique<XlsxReader>(fileName);
        if (reader->sheetCount() > 0)
            reader->sheet(0);
    } catch (const XlsxError &e) {
        UiService::current().error(e.message(), u"提示"_s);
        return false;
    }
    m_reader = std::move(reader);
    // Headings are the non-blank, trimmed cells of row 1, columns 1 to HeadingColumns; a blank
    // cell is skipped rather than kept, and duplicates are kept.
    m_headings.clear();
    if (m_reader->sheetCount() > 0) {
        const XlsxReader::Sheet &first = m_reader->sheet(0);
        for (int c = 1; c <= HeadingColumns; ++c) {
            const QString heading = first.text(1, c).trimmed();
            if (!heading.isEmpty())
                m_headings << heading;
        }
    }
    // Each caption gets the first heading equal to it ignoring case, so a caption "Name" takes the
    // heading "NAME". A row without a match is cleared, which also drops a choice made for an
    // earlier workbook.
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString caption = m_grid->item(r, CaptionColumn)->text();
        QString proposed;
        for (const QString &heading : std::as_const(m_headings)) {
            if (heading.compare(caption, Qt::CaseInsensitive) == 0) {
                proposed = heading;
                break;
            }
        }
        m_grid->item(r, HeadingColumn)->setText(proposed);
    }
    // Only the first sheet starts ticked, and the select-all box is reset to match.
    m_sheets->clear();
    for (const QString &name : m_reader->sheetNames()) {
        auto *item = new QListWidgetItem(name, m_sheets);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    if (m_sheets->count() > 0) {
        m_sheets->item(0)->setCheckState(Qt::Checked);
        m_sheets->setCurrentRow(0);
    }
    m_all->setChecked(false);
    return true;
}

// One entry per grid row in grid order, with the code at the same index (empty when m_codes is
// shorter). The first entry is the key field that importData requires to be mapped.
QList<EmployeeImport::Mapping> TFrmTranExcel::mapping() const
{
    QList<EmployeeImport::Mapping> entries;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString heading = m_grid->item(r, HeadingColumn)->text();
        // a heading typed in earlier that this workbook does not have maps nothing
        entries << EmployeeImport::Mapping{m_codes.value(r), m_grid->item(r, CaptionColumn)->text(),
                                           m_headings.contains(heading) ? heading : QString()};
    }
    return entries;
}

// Names come in list order and include only fully checked items.
QStringList TFrmTranExcel::tickedSheets() const
{
    QStringList names;
    for (int i = 0; i < m_sheets->count(); ++i) {
        if (m_sheets->item(i)->checkState() == Qt::Checked)
            names << m_sheets->item(i)->text();
    }
    return names;
}

// The checks run in this order: an open workbook with at least one heading, a mapped first field,
// then a ticked sheet; each stops with its own message.
void TFrmTranExcel::importData()
{
    UiService &ui = UiService::current();
    if (!m_reader || m_headings.isEmpty()) {
        ui.information(u"选择源Excel文件"_s, u"提示"_s);
        return;
    }
    const QList<EmployeeImport::Mapping> entries = mapping();
    if (entries.isEmpty() || entries.first().heading.isEmpty()) {
        ui.information(u"第一个字段是关键字段，不能为空！"_s, u"提示"_s);
        return;
    }
    if (tickedSheets().isEmpty()) {
        ui.information(u"请选择需要导入的EXCEL文件工作表"_s, u"提示"_s);
        return;
    }
    EmployeeImport import;
    import.run(*m_reader, entries, tickedSheets(), [this](const QString &text, int value, int maximum) {
        // A maximum of 0 would set the range 0..0, which a QProgressBar shows as a busy indicator;
        // the floor of 1 gives 0..1 instead.
        m_bar->setRange(0, std::max(maximum, 1));
    m_bar->setValue(value);
    m_line->setText(text);
});
}

// The list starts with an empty item so a mapping can be cleared. The clicked row is kept in
// m_editRow for commitHeading, and the popup opens at once, so one click shows the choices.
void TFrmTranExcel::editHeading(int row, int column)
{
    if (column != HeadingColumn)
        return;
    m_editRow = row;
    m_headingBox->clear();
    m_headingBox->addItem(QString());
    m_headingBox->addItems(m_headings);
    // findText returns -1 for text not in the list, such as a heading from an earlier workbook;
    // max turns that into index 0, the empty item.
    m_headingBox->setCurrentIndex(std::max(0, m_headingBox->findText(m_grid->item(row, column)->text())));
    m_headingBox->setGeometry(m_grid->visualItemRect(m_grid->item(row, column)));
    m_headingBox->show();
    m_headingBox->setFocus();
    m_headingBox->showPopup();
}

// The guard makes a second call do nothing, such as the FocusOut that can follow an activated
// choice once the box is hidden.
void TFrmTranExcel::commitHeading()
{
    if (m_editRow < 0)
        return;
    m_grid->item(m_editRow, HeadingColumn)->setText(m_headingBox->currentText());
    m_editRow = -1;
    m_headingBox->hide();
}

// While the popup list is visible, focus moves to it; a FocusOut then is not taken as leaving, so
// opening the list does not hide the box before a choice is made.
bool TFrmTranExcel::eventFilter(QObject *watched, QEvent *event)
{
    // leaving the drop-down keeps what it shows, as a click elsewhere in the grid does
    if (watched == m_headingBox && event->type() == QEvent::FocusOut && !m_headingBox->view()->isVisible())
        commitHeading();
    return TFrmLumoBase::eventFilter(watched, event);
}

// Ticking or unticking single sheets afterwards does not update the select-all box.
void TFrmTranExcel::tickAll(bool ticked)
{
    for (int i = 0; i < m_sheets->count(); ++i)
        m_sheets->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}
