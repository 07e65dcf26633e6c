/*
 * Builds a data-bound edit dialog from a Layout: an optional top row with the employee picker and
 * read-only name and department boxes, then one editor per Layout entry placed on the first page's
 * grid. The top row is filled through takeEmployee from the picker action, never by typing. File
 * and Button editors are read-only lines whose trailing button opens a file dialog or calls the
 * virtual buttonClicked; the chosen file goes in through writeField. dsOnNewRecord applies the
 * layout's defaults after the base class's own.
 */
#include "tfrmygrecordedit.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "dbcheckbox.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "dbmemo.h"
#include "dbnumberedit.h"
#include "fieldinput.h"
#include "programfolder.h"
#include "styleicons.h"
#include "tdata.h"
#include "uiservice.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

// What the clerk cannot type into reads as such.
void showAsNotTyped(QWidget *editor)
{
    // Painting the base in the window colour makes the box look like the dialog's background.
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    editor->setPalette(palette);
}

} // namespace

// With the employee row shown, the code field is required before setupUi builds the editors.
TfrmYgRecordEdit::TfrmYgRecordEdit(const Layout &layout, ClientDataset *dataset, QWidget *parent)
    : TfrmComEdit(parent)
    , m_layout(layout)
{
    setObjectName(layout.objectName);
    if (layout.employeeRow)
        FRequiredFields = layout.codeField;
    setupUi(dataset);
}

TfrmYgRecordEdit::~TfrmYgRecordEdit() = default;

void TfrmYgRecordEdit::setupUi(ClientDataset *dataset)
{
    QWidget *page = TabSheet_JBXX;
    QGridLayout *grid = gridOfFirstPage();
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);
    const auto caption = [page](const QString &text, QWidget *buddy) {
        auto *label = new QLabel(text, page);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(buddy);
        return label;
    };
    int row = 0;
    if (m_layout.employeeRow) {
        // whose record: chosen through the picker, never typed, so that number, name and key agree
        RzDBEdit_ID->bind(dataset, m_layout.codeField);
        RzDBEdit_ID->setObjectName(u"RzDBButtonEdit_Code"_s);
        RzDBEdit_ID->setKeptReadOnly(true);
        QAction *pick = RzDBEdit_ID->addAction(StyleIcons::standard(this, QStyle::SP_FileDialogContentsView),
                                               QLineEdit::TrailingPosition);
        pick->setObjectName(u"btnEmployee"_s);
        pick->setToolTip(u"选择员工"_s);
        RzDBEdit_ID->setPlaceholderText(u"请选择员工"_s);
        connect(pick, &QAction::triggered, this, &TfrmYgRecordEdit::pickEmployee);
        auto *name = new DbLineEdit(dataset, m_layout.nameField, page);
        name->setObjectName(u"RzDBEdit_"_s + m_layout.nameField);
        name->setKeptReadOnly(true);
        showAsNotTyped(name);
        // Two or three caption/editor pairs, depending on deptField, share one horizontal layout
        // spanning all four grid columns, each editor stretching equally.
        QList<std::pair<QString, QWidget *>> boxes = {{m_layout.codeLabel, RzDBEdit_ID}, {m_layout.nameLabel, name}};
        if (!m_layout.deptField.isEmpty()) {
            auto *dept = new DbLineEdit(dataset, m_layout.deptField, page);
            dept->setObjectName(u"RzDBEdit_"_s + m_layout.deptField);
            dept->setKeptReadOnly(true);
            showAsNotTyped(dept);
            boxes.append({m_layout.deptLabel, dept});
        }
        auto *top = new QHBoxLayout;
        top->setSpacing(6);
        for (auto [text, editor] : std::as_const(boxes)) {
            top->addWidget(caption(text, editor));
            top->addWidget(editor, 1);
        }
        grid->addLayout(top, row++, 0, 1, 4);
    } else {
        // the key editor carries the dataset for the framework; the clerk never edits the key
        RzDBEdit_ID->bind(dataset, u"ID"_s);
        RzDBEdit_ID->hide();
    }
    // short fields two to a row, long texts on a row of their own
    int column = 0;
    // Short editors take columns 0-1 then 2-3; a wide one starts a fresh row and spans columns
    // 1-3. For the transfer layout, with the top row at 0: date and new department on row 1, the
    // two code lists on row 2, the file number alone at column 0 of row 3, and the two memos on
    // rows 4 and 5.
    for (const Editor &editor : std::as_const(m_layout.editors)) {
        QWidget *widget = makeEditor(editor, dataset, page);
        const bool wide = editor.kind == Kind::Memo || editor.kind == Kind::File;
        if (wide && column != 0) {
            ++row;
            column = 0;
        }
        // A check box carries its own text, so it gets no caption label.
        if (editor.kind == Kind::Check) {
            grid->addWidget(widget, row, column + 1);
        } else {
            grid->addWidget(caption(editor.label, widget), row, column,
                            editor.kind == Kind::Memo ? Qt::AlignTop : Qt::Alignment());
            grid->addWidget(widget, row, column + 1, 1, wide ? 3 : 1);
        }
        if (wide || column == 2) {
            ++row;
            column = 0;
        } else {
            column = 2;
        }
    }
    // Only the editor columns stretch, and the row below the last editor takes the spare height,
    // keeping the fields together at the top.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(row + 1, 1);
    resize(620, 420);
}

