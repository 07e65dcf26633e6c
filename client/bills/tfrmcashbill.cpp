/*
 * One window serves both cash bills. The constructor points the generic bill base at the kind's
 * tables, its own header and line datasets, the detail query, the field links and the required
 * fields, then builds the header panel. Editing runs through hooks: choosing a method writes its
 * default account, a change to JSR swaps an employee number for the name, and a change to a line's
 * aBH looks the category up and falls back to the picker. m_writing is set while this code writes
 * fields itself, so those hooks ignore their own writes. showStoredBill turns the same window into
 * one read-only bill for drill-down.
 */
#include "tfrmcashbill.h"

#include "commonroutines.h"
#include "datasetfailure.h"
#include "datasetgrid.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "linebuttondelegate.h"
#include "sqltext.h"
#include "tdata.h"
#include "tprocallbuttonobj.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>

using namespace Qt::StringLiterals;

TfrmCashBill::TfrmCashBill(const CashBillKind &kind, QWidget *parent)
    : TfrmComDj(parent)
    , m_kind(kind)
    , m_headerRows(&Data().cn(), u"p"_s + kind.headerDataset)
    , m_lineRows(&Data().cn(), u"p"_s + kind.detailDataset)
{
    setObjectName(kind.windowName);
    setWindowTitle(kind.caption);
    // defineFields runs first so that both datasets carry their fields and labels by the time they
    // are handed to the base class below.
    defineFields();
    setHeaderTable(kind.headerTable);
    setDetailTable(kind.detailTable);
    setFunctionObject(kind.functionObject);
    setHeaderDataset(&m_headerRows);
    setDetailDataset(&m_lineRows);
    setDetailQuery(kind.detailSql());
    setDetailColumns({u"aBH"_s, u"aMC"_s, u"JE"_s, u"ZY"_s});
    // Pairs header fields with line fields: the header's ID with the lines' ZBID, and RQ with RQ.
    setLinks(u"ID,ZBID; RQ,RQ"_s);
    setHeaderRequired(u"DJBH; RQ; ABH; SFKFSID; ZHID"_s);
    setDetailRequired(u"ABH"_s);
    setLineNumberField(u"HH"_s);
    setupUi();
    // room for the three header columns; inside the main window the bill placement decides
    resize(880, 560);
    // Only header changes reach headerChanged; line changes arrive through the
    // sMxDataChange_Extend override.
    m_headerHooks.hookDataChange(m_headerRows, [this](ClientDataset &, Field *field) { headerChanged(field); });
}

TfrmCashBill::~TfrmCashBill() = default;

void TfrmCashBill::defineFields()
{
    // Each dataset takes the reconcile handler of the data module's dataset of the same kind, when
    // the data module has one.
    for (ClientDataset *rows : {&m_headerRows, &m_lineRows}) {
        if (ClientDataset *model = Data().dataset(rows == &m_headerRows ? m_kind.headerDataset : m_kind.detailDataset))
            rows->setReconcileHandler(model->reconcileHandler());
    }
    const QList<std::pair<QString, QString>> header = {{u"DJBH"_s, u"单号"_s},
                                                       {u"RQ"_s, u"日期"_s},
                                                       {u"SFKFSID"_s, m_kind.methodLabel},
                                                       {u"ZHID"_s, m_kind.accountLabel},
                                                       {u"PH"_s, u"票号"_s},
                                                       {u"JSR"_s, u"经办人"_s},
                                                       {u"JE"_s, u"总金额"_s},
                                                       {u"CZY"_s, u"操作员"_s},
                                                       {u"BZ"_s, u"备注"_s},
                                                       {m_kind.partyNameField, m_kind.partyLabel}};
    // The party name field is labelled by the kind, so aGYSMC shows as 供应商 and aKHMC as 客户.
    for (const auto &[name, label] : header)
        m_headerRows.addField(name).setDisplayLabel(label);
    m_headerRows.fieldByName(u"JE"_s).setDisplayFormat(u"#,0.00"_s);
    m_lineRows.addField(u"HH"_s).setDisplayLabel(u"行号"_s);
    Field &code = m_lineRows.addField(u"aBH"_s);
    code.setDisplayLabel(u"编号"_s);
    // typed by the clerk; the line's category ID follows it
    code.setReadOnly(false);
    Field &name = m_lineRows.addField(u"aMC"_s);
    name.setDisplayLabel(m_kind.categoryLabel);
    // aMC is filled only by writeCategory, from the code lookup or the picker.
    name.setReadOnly(true);
    Field &amount = m_lineRows.addField(u"JE"_s);
    amount.setDisplayLabel(u"金额"_s);
    amount.setDisplayFormat(u"#,0.00"_s);
    m_lineRows.addField(u"ZY"_s).setDisplayLabel(u"摘要"_s);
}

