/*
 * Edits the salary item catalogue as one grid over the shared Gz_Item dataset. A label under the
 * grid and a colour combo box sit with it. check() rebuilds a FormulaCatalogue from every record,
 * hands the per-row errors to the model and refreshes the label. It runs when the form is shown,
 * on every data change and scroll, and on each keystroke in a formula cell editor, which the
 * viewport event filter catches. The combo box floats over a clicked colour cell and writes the
 * chosen name into F_Color. 确定 rechecks everything, refuses on the first formula error or a
 * repeated name, and then saves.
 */
#include "tfrmgz_itemedit.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "dblineedit.h"
#include "gzitemtablemodel.h"
#include "tdata.h"
#include "uiservice.h"

#include <QChildEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
// These values are used directly as the grid's column numbers, both when comparing the current
// index and when focusing a cell.
enum Column { Code, Name, Formula, Colour };
// Pixel widths, one per Column in the same order; FormShow applies all four.
const int widths[] = {62, 201, 327, 80};
} // namespace

TfrmGz_ItemEdit::TfrmGz_ItemEdit(const QString &mode, QWidget *parent) : TfrmComEdit(parent)
{
    // The mode argument is ignored: FMode is always "M".
    Q_UNUSED(mode);
    setObjectName(u"frmGz_ItemEdit"_s);
    setWindowTitle(u"工资项目"_s);
    FCaption = u"工资项目"_s;
    FMode = u"M"_s;
    FTableName = u"Gz_Item"_s;
    m_items = Data().dataset(u"Gz_Item"_s);
    ClientDataset *items = m_items;
    // The query is set only on an inactive dataset, so one that is already open keeps its rows and
    // command text.
    if (items && !items->isActive())
        items->setCommandText(u"select * from Gz_Item order by ID"_s);
    // Bound to F_Name, then hidden in setupGrid, so the grid is the only visible editor.
    RzDBEdit_ID->bind(items, u"F_Name"_s);
    setupGrid();
    resize(860, 520);
}

void TfrmGz_ItemEdit::setupGrid()
{
    QGridLayout *page = gridOfFirstPage();
    RzDBEdit_ID->hide();
    RzPageClient->setTabText(0, u"工资项目"_s);
    m_grid = new DatasetGrid(TabSheet_JBXX);
    m_grid->setObjectName(u"DBGridEh1"_s);
    m_grid->setSortsOnTitleClick(false);
    m_model = new GzItemTableModel(m_items, m_grid);
    m_grid->setDatasetModel(m_model);
    m_check = new QLabel(TabSheet_JBXX);
    m_check->setObjectName(u"lblFormulaCheck"_s);
    m_check->setWordWrap(true);
    m_check->setMinimumHeight(34);
    page->addWidget(m_grid, 0, 0);
    page->addWidget(m_check, 1, 0);
    page->setRowStretch(0, 1);

    // The combo box is a child of the grid and stays hidden until placeColourBox lays it over a
    // colour cell.
    m_colour = new QComboBox(m_grid);
    m_colour->setObjectName(u"cbColor"_s);
    m_colour->addItems(GzItemTableModel::colourNames());
    m_colour->hide();
    connect(m_colour, &QComboBox::activated, this, &TfrmGz_ItemEdit::chooseColour);
    connect(m_grid, &QAbstractItemView::clicked, this, &TfrmGz_ItemEdit::placeColourBox);
    // Leaving the colour column hides the combo box, and every move of the current cell refreshes
    // the label for the new row.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.column() != Colour)
            m_colour->hide();
        showCurrentRow();
    });
    // Cell editors are created as children of the viewport, so the filter sees each one as it is
    // polished.
    m_grid->viewport()->installEventFilter(this);
}

void TfrmGz_ItemEdit::FormShow()
{
    TfrmComEdit::FormShow();
    btnPrior_New->hide();
    btnNext_New->hide();
    btnInsert_New->hide();
    btnOk_New->setText(u"确定(&Q)"_s);
    btnCancel_New->setText(u"取消(&C)"_s);
    for (int c = 0; c < 4; ++c)
        m_grid->setColumnWidth(c, widths[c]);
    // No row is being typed yet, so every formula is read from the dataset.
    check();
    m_grid->setFocus();
}

// The grid's cell editors: in the formula column each keystroke checks the catalogue with the text typed so far.
bool TfrmGz_ItemEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Only line-edit editors are followed; other children of the viewport pass through untouched.
    if (watched == m_grid->viewport() && event->type() == QEvent::ChildPolished)
        if (auto *editor = qobject_cast<QLineEdit *>(static_cast<QChildEvent *>(event)->child()))
            followEditor(editor);
    return TfrmComEdit::eventFilter(watched, event);
}

void TfrmGz_ItemEdit::followEditor(QLineEdit *editor)
{
    // The property marks an editor that is already connected, so a repeated polish event does not
    // connect textEdited twice and run check twice per keystroke.
    if (editor->property("lumoChecked").toBool())
        return;
    editor->setProperty("lumoChecked", true);
    connect(editor, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QModelIndex current = m_grid->currentIndex();
        // One editor serves whichever cell is current, so the column is tested on every keystroke.
        if (current.column() == Formula)
            check(current.row(), text);
    });
}

