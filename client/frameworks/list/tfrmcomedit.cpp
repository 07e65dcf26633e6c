/*
 * Edits or adds one record of a dataset as a fixed-size dialog. The dataset comes from whatever
 * the ID editor is bound to, so setCodeEditor or another binding must come before the first show.
 * On the first show FormShow opens the dataset and starts append, insert or edit by FMode, then
 * hooks the form's handlers onto the dataset. Save and MoveRecord commit the editors, post and
 * send the record. The hooks reject a post that lacks a required field, and the hooks are released
 * on close and on destruction.
 */
#include "tfrmcomedit.h"

#include "commonroutines.h"
#include "commontexts.h"
#include "datasetabort.h"
#include "datasetfailure.h"
#include "dblineedit.h"
#include "fieldlink.h"
#include "naturalwidths.h"
#include "tdata.h"
#include "textroutines.h"
#include "tprocallbuttonobj.h"
#include "uiservice.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TfrmComEdit::TfrmComEdit(QWidget *parent)
    : TFrmLumoBase(parent,
                   Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                       | Qt::WindowCloseButtonHint)
{
    setupUi();
    resize(460, 300);
}

TfrmComEdit::~TfrmComEdit()
{
    // The hooks are released here as well as in FormClose, so a form destroyed without closing
    // leaves no handler calling into it.
    m_hooks.release();
}

void TfrmComEdit::setupUi()
{
    RzPanelClient = new QWidget(this);
    RzPanelClient->setObjectName(u"RzPanelClient"_s);
    RzPageClient = new QTabWidget(RzPanelClient);
    RzPageClient->setObjectName(u"RzPageClient"_s);
    TabSheet_JBXX = new QWidget;
    TabSheet_JBXX->setObjectName(u"TabSheet_JBXX"_s);
    RzPageClient->addTab(TabSheet_JBXX, u"基本信息"_s);
    FormLayout_JBXX = new QFormLayout(TabSheet_JBXX);
    FormLayout_JBXX->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    RzDBEdit_ID = new DbLineEdit(TabSheet_JBXX);
    RzDBEdit_ID->setObjectName(u"RzDBEdit_ID"_s);
    FormLayout_JBXX->addRow(u"编号："_s, RzDBEdit_ID);
    auto *clientLayout = new QVBoxLayout(RzPanelClient);
    clientLayout->setContentsMargins(6, 6, 0, 6);
    clientLayout->addWidget(RzPageClient);

    RzPanelLeft = new QWidget(this);
    RzPanelLeft->setObjectName(u"RzPanelLeft"_s);
    auto *buttons = new QVBoxLayout(RzPanelLeft);
    buttons->setContentsMargins(6, 28, 6, 6);
    const auto button = [&](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, RzPanelLeft);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumWidth(80);
        buttons->addWidget(b);
        return b;
    };
    btnPrior_New = button(u"btnPrior_New"_s, u"前一(&B)"_s);
    btnNext_New = button(u"btnNext_New"_s, u"后一(&N)"_s);
    buttons->addSpacing(12);
    btnInsert_New = button(u"btnInsert_New"_s, u"新增(&A)"_s);
    btnOk_New = button(u"btnOk_New"_s, u"确定(&Q)"_s);
    btnCancel_New = button(u"btnCancel_New"_s, CommonTexts::cancelButton());
    buttons->addStretch(1);
    connect(btnPrior_New, &QPushButton::clicked, this, [this] { MoveRecord(-1); });
    connect(btnNext_New, &QPushButton::clicked, this, [this] { MoveRecord(1); });
    connect(btnInsert_New, &QPushButton::clicked, this, [this] { btnInsert_NewClick(); });
    connect(btnOk_New, &QPushButton::clicked, this, [this] { btnOk_NewClick(); });
    connect(btnCancel_New, &QPushButton::clicked, this, [this] { btnCancel_NewClick(); });

    // The page area takes all spare width and the button column sits at its natural width to its
    // right.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(RzPanelClient, 1);
    layout->addWidget(RzPanelLeft);
}

// Without a page the editor goes on the first page. When the target page's layout is not a form
// layout, one is made on the page.
void TfrmComEdit::addEditor(const QString &label, QWidget *editor, QWidget *page)
{
    QWidget *target = page ? page : TabSheet_JBXX;
    auto *form = qobject_cast<QFormLayout *>(target->layout());
    if (!form)
        form = new QFormLayout(target);
    form->addRow(label, editor);
}