void TfrmCashBill::setupUi()
{
    QWidget *panel = headerPanel();
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    int place = 0;
    // Places editors three to a row, each caption in an even column and its editor in the next odd
    // one. For example, 备注 comes after nine single places, so place 9 puts it at row 3, column 0,
    // and its span of 3 stretches the editor over columns 1 to 5.
    auto put = [&](const QString &label, QWidget *editor, int span = 1) {
        const int row = place / 3;
        const int column = (place % 3) * 2;
        auto *caption = new QLabel(label + u"："_s, panel);
        caption->setBuddy(editor);
        grid->addWidget(caption, row, column, Qt::AlignRight);
        grid->addWidget(editor, row, column + 1, 1, span * 2 - 1);
        place += span;
    };
    auto lineEdit = [&](const QString &field, bool readOnly = false) {
        auto *edit = new DbLineEdit(&m_headerRows, field, panel);
        edit->setObjectName(u"RzDBEdit_"_s + field);
        if (readOnly)
            edit->setKeptReadOnly(true);
        return edit;
    };
    // an editor with a picker button beside it
    auto withButton = [&](DbLineEdit *edit, const QString &buttonName, QToolButton *&button) {
        auto *box = new QWidget(panel);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        // The editor moves into the box so that it sits beside its button in one grid cell.
        edit->setParent(box);
        button = new QToolButton(box);
        button->setObjectName(buttonName);
        button->setText(u"…"_s);
        row->addWidget(edit, 1);
        row->addWidget(button);
        return box;
    };

    put(u"单号"_s, lineEdit(u"DJBH"_s, true));
    auto *date = new DbDateEdit(&m_headerRows, u"RQ"_s, panel);
    date->setObjectName(u"RzDBDateEdit_RQ"_s);
    put(u"日期"_s, date);
    m_method = new DbLookupComboBox(panel);
    m_method->setObjectName(u"RzDBLookupComboBox_SFKFSID"_s);
    m_method->bind(&m_headerRows, u"SFKFSID"_s);
    put(m_kind.methodLabel, m_method);
    m_account = new DbLookupComboBox(panel);
    m_account->setObjectName(u"RzDBLookupComboBox_ZHID"_s);
    m_account->bind(&m_headerRows, u"ZHID"_s);
    put(m_kind.accountLabel, m_account);
    put(u"票号"_s, lineEdit(u"PH"_s));
    m_handler = lineEdit(u"JSR"_s);
    put(u"经办人"_s, withButton(m_handler, u"btnJSR"_s, m_handlerButton));
    m_party = lineEdit(m_kind.partyNameField, true);
    // The party editor is renamed to RzDBEdit_GYSMC or RzDBEdit_KHMC, which matches its button
    // btnGYS or btnKH.
    m_party->setObjectName(u"RzDBEdit_"_s + m_kind.partyComponent + u"MC"_s);
    put(m_kind.partyLabel, withButton(m_party, u"btn"_s + m_kind.partyComponent, m_partyButton));
    put(u"总金额"_s, lineEdit(u"JE"_s, true));
    put(u"操作员"_s, lineEdit(u"CZY"_s, true));
    put(u"备注"_s, lineEdit(u"BZ"_s), 3);
    // Only the editor columns stretch, so the captions keep their width.
    for (int column : {1, 3, 5})
        grid->setColumnStretch(column, 1);

    // after the box has written the method, so that the account follows the method chosen
    connect(m_method, &QComboBox::activated, this, [this] { methodChosen(); });
    connect(m_handlerButton, &QToolButton::clicked, this, &TfrmCashBill::pickHandler);
    connect(m_partyButton, &QToolButton::clicked, this, &TfrmCashBill::pickParty);
}

void TfrmCashBill::showStoredBill(qint64 id)
{
    // The header is closed before its command is replaced; then the open mode and single-bill mode
    // are set.
    m_headerRows.close();
    m_headerRows.setCommandText(m_kind.headerSql(id));
    setOpenMode(OpenMode::View);
    setSingleBill(true);
}

