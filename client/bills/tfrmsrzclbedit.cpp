/*
 * Edits one income or expense category: a code editor plus name and note line editors bound to the
 * dataset, and two radio buttons for the boolean SRL field. The buttons are not bound to the
 * dataset. showKind copies SRL onto them, and while it does, m_showing blocks their toggled
 * signals from writing back. When the clerk clicks a button, writeKind puts the dataset into edit
 * and stores SRL. FormShow and the new-record, scroll and data-change hooks each call showKind
 * again, so the buttons follow the current record. SetDuplicateValue leaves in FDuplicateCheck a
 * labelled query that finds another row with the same code.
 */
#include "tfrmsrzclbedit.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "dblineedit.h"
#include "sqltext.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

TfrmSrzclbEdit::TfrmSrzclbEdit(ClientDataset *dataset, bool incomeByDefault, QWidget *parent)
    : TfrmComEdit(parent), m_incomeByDefault(incomeByDefault)
{
    setObjectName(u"frmSrzclbEdit"_s);
    FCaption = u"收支类别"_s;
    FTableName = u"SRZCLB"_s;
    FRequiredFields = u"BH;MC"_s;
    setupUi(dataset);
}

void TfrmSrzclbEdit::setupUi(ClientDataset *dataset)
{
    setCodeEditor(dataset, u"BH"_s, u"编号："_s);
    m_name = addLineEditor(u"名称："_s, dataset, u"MC"_s, u"RzDBEdit_Name"_s);
    m_note = addLineEditor(u"说明："_s, dataset, u"BZ"_s, u"RzDBEdit_BZ"_s);
    m_kind = new QGroupBox(u"类别"_s, TabSheet_JBXX);
    m_kind->setObjectName(u"RzDBRadioGroup_SRL"_s);
    auto *row = new QHBoxLayout(m_kind);
    m_income = new QRadioButton(u"收入类"_s, m_kind);
    m_income->setObjectName(u"rbIncome"_s);
    m_expense = new QRadioButton(u"支出类"_s, m_kind);
    m_expense->setObjectName(u"rbExpense"_s);
    row->addWidget(m_income);
    row->addWidget(m_expense);
    row->addStretch();
    addEditor(QString(), m_kind);
    // Turning one button on also emits toggled(false) for the other; only the true signal writes,
    // so one click stores SRL once.
    connect(m_income, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            writeKind(true);
    });
    connect(m_expense, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            writeKind(false);
    });
    resize(360, 240);
}

void TfrmSrzclbEdit::FormShow()
{
    TfrmComEdit::FormShow();
    showKind();
}

void TfrmSrzclbEdit::showKind()
{
    // m_showing stays true until the method returns, so the toggled signals raised by the
    // setChecked calls below reach writeKind and return there.
    QScopedValueRollback showing(m_showing, true);
    // With no active dataset or no rows, both buttons end unchecked; an empty table shows neither
    // 收入类 nor 支出类.
    const bool rows = FDataSet && FDataSet->isActive() && !FDataSet->isEmpty();
    const bool income = rows && FDataSet->value(u"SRL"_s).toBool();
    // both off first, so that neither toggles the other while the record is shown
    m_income->setAutoExclusive(false);
    m_expense->setAutoExclusive(false);
    m_income->setChecked(rows && income);
    m_expense->setChecked(rows && !income);
    // Exclusivity is turned back on so that a clerk's click unchecks the other button.
    m_income->setAutoExclusive(true);
    m_expense->setAutoExclusive(true);
}

void TfrmSrzclbEdit::writeKind(bool income)
{
    if (m_showing || !FDataSet || !FDataSet->isActive())
        return;
    try {
        // A null SRL reads as false, so without the isNull test a first choice of 支出类 on a null
        // field would be skipped and never stored.
        if (FDataSet->value(u"SRL"_s).toBool() == income && !FDataSet->value(u"SRL"_s).isNull())
            return;
        // Only a browsing dataset is switched to edit; a record already in insert or edit state
        // stays in that state.
        if (FDataSet->state() == ClientDataset::State::Browse)
            FDataSet->edit();
        FDataSet->setValue(u"SRL"_s, income);
    } catch (...) {
        DatasetFailure::report();
        // The buttons are set back from the record, so they do not keep showing a kind the dataset
        // did not take.
        showKind();
    }
}

void TfrmSrzclbEdit::dsOnNewRecord(ClientDataset &dataset)
{
    TfrmComEdit::dsOnNewRecord(dataset);
    // Only a record in insert state gets the kind passed to the constructor.
    if (dataset.state() == ClientDataset::State::Insert)
        dataset.setValue(u"SRL"_s, m_incomeByDefault);
    showKind();
}

void TfrmSrzclbEdit::dsAfterScroll(ClientDataset &dataset)
{
    TfrmComEdit::dsAfterScroll(dataset);
    showKind();
}

void TfrmSrzclbEdit::sDataChange(ClientDataset &dataset, Field *field)
{
    TfrmComEdit::sDataChange(dataset, field);
    // A null field is treated like a change of SRL, so the buttons are redrawn from the whole
    // record.
    if (!field || field->name().compare(u"SRL"_s, Qt::CaseInsensitive) == 0)
        showKind();
}

void TfrmSrzclbEdit::SetDuplicateValue()
{
    const QString code = FDataSet->value(u"BH"_s).toString().trimmed();
    QString query = u"select top 1 1 from SRZCLB where BH = "_s + SqlText::quoted(code);
    const QVariant id = FDataSet->value(u"ID"_s);
    // A record not yet stored has a null ID and is compared with every row; a stored one leaves
    // its own row out.
    if (!id.isNull())
        query += u" and ID <> "_s + SqlText::literal(id);
    FDuplicateCheck = u"编号|"_s + query;
}