// Besides binding, this fixes which dataset FormShow will use, since it reads the dataset from
// this editor's link.
void TfrmComEdit::setCodeEditor(ClientDataset *dataset, const QString &field, const QString &label)
{
    RzDBEdit_ID->bind(dataset, field);
    if (auto *caption = qobject_cast<QLabel *>(FormLayout_JBXX->labelForField(RzDBEdit_ID)))
        caption->setText(label);
}

DbLineEdit *TfrmComEdit::addLineEditor(const QString &label, ClientDataset *dataset, const QString &field,
                                       const QString &objectName)
{
    auto *edit = new DbLineEdit(dataset, field, TabSheet_JBXX);
    edit->setObjectName(objectName);
    addEditor(label, edit);
    return edit;
}

// Swaps the first page's form layout for a grid layout, once. The ID label is deleted and the
// editors stay as children of the page without places, so the caller must put them into the grid
// it gets back.
QGridLayout *TfrmComEdit::gridOfFirstPage()
{
    if (auto *grid = qobject_cast<QGridLayout *>(TabSheet_JBXX->layout()))
        return grid;
    if (FormLayout_JBXX) {
        delete FormLayout_JBXX->labelForField(RzDBEdit_ID);
        // the editors stay on the page; only their places go
        delete FormLayout_JBXX;
        FormLayout_JBXX = nullptr;
    }
    return new QGridLayout(TabSheet_JBXX);
}

bool TfrmComEdit::editing() const
{
    return FDataSet
        && (FDataSet->state() == ClientDataset::State::Insert || FDataSet->state() == ClientDataset::State::Edit);
}