void TfrmCashBill::openLookupLists()
{
    try {
        // the payment methods open the accounts first (the data module's own rule)
        for (const QString &name : {u"Sfkfs"_s, u"Zh"_s, u"Ck"_s}) {
            ClientDataset *list = Data().dataset(name);
            if (list && !list->isActive())
                list->open();
        }
    } catch (...) {
        // A failure is reported once, and the lookups below are still set to whatever datasets
        // exist.
        DatasetFailure::report();
    }
    m_method->setLookup(Data().dataset(u"Sfkfs"_s), u"ID"_s, u"MC"_s);
    m_account->setLookup(Data().dataset(u"Zh"_s), u"ID"_s, u"MC"_s);
}

void TfrmCashBill::showEvent(QShowEvent *event)
{
    // m_delegateSet also marks the first show: the lookups open before the base show event and the
    // delegate is installed after it, each only once.
    if (!m_delegateSet)
        openLookupLists();
    TfrmComDj::showEvent(event);
    if (!m_delegateSet) {
        m_delegateSet = true;
        // The aBH cell gets a button that calls pickCategory with the cell's text.
        LineButtonDelegate::install(*grid(), u"aBH"_s, [this](const QString &typed) { pickCategory(typed); });
        // the summary takes the room the amounts leave
        grid()->horizontalHeader()->setStretchLastSection(true);
    }
    // Runs on every show, so the buttons follow the current open mode.
    const bool editable = openMode() != OpenMode::View;
    m_handlerButton->setEnabled(editable);
    m_partyButton->setEnabled(editable);
}

void TfrmCashBill::editHeader()
{
    // Only Browse switches to Edit; a header already in Insert or Edit stays there, so the pickers
    // can write into a new bill.
    if (m_headerRows.state() == ClientDataset::State::Browse)
        m_headerRows.edit();
}