void TfrmGz_ItemEdit::check(int typedRow, const QString &typedText)
{
    // Example: typing "A+" in row 3 checks row 3 as "A+" while every other row reads its stored
    // F_Gs.
    ClientDataset *ds = m_items;
    if (!ds || !ds->isActive())
        return;
    // The item code comes from F_Name, the item name from F_function and the formula from F_Gs.
    const int code = ds->fieldIndex(u"F_Name"_s);
    const int name = ds->fieldIndex(u"F_function"_s);
    const int formula = ds->fieldIndex(u"F_Gs"_s);
    QVector<FormulaCatalogue::Item> items;
    for (int row = 0; row < ds->recordCount(); ++row)
        items.append({ds->valueAt(row, code).toString(), ds->valueAt(row, name).toString(),
                      row == typedRow ? typedText : ds->valueAt(row, formula).toString()});
    m_checked = FormulaCatalogue(items);
    QStringList errors;
    for (int row = 0; row < m_checked.count(); ++row)
        errors.append(m_checked.error(row));
    // An empty string in this list means the row has no error, which is how showCurrentRow reads
    // it too.
    m_model->setFormulaErrors(errors);
    m_grid->viewport()->update();
    showCurrentRow();
}

void TfrmGz_ItemEdit::showCurrentRow()
{
    // With no current cell the row is -1, and the label is left empty and black.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    QString text;
    QString colour = u"black"_s;
    // The bound guards against a current row beyond the catalogue as it was last checked.
    if (row >= 0 && row < m_checked.count()) {
        if (!m_checked.error(row).isEmpty()) {
            text = m_checked.error(row);
            colour = u"red"_s;
        } else if (!m_checked.item(row).formula.trimmed().isEmpty()) {
            text = m_checked.described(row);
            if (!m_checked.warning(row).isEmpty())
                text += u"（%1）"_s.arg(m_checked.warning(row));
        }
    }
    m_check->setStyleSheet(u"color: %1"_s.arg(colour));
    m_check->setText(text);
}

void TfrmGz_ItemEdit::sDataChange(ClientDataset &dataset, Field *field)
{
    TfrmComEdit::sDataChange(dataset, field);
    check();
}

void TfrmGz_ItemEdit::dsAfterScroll(ClientDataset &dataset)
{
    TfrmComEdit::dsAfterScroll(dataset);
    check();
}

void TfrmGz_ItemEdit::placeColourBox(const QModelIndex &index)
{
    if (index.column() != Colour) {
        m_colour->hide();
        return;
    }
    // visualRect is in viewport coordinates; it is shifted by the viewport's offset because the
    // combo box is a child of the grid itself.
    const QRect cell = m_grid->visualRect(index).translated(m_grid->viewport()->pos());
    m_colour->setGeometry(cell.left(), cell.top(), cell.width(), cell.height() + 4);
    // A name not in the list gives -1, which leaves the combo box with no current entry.
    const int entry = int(GzItemTableModel::colourNames().indexOf(index.data().toString().trimmed()));
    m_colour->setCurrentIndex(entry);
    m_colour->show();
    m_colour->raise();
    m_colour->setFocus();
}

void TfrmGz_ItemEdit::chooseColour(int entry)
{
    ClientDataset *ds = m_items;
    if (!ds || entry < 0)
        return;
    // Only a browsing record is put into edit; a record already being edited or inserted is
    // written as it is.
    if (ds->state() == ClientDataset::State::Browse)
        ds->edit();
    ds->setValue(u"F_Color"_s, GzItemTableModel::colourNames().at(entry));
}

void TfrmGz_ItemEdit::focusCell(int row, int column)
{
    m_grid->setCurrentIndex(m_model->index(row, column));
    m_grid->setFocus();
}

void TfrmGz_ItemEdit::btnOk_NewClick()
{
    ClientDataset *ds = m_items;
    if (!ds || !ds->isActive())
        return;
    Q_EMIT ds->updatingRecord();
    // Rechecked without any typed text, so the dataset's own values decide.
    check();
    // A negative result means no row has an error.
    const int refused = m_checked.firstError();
    if (refused >= 0) {
        UiService::current().message(
            {u"工资项目“%1”的公式有错误：%2"_s.arg(m_checked.item(refused).name.trimmed(), m_checked.error(refused)),
             u"公式错误"_s, QMessageBox::Warning});
        focusCell(refused, Formula);
        return;
    }
    // Names are compared trimmed and blanks are skipped: " 基本工资" repeats "基本工资" and the second row
    // gets the focus.
    QStringList names;
    for (int row = 0; row < m_checked.count(); ++row) {
        const QString name = m_checked.item(row).name.trimmed();
        if (name.isEmpty())
            continue;
        if (names.contains(name)) {
            UiService::current().message({u"项目名称不能重复，请重新输入！"_s, u"录入错误"_s, QMessageBox::Warning});
            focusCell(row, Name);
            return;
        }
        names.append(name);
    }
    Save(false);
}