// Splits the upper-cased list on semicolons, so "bh; mc" gives BH and MC, the names dsBeforePost
// compares with upper-cased field names.
QStringList TfrmComEdit::requiredFields() const
{
    QStringList names;
    for (const QString &name : FRequiredFields.toUpper().split(u';', Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

// A zero counts as missing for numbers, so a required quantity of 0 is refused. A date must be
// valid, and text that is only spaces counts as empty.
bool TfrmComEdit::isMissing(const Field &field)
{
    const QVariant value = field.value();
    if (FieldTypes::isNumeric(field.type()))
        return value.isNull() || value.toDouble() == 0;
    if (FieldTypes::isDate(field.type()))
        return value.isNull() || (value.canConvert<QDate>() && !value.toDate().isValid());
    if (FieldTypes::isText(field.type()))
        return value.toString().trimmed().isEmpty();
    return value.isNull();
}

// ---- show and close ----

void TfrmComEdit::showEvent(QShowEvent *event)
{
    // The guard limits both the width keeping and FormShow to the first show, so a dialog hidden
    // and shown again does not restart its record.
    if (!m_shown)
        NaturalWidths::keep(RzPageClient); // the pages a module added or laid out itself too
    TFrmLumoBase::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// When there is no dataset, or it fails to open, the error is shown and the dialog stays open with
// nothing started.
void TfrmComEdit::FormShow()
{
    TProcAllButtonObj::instance().PrepareEditControls(this);
    UiScope wait = UiService::current().hourglass();
    FDataSet = RzDBEdit_ID->link()->dataset();
    if (!FDataSet) {
        wait.finish();
        UiService::current().message({u"没有设置数据集！"_s, u"出错提示"_s, QMessageBox::Critical});
        return;
    }
    FWasOpen = FDataSet->isActive();
    try {
        if (!FWasOpen)
            FDataSet->open();
    } catch (...) {
        wait.finish();
        DatasetFailure::report();
        return;
    }
    FOldValues = QVariantList(FDataSet->fieldCount());
    FRequiredFields = FRequiredFields.toUpper();
    if (!FRequiredFields.isEmpty() && !FRequiredFields.endsWith(u';'))
        FRequiredFields += u';';

    // The title takes FCaption when set. Otherwise a designed title of 部门 becomes 部门基础资料修改, and an
    // empty title or one equal to the object name gets the suffix alone.
    const bool adding = FMode == u"A"_s || FMode == u"I"_s;
    const QString designed = windowTitle();
    const QString suffix = adding ? u"基础资料增加"_s : u"基础资料修改"_s;
    if (!FCaption.isEmpty())
        setWindowTitle(FCaption);
    else if (designed.isEmpty() || designed == objectName())
        setWindowTitle(suffix);
    else
        setWindowTitle(designed + suffix);
    btnInsert_New->setVisible(adding);
    // A failure to start the record is reported but the form goes on to hook the dataset and show
    // whatever state it is in.
    try {
        if (FMode == u"A"_s)
            FDataSet->append();
        else if (FMode == u"I"_s)
            FDataSet->insert();
        else
            FDataSet->edit();
    } catch (...) {
        wait.finish();
        DatasetFailure::report();
    }
    // The hooks are installed only after the first append or insert, so the form's new-record and
    // after-insert handlers miss that one. The calls below run them by hand, and only when the
    // insert actually started.
    hookDataset();
    rememberOldValues();
    if (adding && FDataSet->state() == ClientDataset::State::Insert) {
        try {
            dsOnNewRecord(*FDataSet);
        } catch (...) {
            DatasetFailure::report();
        }
    }
    RzPageClient->setCurrentIndex(0);
    if (RzDBEdit_ID->isEnabled() && RzDBEdit_ID->isVisible())
        RzDBEdit_ID->setFocus();
    updateMoveButtons();
}

// isHooked makes repeated calls harmless. Each hook wraps one of the form's own handlers so that
// it receives the dataset.
void TfrmComEdit::hookDataset()
{
    if (m_hooks.isHooked())
        return;
    // the list's and the data module's handlers keep running first
    using Event = ClientDataset::Event;
    const auto hook = [this](Event event, void (TfrmComEdit::*own)(ClientDataset &)) {
        m_hooks.hook(*FDataSet, event, [this, own](ClientDataset &ds) { (this->*own)(ds); });
    };
    hook(Event::NewRecord, &TfrmComEdit::dsOnNewRecord);
    hook(Event::AfterInsert, &TfrmComEdit::dsAfterInsert);
    hook(Event::BeforeEdit, &TfrmComEdit::dsBeforeEdit);
    hook(Event::BeforePost, &TfrmComEdit::dsBeforePost);
    hook(Event::AfterPost, &TfrmComEdit::dsAfterPost);
    hook(Event::BeforeScroll, &TfrmComEdit::dsBeforeScroll);
    hook(Event::AfterScroll, &TfrmComEdit::dsAfterScroll);
    hook(Event::AfterApply, &TfrmComEdit::dsAfterApplyUpdates);
    m_hooks.hookDataChange(*FDataSet, [this](ClientDataset &ds, Field *field) { sDataChange(ds, field); });
}

// The pending edit is cancelled first, then cancelUpdates discards every change cached since the
// dataset was last applied, including records posted by MoveRecord with No.
void TfrmComEdit::reject()
{
    if (FDataSet && FDataSet->isActive()) {
        try {
            if (editing())
                FDataSet->cancel();
            FDataSet->cancelUpdates();
        } catch (...) {
            DatasetFailure::report();
        }
    }
    TFrmLumoBase::reject();
}

// m_closed makes FormClose run once, whether the dialog ends by accept, reject or the close
// button.
void TfrmComEdit::done(int result)
{
    if (!m_closed) {
        m_closed = true;
        FormClose();
    }
    TFrmLumoBase::done(result);
}

void TfrmComEdit::FormClose()
{
    m_hooks.release();
}

// ---- buttons ----

void TfrmComEdit::btnInsert_NewClick()
{
    Save(true);
}

void TfrmComEdit::btnOk_NewClick()
{
    Save(false);
}

void TfrmComEdit::btnCancel_NewClick()
{
    reject();
}

// Only dirty editors bound to FDataSet are committed. The first refused value stops the loop,
// brings its page forward and takes the focus.
bool TfrmComEdit::commitEditors()
{
    for (DbLineEdit *editor : findChildren<DbLineEdit *>()) {
        if (editor->link()->dataset() != FDataSet || !editor->isDirty())
            continue;
        if (!editor->commit()) {
            showPageOf(editor);
            editor->setFocus();
            return false;
        }
    }
    return true;
}

void TfrmComEdit::showPageOf(QWidget *editor)
{
    for (int i = 0; i < RzPageClient->count(); ++i) {
        if (RzPageClient->widget(i)->isAncestorOf(editor))
            RzPageClient->setCurrentIndex(i);
    }
}

// When the record is not being edited nothing is posted, but pending changes are still sent.
bool TfrmComEdit::Save(bool startNext)
{
    if (!FDataSet || !FDataSet->isActive())
        return false;
    RzPageClient->setCurrentIndex(0);
    // a value the clerk typed that the field cannot take stops the save at its editor
    if (!commitEditors())
        return false;
    try {
        if (editing()) {
            Q_EMIT FDataSet->updatingRecord();
            FDuplicateCheck.clear();
            SetDuplicateValue();
            // SetDuplicateValue may fill FDuplicateCheck as "label|query". The bar must follow a
            // non-empty label. If the query finds a row the message names the label and the record
            // stays in edit.
            const qsizetype bar = FDuplicateCheck.indexOf(u'|');
            if (bar > 0) {
                const QString query = FDuplicateCheck.mid(bar + 1);
                if (!query.trimmed().isEmpty() && CommonRoutines::RecordExists(query)) {
                    UiService::current().message(
                        {FDuplicateCheck.left(bar) + u"不能重复，请重新输入！"_s, u"录入错误"_s, QMessageBox::Warning});
                    return false;
                }
            }
            // The post runs dsBeforePost, which throws DatasetAbort for a missing required field;
            // that message is already shown, so the abort returns false quietly.
            FDataSet->post();
        }
        // FSaved stays false when the send fails, so it is true only after the last send went
        // through.
        FSaved = false;
        if (!sendRecord())
            return false;
    } catch (const DatasetAbort &) {
        return false;
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
    FSaved = true;
    if (FDataSet->findField(u"ID"_s))
        FSavedID = FDataSet->value(u"ID"_s);
    if (FDataSet->findField(u"BH"_s))
        FSavedBH = FDataSet->value(u"BH"_s);
    if (FDataSet->findField(u"MC"_s))
        FSavedMC = FDataSet->value(u"MC"_s);
    MyAfterApplyUpdates();
    // After 新增 the next record starts with append in mode A and insert otherwise, and the dialog
    // stays open.
    if (startNext) {
        try {
            if (FMode == u"A"_s)
                FDataSet->append();
            else
                FDataSet->insert();
        } catch (...) {
            DatasetFailure::report();
        }
        updateMoveButtons();
    } else {
        accept();
    }
    return true;
}

// With no extra steps the dataset succeeds when it has no pending changes or applyUpdates returns
// 0. Otherwise the steps and their refusals are collected in the same order and sent with the
// dataset in one applyTogether call.
bool TfrmComEdit::sendRecord()
{
    const QList<SaveStep> along = stepsWithSave();
    if (along.isEmpty())
        return FDataSet->changeCount() == 0 || FDataSet->applyUpdates(0) == 0;
    QVector<BatchStep> steps;
    QStringList refusals;
    for (const SaveStep &step : along) {
        steps << step.step;
        refusals << step.refusal;
    }
    return Data().applyTogether({FDataSet}, steps, refusals);
}

// Returns no steps here, so sendRecord applies the dataset on its own.
QList<TfrmComEdit::SaveStep> TfrmComEdit::stepsWithSave()
{
    return {};
}

// An edited record is posted before the move. Pending changes then need Yes to send, No to drop
// every cached change, or Cancel to stay on the record already posted. A DatasetAbort from a post
// leaves the buttons as they were.
void TfrmComEdit::MoveRecord(int direction)
{
    if (!FDataSet || !FDataSet->isActive() || !commitEditors())
        return;
    try {
        // a record only looked at is left as it is: posting it would fill its empty numbers and ask to save
        if (FDataSet->state() == ClientDataset::State::Edit && !FDataSet->isModified())
            FDataSet->cancel();
        else if (editing())
            FDataSet->post();
        if (FDataSet->changeCount() > 0) {
            const auto answer = UiService::current().question(u"是否保存对当前资料的修改?"_s, CommonTexts::saveTitle(),
                                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                                              QMessageBox::Yes);
            if (answer == QMessageBox::Cancel)
                return;
            if (answer == QMessageBox::Yes) {
                if (!sendRecord())
                    return;
                FSaved = true;
            } else {
                FDataSet->cancelUpdates();
            }
        }
        if (direction < 0)
            FDataSet->prior();
        else
            FDataSet->next();
    } catch (const DatasetAbort &) {
        return;
    } catch (...) {
        DatasetFailure::report();
    }
    updateMoveButtons();
}

// Prior needs a row above the current one. Next needs a row below it or more rows to fetch, so
// with 3 rows on the last one it is off unless more can be fetched.
void TfrmComEdit::updateMoveButtons()
{
    const bool rows = FDataSet && FDataSet->isActive() && FDataSet->recordCount() > 0;
    const int row = rows ? FDataSet->currentRow() : -1;
    btnPrior_New->setEnabled(rows && row > 0);
    btnNext_New->setEnabled(rows && (row < FDataSet->recordCount() - 1 || FDataSet->canFetchMore()));
}

// ---- dataset events ----

void TfrmComEdit::dsOnNewRecord(ClientDataset &dataset)
{
    if (dataset.state() != ClientDataset::State::Insert)
        return;
    if (dataset.findField(u"ID"_s) && !FTableName.isEmpty()) {
        CommonRoutines::FillFromQuery(u"select iif(isnull(max(ID)), 1, max(ID)+1) from "_s + FTableName, dataset,
                                      u"ID"_s, false);
        if (dataset.findField(u"BH"_s))
            dataset.setValue(u"BH"_s, TextRoutines::ZeroPad(4, dataset.fieldByName(u"ID"_s).asLargeInt()));
    }
    if (dataset.findField(u"RQ"_s) && TData::instance())
        dataset.setValue(u"RQ"_s, TData::instance()->serverDate());
    if (dataset.findField(u"ZT"_s))
        dataset.setValue(u"ZT"_s, false);
    if (auto *name = TabSheet_JBXX->findChild<QWidget *>(u"RzDBEdit_Name"_s); name && name->isEnabled())
        name->setFocus();
}

// The list is sized to the field count and left all null when the dataset has no rows.
void TfrmComEdit::rememberOldValues()
{
    if (!FDataSet || !FDataSet->isActive())
        return;
    FOldValues = QVariantList(FDataSet->fieldCount());
    if (FDataSet->recordCount() == 0)
        return;
    for (int i = 0; i < FDataSet->fieldCount(); ++i)
        FOldValues[i] = FDataSet->fieldValue(i);
}

void TfrmComEdit::dsAfterInsert(ClientDataset &)
{
    rememberOldValues();
}

// Runs before the edit starts, so OldValue gives the values the record had before the clerk
// changed it.
void TfrmComEdit::dsBeforeEdit(ClientDataset &)
{
    rememberOldValues();
}

// Null numeric data fields are set to 0 first, which is why MoveRecord cancels a record only
// looked at. A required numeric field left null thus shows as 0 and is still refused by isMissing.
// The first missing required field shows its page, takes the focus and throws DatasetAbort to stop
// the post.
void TfrmComEdit::dsBeforePost(ClientDataset &dataset)
{
    for (Field *field : dataset.fields()) {
        if (field->isNumeric() && field->type() != FieldType::AutoNumber && field->kind() == Field::Kind::Data
            && field->value().isNull())
            field->setValue(0);
    }
    const QStringList required = requiredFields();
    if (required.isEmpty())
        return;
    for (FieldLink *link : findChildren<FieldLink *>()) {
        if (link->dataset() != &dataset || !required.contains(link->fieldName().toUpper()))
            continue;
        Field *field = link->field();
        if (!field || !isMissing(*field))
            continue;
        UiService::current().message(
            {u"'"_s + field->displayLabel() + u"'未录入, 请继续录入!"_s, u"录入错误"_s, QMessageBox::Warning});
        if (auto *editor = qobject_cast<QWidget *>(link->parent())) {
            showPageOf(editor);
            editor->setFocus();
        }
        throw DatasetAbort();
    }
}

void TfrmComEdit::dsAfterPost(ClientDataset &)
{
}

void TfrmComEdit::dsBeforeScroll(ClientDataset &)
{
}

// Keeps the move buttons right when the record moves, whether or not the move came from this form.
void TfrmComEdit::dsAfterScroll(ClientDataset &)
{
    updateMoveButtons();
}

void TfrmComEdit::dsAfterApplyUpdates(ClientDataset &)
{
}

void TfrmComEdit::sDataChange(ClientDataset &, Field *)
{
}

void TfrmComEdit::dsOnCalcFields(DatasetRecord &)
{
}

void TfrmComEdit::MyAfterApplyUpdates()
{
}

// Leaves FDuplicateCheck empty here, so Save runs no duplicate query.
void TfrmComEdit::SetDuplicateValue()
{
}

// Gives the value rememberOldValues captured for the field, or null for an unknown field or before
// any capture.
QVariant TfrmComEdit::OldValue(const QString &fieldName) const
{
    const int index = FDataSet ? FDataSet->fieldIndex(fieldName) : -1;
    return index >= 0 && index < FOldValues.size() ? FOldValues.at(index) : QVariant();
}