// Each kind gets its own data-bound widget; File and Button leave the switch and share the
// read-only line with a trailing button built below it.
QWidget *TfrmYgRecordEdit::makeEditor(const Editor &editor, ClientDataset *dataset, QWidget *page)
{
    switch (editor.kind) {
    case Kind::Line: {
        auto *line = new DbLineEdit(dataset, editor.field, page);
        line->setObjectName(u"RzDBEdit_"_s + editor.field);
        return line;
    }
    case Kind::Memo: {
        auto *memo = new DbMemo(dataset, editor.field, page);
        memo->setObjectName(u"RzDBMemo_"_s + editor.field);
        memo->setMinimumHeight(54);
        return memo;
    }
    case Kind::Date: {
        auto *date = new DbDateEdit(dataset, editor.field, page);
        date->setObjectName(u"RzDBDateTimeEdit_"_s + editor.field);
        return date;
    }
    case Kind::Number: {
        auto *number = new DbNumberEdit(dataset, editor.field, page);
        number->setObjectName(u"RzDBEdit_"_s + editor.field);
        return number;
    }
    case Kind::Codes: {
        auto *codes = new DbComboBox(dataset, editor.field, {}, true, page);
        // The combo is named after its code list rather than its field.
        codes->setObjectName(editor.list);
        return codes;
    }
    case Kind::Fixed: {
        auto *fixed = new DbComboBox(dataset, editor.field, editor.items, true, page);
        fixed->setObjectName(u"RzDBComboBox_"_s + editor.field);
        return fixed;
    }
    case Kind::Check: {
        auto *check = new DbCheckBox(editor.label, dataset, editor.field, page);
        check->setObjectName(u"RzDBCheckBox_"_s + editor.field);
        return check;
    }
    case Kind::Lookup: {
        auto *lookup = new DbLookupComboBox(page);
        lookup->setObjectName(u"RzDBLookupComboBox_"_s + editor.field);
        lookup->bind(dataset, editor.field);
        // The list dataset is opened if it is not active; a failure to open is reported, and the
        // lookup is still bound to it. With no dataset of that name the lookup gets no list.
        if (ClientDataset *list = Data().dataset(editor.list)) {
            try {
                if (!list->isActive())
                    list->open();
            } catch (...) {
                DatasetFailure::report();
            }
            lookup->setLookup(list, u"ID"_s, u"F_Name"_s);
        }
        return lookup;
    }
    case Kind::Shown: {
        auto *shown = new DbNumberEdit(dataset, editor.field, page);
        shown->setObjectName(u"RzDBEdit_"_s + editor.field);
        shown->setKeptReadOnly(true);
        shown->setFocusPolicy(Qt::NoFocus);
        showAsNotTyped(shown);
        return shown;
    }
    case Kind::File:
    case Kind::Button:
        break;
    }
    auto *line = new DbLineEdit(dataset, editor.field, page);
    line->setObjectName(u"RzDBButtonEdit_"_s + editor.field);
    line->setKeptReadOnly(true);
    const bool file = editor.kind == Kind::File;
    QAction *button =
        line->addAction(StyleIcons::standard(this, file ? QStyle::SP_DirOpenIcon : QStyle::SP_FileDialogStart),
                        QLineEdit::TrailingPosition);
    button->setObjectName(u"btn_"_s + editor.field);
    button->setToolTip(file ? u"选择文件"_s : editor.label);
    // The label's spaces are dropped, so "新 部 门" gives the placeholder "请选择新部门".
    line->setPlaceholderText(file ? u"请选择文件"_s : u"请选择"_s + editor.label.simplified().remove(u' '));
    // The lambda keeps its own copy of the editor, so the button knows its field and kind whenever
    // it is triggered.
    connect(button, &QAction::triggered, this, [this, editor] {
        if (editor.kind == Kind::File)
            chooseFile(editor);
        else
            buttonClicked(editor);
    });
    return line;
}