void TfrmCashBill::methodChosen()
{
    ClientDataset *methods = Data().dataset(u"Sfkfs"_s);
    // Nothing is written while the methods list is closed or the header is read-only.
    if (!methods || !methods->isActive() || m_headerRows.isReadOnly())
        return;
    const QVariant method = m_headerRows.value(u"SFKFSID"_s);
    QVariant account;
    const int id = methods->fieldIndex(u"ID"_s);
    const int defaultAccount = methods->fieldIndex(u"ZHID"_s);
    // A linear search for the chosen method's row by ID; a null method skips the loop. For
    // example, method 3 with ZHID 5 writes 5, while method 3 with ZHID 0 or null, an unknown
    // method, or no method at all clears ZHID.
    for (int row = 0; row < methods->recordCount() && !method.isNull(); ++row) {
        if (methods->valueAt(row, id).toLongLong() == method.toLongLong()) {
            account = methods->valueAt(row, defaultAccount);
            break;
        }
    }
    try {
        editHeader();
        m_headerRows.setValue(u"ZHID"_s, account.isNull() || account.toLongLong() == 0 ? QVariant() : account);
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmCashBill::headerChanged(Field *field)
{
    // m_writing stops the write below from coming back here and looking up the employee's name as
    // if it were a number.
    if (m_writing || !field || field->name().compare(u"JSR"_s, Qt::CaseInsensitive) != 0)
        return;
    const QString typed = field->asString().trimmed();
    if (typed.isEmpty())
        return;
    // a typed employee number stands for that employee
    const QVariant name = CommonRoutines::ScalarValue(u"select XM from YG where BH = "_s + SqlText::quoted(typed));
    if (name.isNull() || name.toString().isEmpty())
        return;
    QScopedValueRollback writing(m_writing, true);
    m_headerRows.setValue(u"JSR"_s, name.toString());
}

void TfrmCashBill::pickHandler()
{
    if (m_headerRows.isReadOnly() || !m_headerRows.isActive())
        return;
    QVariant id;
    QString name;
    // Only the name is kept; JSR holds text, not the employee's ID.
    if (!TProcAllButtonObj::pickEmployee(this, id, name))
        return;
    try {
        editHeader();
        // Keeps headerChanged from treating the picked name as a typed number.
        QScopedValueRollback writing(m_writing, true);
        m_headerRows.setValue(u"JSR"_s, name);
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmCashBill::pickParty()
{
    ClientDataset *parties = Data().dataset(m_kind.partyDataset);
    // The list window browses the data module's party dataset itself, so its row position is the
    // one the clerk left there.
    if (m_headerRows.isReadOnly() || !m_headerRows.isActive() || !parties)
        return;
    TfrmComJbzl list(this);
    list.setObjectName(u"frmPick"_s + m_kind.partyComponent);
    list.setWindowTitle(u"选择"_s + m_kind.partyLabel);
    list.FTableName = m_kind.partyTable;
    list.setDataset(parties);
    list.setColumns({{u"MC"_s, m_kind.partyLabel + u"名称"_s, false, 240}});
    list.SelectMode(true);
    list.resize(420, 360);
    // Cancelling, or closing without a selection, changes nothing.
    if (list.exec() != QDialog::Accepted || !list.FSelected)
        return;
    try {
        editHeader();
        m_headerRows.setValue(m_kind.partyIdField, list.FSelectedID.toLongLong());
        m_headerRows.setValue(m_kind.partyNameField, list.FSelectedName);
    } catch (...) {
        DatasetFailure::report();
    }
}

bool TfrmCashBill::findCategory(const QString &code, TfrmSrzclb::Choice &found) const
{
    // The pool dataset is shared, so its row is read right after the query.
    ClientDataset &rows = CommonRoutines::PoolDataset();
    // The SRL filter keeps codes of the other kind from matching: an expense code typed on an
    // income bill is not found and goes on to the picker.
    const QString sql = u"select ID, BH, MC from SRZCLB where BH = "_s + SqlText::quoted(code)
                        + (m_kind.incomeCategories ? u" and SRL = True"_s : u" and SRL = False"_s);
    // False both when the query fails and when nothing matches; if several categories share the
    // code, only the first row is taken.
    if (!CommonRoutines::ExecSQL(rows, sql, true) || rows.isEmpty())
        return false;
    found = {rows.value(u"ID"_s).toLongLong(), rows.value(u"BH"_s).toString(), rows.value(u"MC"_s).toString()};
    return true;
}

void TfrmCashBill::writeCategory(const TfrmSrzclb::Choice &category)
{
    // m_writing covers all three writes, so sMxDataChange_Extend does not take the aBH write for a
    // newly typed code.
    QScopedValueRollback writing(m_writing, true);
    try {
        if (m_lineRows.state() == ClientDataset::State::Browse)
            m_lineRows.edit();
        // An id of 0, as in the default Choice, clears code, ID and name together.
        m_lineRows.setValue(u"aBH"_s, category.id ? QVariant(category.code) : QVariant());
        m_lineRows.setValue(u"SRZCLBID"_s, category.id ? QVariant(category.id) : QVariant());
        m_lineRows.setValue(u"aMC"_s, category.id ? QVariant(category.name) : QVariant());
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmCashBill::pickCategory(const QString &typed)
{
    // The picker does not open on a read-only, closed or empty line set.
    if (m_lineRows.isReadOnly() || !m_lineRows.isActive() || m_lineRows.isEmpty())
        return;
    TfrmSrzclb::Choice chosen;
    // If the picker is cancelled, typed text that left no category ID on the line is cleared; with
    // nothing typed, or with a category already on the line, cancelling changes nothing.
    if (TfrmSrzclb::PickCategory(m_kind.pickerCaption(), typed, chosen, this))
        writeCategory(chosen);
    else if (!typed.trimmed().isEmpty() && m_lineRows.value(u"SRZCLBID"_s).isNull())
        writeCategory({});
}

void TfrmCashBill::sMxDataChange_Extend(Field *field)
{
    if (m_writing || !field || field->name().compare(u"aBH"_s, Qt::CaseInsensitive) != 0)
        return;
    // Example: typing "101" on an income bill where 101 is an expense code makes findCategory
    // fail. The line is cleared, and the picker opens on "101" over the income categories.
    const QString code = field->asString().trimmed();
    TfrmSrzclb::Choice found;
    if (code.isEmpty()) {
        writeCategory({});
    } else if (findCategory(code, found)) {
        writeCategory(found);
    } else {
        // unknown, or of the other kind: nothing stays on the line unless the clerk picks a category
        writeCategory({});
        pickCategory(code);
    }
}