void TfrmYgRecordEdit::buttonClicked(const Editor &)
{
}

// An absent dataset or a refused text leaves the record untouched; the dataset is put into edit
// only after parsing succeeds. An exception from fieldByName, edit or setValue, such as an unknown
// field, is reported and gives false.
bool TfrmYgRecordEdit::writeField(const QString &fieldName, const QString &text)
{
    if (!FDataSet)
        return false;
    try {
        Field &field = FDataSet->fieldByName(fieldName);
        QString refusal;
        const std::optional<QVariant> value = FieldInput::parse(field, text, &refusal);
        if (!value) {
            UiService::current().warning(refusal);
            return false;
        }
        if (FDataSet->state() != ClientDataset::State::Insert && FDataSet->state() != ClientDataset::State::Edit)
            FDataSet->edit();
        field.setValue(*value);
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
    return true;
}

// The filter comes from editor.list; cancelling leaves the field as it was.
void TfrmYgRecordEdit::chooseFile(const Editor &editor)
{
    FileRequest request;
    request.caption = editor.label;
    request.filter = editor.list;
    if (m_layout.filesInProgramFolder)
        request.directory = ProgramFolder::path();
    const FileChoice choice = UiService::current().openFile(request);
    if (choice.accepted())
        writeField(editor.field, choice.fileName);
}

void TfrmYgRecordEdit::pickEmployee()
{
    TfrmEemployee::Choice chosen;
    if (TfrmEemployee::PickEmployee(chosen, this))
        takeEmployee(chosen);
}

// F_empID is always written; the code field is written too unless it is F_empID itself (compared
// ignoring case), which would otherwise overwrite the key with the employee's number. On an
// exception, values already set stay in the record.
void TfrmYgRecordEdit::takeEmployee(const TfrmEemployee::Choice &employee)
{
    if (!FDataSet)
        return;
    try {
        if (FDataSet->state() != ClientDataset::State::Insert && FDataSet->state() != ClientDataset::State::Edit)
            FDataSet->edit();
        FDataSet->setValue(u"F_empID"_s, employee.id.toLongLong());
        if (m_layout.codeField.compare(u"F_empID"_s, Qt::CaseInsensitive) != 0)
            FDataSet->setValue(m_layout.codeField, employee.number);
        FDataSet->setValue(m_layout.nameField, employee.name);
        if (!m_layout.deptField.isEmpty())
            FDataSet->setValue(m_layout.deptField, employee.departmentName);
    } catch (...) {
        DatasetFailure::report();
    }
}

// The layout's defaults run only for a record in insert state, after the framework's own.
void TfrmYgRecordEdit::dsOnNewRecord(ClientDataset &dataset)
{
    TfrmComEdit::dsOnNewRecord(dataset);
    if (dataset.state() == ClientDataset::State::Insert && m_layout.defaults)
        m_layout.defaults(dataset);
}
