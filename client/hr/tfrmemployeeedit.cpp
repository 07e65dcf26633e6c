/*
 * The employee dialog for YG. setupUi lays out the first tab as a grid of data-bound editors with
 * a photo panel, and EmployeeRecordPages supplies the other tabs. TfrmComEdit drives the dataset
 * hooks overridden here: defaults for a new row, pay rounded to two decimals, department and
 * category names kept in step with their keys, and the photo and record pages refreshed on scroll.
 * The two save buttons set m_savingNew and m_startingNext around the base call.
 * MyAfterApplyUpdates then uses them to store a pending photo under the saved key and to clear the
 * form for the next entry. The Bm and Yglb lookups open on show, and the 新增部门 button runs
 * TDepartFrm and then reloads Bm.
 */
#include "tfrmemployeeedit.h"

#include "clientdataset.h"
#include "commonroutines.h"
#include "datasetfailure.h"
#include "dbcheckbox.h"
#include "dbcombobox.h"
#include "dbdateedit.h"
#include "dblineedit.h"
#include "dblookupcombobox.h"
#include "dbmemo.h"
#include "dbnumberedit.h"
#include "employeephoto.h"
#include "employeerecordpages.h"
#include "numberformat.h"
#include "pinyin.h"
#include "sqltext.h"
#include "styleicons.h"
#include "tdata.h"
#include "tdepartfrm.h"
#include "tglobal.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Both Edit and Insert count as editing.
bool isEditing(const ClientDataset &dataset)
{
    return dataset.state() == ClientDataset::State::Edit || dataset.state() == ClientDataset::State::Insert;
}

} // namespace

TfrmEmployeeEdit::TfrmEmployeeEdit(ClientDataset *dataset, QWidget *parent)
    : TfrmComEdit(parent)
{
    setObjectName(u"frmEmployeeEdit"_s);
    FCaption = u"员工信息"_s;
    FTableName = u"YG"_s;
    // The required fields, separated by semicolons.
    FRequiredFields = u"BH;XM;BMID"_s;
    setupUi(dataset);
}

TfrmEmployeeEdit::~TfrmEmployeeEdit() = default;

// Editors are made in the order the required fields are checked (编号, 部门, 姓名), then as they are read.
void TfrmEmployeeEdit::setupUi(ClientDataset *dataset)
{
    QWidget *page = TabSheet_JBXX;
    QGridLayout *grid = gridOfFirstPage();
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    // Puts the caption in the given column and the editor in the next one. For example, column 2
    // puts the label in column 2 and the editor in column 3, spanning span columns.
    const auto place = [grid, page](const QString &label, QWidget *editor, int row, int column, int span = 1) {
        auto *caption = new QLabel(label, page);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(editor);
        grid->addWidget(caption, row, column);
        grid->addWidget(editor, row, column + 1, 1, span);
    };
    const auto line = [dataset, page](const QString &name, const QString &field) {
        auto *editor = new DbLineEdit(dataset, field, page);
        editor->setObjectName(name);
        return editor;
    };
    const auto number = [dataset, page](const QString &name, const QString &field) {
        auto *editor = new DbNumberEdit(dataset, field, page);
        editor->setObjectName(name);
        return editor;
    };
    const auto date = [dataset, page](const QString &field) {
        auto *editor = new DbDateEdit(dataset, field, page);
        editor->setObjectName(u"RzDBDateTimeEdit_"_s + field);
        return editor;
    };
    // a code list's combo is named after the list it is filled from
    const auto codes = [dataset, page](const QString &name, const QString &field) {
        auto *editor = new DbComboBox(dataset, field, {}, true, page);
        editor->setObjectName(name);
        return editor;
    };
    const auto fixed = [dataset, page](const QString &field, const QStringList &items) {
        auto *editor = new DbComboBox(dataset, field, items, false, page);
        editor->setObjectName(u"RzDBComboBox_"_s + field);
        return editor;
    };
    const auto check = [dataset, page](const QString &text, const QString &field) {
        auto *editor = new DbCheckBox(text, dataset, field, page);
        editor->setObjectName(u"RzDBCheckBox_"_s + field);
        return editor;
    };
    // Puts two widgets side by side in one cell, with a stretch after them so they stay
    // left-aligned.
    const auto pair = [grid](QWidget *first, QWidget *second, int row, int column, int span) {
        auto *box = new QHBoxLayout;
        box->setSpacing(12);
        box->addWidget(first);
        box->addWidget(second);
        box->addStretch(1);
        grid->addLayout(box, row, column, 1, span);
    };

    // RzDBEdit_ID already exists on the page and is bound here to BH.
    RzDBEdit_ID->bind(dataset, u"BH"_s);
    m_department = new DbLookupComboBox(page);
    m_department->setObjectName(u"RzDBLookupComboBox_BMID"_s);
    m_department->bind(dataset, u"BMID"_s);
    // Without a TData instance the department combo gets no lookup list.
    if (TData *data = TData::instance())
        m_department->setLookup(data->dataset(u"Bm"_s), u"ID"_s, u"MC"_s);
    m_newDepartment = new QToolButton(page);
    m_newDepartment->setObjectName(u"btnNewDept"_s);
    m_newDepartment->setIcon(StyleIcons::standard(this, QStyle::SP_FileDialogNewFolder));
    m_newDepartment->setToolTip(u"新增部门"_s);
    m_newDepartment->setAutoRaise(true);
    connect(m_newDepartment, &QToolButton::clicked, this, &TfrmEmployeeEdit::addDepartment);
    m_name = line(u"RzDBEdit_Name"_s, u"XM"_s);
    connect(m_name, &QLineEdit::editingFinished, this, &TfrmEmployeeEdit::fillMnemonic);

    place(u"编    号"_s, RzDBEdit_ID, 0, 0);
    place(u"姓    名"_s, m_name, 0, 2);
    place(u"性    别"_s, fixed(u"XB"_s, {u"男"_s, u"女"_s}), 0, 4);
    m_photo = new EmployeePhoto(*dataset, page);
    // The photo covers rows 0–6 in columns 6–7, which is why those rows place nothing beyond
    // column 5.
    grid->addWidget(m_photo->panel(), 0, 6, 7, 2, Qt::AlignHCenter | Qt::AlignTop);

    auto *departmentBox = new QHBoxLayout;
    departmentBox->setSpacing(1);
    departmentBox->addWidget(m_department, 1);
    departmentBox->addWidget(m_newDepartment);
    auto *departmentLabel = new QLabel(u"部    门"_s, page);
    departmentLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    departmentLabel->setBuddy(m_department);
    grid->addWidget(departmentLabel, 1, 0);
    // The department combo and its new-department button share editor cell (1,1).
    grid->addLayout(departmentBox, 1, 1);
    m_mnemonic = line(u"RzDBEdit_ZJM"_s, u"ZJM"_s);
    place(u"助 记 码"_s, m_mnemonic, 1, 2);
    // The two check boxes sit in column 5, the editor column of row 1's third pair, which has no
    // caption.
    pair(check(u"已   婚"_s, u"CB"_s), check(u"已 参 保"_s, u"HF"_s), 1, 5, 1);

    place(u"民    族"_s, codes(u"MZ"_s, u"MZ"_s), 2, 0);
    place(u"职    务"_s, codes(u"ZW"_s, u"ZW"_s), 2, 2);
    place(u"专    业"_s, codes(u"ZY"_s, u"ZUANYE"_s), 2, 4);
    place(u"学    历"_s, codes(u"XL"_s, u"XL"_s), 3, 0);
    place(u"技术职称"_s, codes(u"JSZC"_s, u"JSZC"_s), 3, 2);
    place(u"学历类别"_s, codes(u"XLLB"_s, u"XLLB"_s), 3, 4);
    {
        // the lunar flag belongs with the date it reads
        QWidget *born = date(u"CSRQ"_s);
        born->setMinimumWidth(112);
        auto *box = new QHBoxLayout;
        box->setSpacing(6);
        box->addWidget(born, 1);
        box->addWidget(check(u"农历生日"_s, u"NLSR"_s));
        auto *caption = new QLabel(u"出生日期"_s, page);
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        caption->setBuddy(born);
        grid->addWidget(caption, 4, 0);
        grid->addLayout(box, 4, 1);
    }
    place(u"毕业时间"_s, date(u"BYRQ"_s), 4, 2);
    place(u"座 机 号"_s, line(u"RzDBEdit_PYXS"_s, u"PYXS"_s), 4, 4);
    place(u"毕业院校"_s, line(u"RzDBEdit_XUEXIAO"_s, u"XUEXIAO"_s), 5, 0);
    place(u"政治面貌"_s, codes(u"ZZMM"_s, u"ZZMM"_s), 5, 2);
    place(u"联系电话"_s, line(u"RzDBEdit_LXDH"_s, u"LXDH"_s), 5, 4);
    place(u"籍    贯"_s, line(u"RzDBEdit_JG"_s, u"JG"_s), 6, 0);
    place(u"录用来源"_s, codes(u"LYLY"_s, u"LAIYUAN"_s), 6, 2);
    place(u"手    机"_s, line(u"RzDBEdit_MOVEPHONE"_s, u"MOVEPHONE"_s), 6, 4);
    place(u"现居住地"_s, line(u"RzDBEdit_ZZ"_s, u"ZZ"_s), 7, 0);
    place(u"身份证号"_s, line(u"RzDBEdit_SFZCODE"_s, u"SFZCODE"_s), 7, 2);
    place(u"手机短号"_s, line(u"RzDBEdit_GJJ"_s, u"GJJ"_s), 7, 4);
    place(u"员工档案号"_s, line(u"RzDBEdit_DAH"_s, u"DAH"_s), 7, 6);
    place(u"医 保 号"_s, line(u"RzDBEdit_YBH"_s, u"YBH"_s), 8, 0);
    place(u"社 保 号"_s, line(u"RzDBEdit_SBH"_s, u"SBH"_s), 8, 2);
    place(u"电子邮件"_s, line(u"RzDBEdit_S2"_s, u"S2"_s), 8, 4);
    place(u"转正日期"_s, date(u"ZZRQ"_s), 8, 6);
    place(u"工资卡号"_s, line(u"RzDBEdit_GZKH"_s, u"GZKH"_s), 9, 0);
    place(u"基本工资"_s, number(u"RzDBEdit_JBGZ"_s, u"JBGZ"_s), 9, 2);
    place(u"入职日期"_s, date(u"RZRQ"_s), 9, 4);
    place(u"工    龄"_s, number(u"RzDBEdit_GL"_s, u"GL"_s), 9, 6);
    place(u"合同签订"_s, date(u"QDRQ"_s), 10, 0);
    place(u"合同到期"_s, date(u"HTDQSJ"_s), 10, 2);
    place(u"本单位工龄"_s, number(u"RzDBEdit_DWGL"_s, u"DWGL"_s), 10, 4);
    place(u"离职原因"_s, line(u"RzDBEdit_LZYY"_s, u"LZYY"_s), 10, 6);
    pair(check(u"业 务 员"_s, u"YWYBZ"_s), check(u"已 离 职"_s, u"LZ"_s), 11, 1, 1);
    place(u"离职日期"_s, date(u"LZRQ"_s), 11, 2);
    place(u"离职类型"_s, fixed(u"LZLX"_s, {u"辞职"_s, u"辞退"_s, u"退休"_s}), 11, 4);
    auto *resume = new DbMemo(dataset, u"GRJL"_s, page);
    resume->setObjectName(u"RzDBMemo_GRJL"_s);
    resume->setFixedHeight(52);
    place(u"个人简历"_s, resume, 12, 0, 7);
    place(u"备    注"_s, line(u"RzDBEdit_BZ"_s, u"BZ"_s), 13, 0, 7);
    // Only the editor columns stretch; the caption columns keep their width.
    for (int column : {1, 3, 5, 7})
        grid->setColumnStretch(column, 1);

    // Tab follows the reading order, not the order the editors were made in
    QWidget *previous = nullptr;
    // Walks the grid row by row and column by column, adding each focusable widget, including
    // those inside nested layouts, to the tab chain. The photo panel and labels are skipped. A
    // spanning widget is returned at every column it covers; for example, the résumé at row 12
    // appears at columns 1–7. The previous check chains it only once.
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            QLayoutItem *item = grid->itemAtPosition(row, column);
            if (!item)
                continue;
            QList<QWidget *> widgets;
            if (item->widget() && item->widget() != m_photo->panel())
                widgets << item->widget();
            else if (QLayout *box = item->layout()) {
                for (int i = 0; i < box->count(); ++i) {
                    if (QWidget *w = box->itemAt(i)->widget())
                        widgets << w;
                }
            }
            for (QWidget *w : std::as_const(widgets)) {
                if (w->focusPolicy() == Qt::NoFocus || qobject_cast<QLabel *>(w) || w == previous)
                    continue;
                if (previous)
                    setTabOrder(previous, w);
                previous = w;
            }
        }
    }

    // The record pages go on RzPageClient and read the same dataset as the first tab.
    m_records = new EmployeeRecordPages(RzPageClient, *dataset);
    resize(980, 470);
}

// ---- show and close ----

void TfrmEmployeeEdit::openLookups()
{
    TData &data = Data();
    ClientDataset &departments = data.datasetByName(u"Bm"_s);
    ClientDataset &categories = data.datasetByName(u"Yglb"_s);
    // only the departments the user may see are offered
    const QString departmentSql = TGlobal::instance() ? Global().FRights.FDeptSQL : departments.commandText();
    try {
        // Reopens only when closed or when the rights' SQL differs, so repeated shows do not
        // reload Bm.
        if (!departments.isActive() || departments.commandText() != departmentSql) {
            departments.close();
            departments.setCommandText(departmentSql);
            departments.open();
        }
        if (!categories.isActive())
            categories.open();
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmEmployeeEdit::FormShow()
{
    openLookups();
    TfrmComEdit::FormShow();
    // Without a dataset, the photo and focus steps are skipped.
    if (!FDataSet)
        return;
    m_photo->showCurrent();
    // the framework has put the focus on the number by now
    if (FDataSet->state() == ClientDataset::State::Insert)
        m_name->setFocus();
}

void TfrmEmployeeEdit::FormClose()
{
    TfrmComEdit::FormClose();
    // The record pages close after the base form has closed.
    m_records->close();
}

// ---- saving ----

void TfrmEmployeeEdit::btnOk_NewClick()
{
    // Read before the base call and cleared after it, so only the MyAfterApplyUpdates reached
    // during this save sees that a new row was saved.
    m_savingNew = FDataSet && FDataSet->state() == ClientDataset::State::Insert;
    m_startingNext = false;
    TfrmComEdit::btnOk_NewClick();
    m_savingNew = false;
}

void TfrmEmployeeEdit::btnInsert_NewClick()
{
    m_savingNew = FDataSet && FDataSet->state() == ClientDataset::State::Insert;
    // Same as the OK button, but also marks that the form starts the next employee afterwards.
    m_startingNext = true;
    TfrmComEdit::btnInsert_NewClick();
    m_savingNew = false;
}

void TfrmEmployeeEdit::MyAfterApplyUpdates()
{
    // the photo chosen for a new employee waits for the employee's key on the server
    if (m_savingNew)
        m_photo->storePendingFor(FSavedID);
    if (m_startingNext) {
        // Drops the previous employee's photo and returns to the first tab, ready for the next
        // employee.
        m_photo->forget();
        RzPageClient->setCurrentIndex(0);
    }
}

// ---- dataset events ----

void TfrmEmployeeEdit::dsOnNewRecord(ClientDataset &dataset)
{
    TfrmComEdit::dsOnNewRecord(dataset);
    // Defaults are set only when the dataset is actually inserting.
    if (dataset.state() != ClientDataset::State::Insert)
        return;
    const QDate today = QDate::currentDate();
    dataset.setValue(u"RZRQ"_s, today);
    dataset.setValue(u"QDRQ"_s, today);
    dataset.setValue(u"MZ"_s, u"汉族"_s);
    dataset.setValue(u"XB"_s, u"男"_s);
    // The four flags start as false rather than null.
    for (const QString &flag : {u"YWYBZ"_s, u"LZ"_s, u"HF"_s, u"CB"_s})
        dataset.setValue(flag, false);
    m_name->setFocus();
}

void TfrmEmployeeEdit::dsBeforePost(ClientDataset &dataset)
{
    // stored as shown: two decimals
    if (Field *pay = dataset.findField(u"JBGZ"_s); pay && !pay->value().isNull()) {
        // For example, 1234.567 is formatted as "1234.57" and parsed back to 1234.57, which
        // differs from the original and is written back. A value that does not parse stays
        // unchanged.
        const std::optional<double> rounded = NumberFormat::parse(NumberFormat::format(pay->asFloat(), u"0.00"_s));
        if (rounded && *rounded != pay->asFloat())
            pay->setValue(*rounded);
    }
    TfrmComEdit::dsBeforePost(dataset);
}

void TfrmEmployeeEdit::dsAfterScroll(ClientDataset &dataset)
{
    TfrmComEdit::dsAfterScroll(dataset);
    m_photo->showCurrent();
    m_records->refresh();
}

void TfrmEmployeeEdit::sDataChange(ClientDataset &dataset, Field *field)
{
    TfrmComEdit::sDataChange(dataset, field);
    // Only changes made while editing, with a known field, refresh the shown names.
    if (!field || !isEditing(dataset))
        return;
    // Field names are compared case-insensitively.
    if (field->name().compare(u"BMID"_s, Qt::CaseInsensitive) == 0)
        followKey(dataset, *field, u"BM"_s, u"aBMMC"_s);
    else if (field->name().compare(u"YGLBID"_s, Qt::CaseInsensitive) == 0)
        followKey(dataset, *field, u"YGLB"_s, u"aYGLBMC"_s);
}

void TfrmEmployeeEdit::followKey(ClientDataset &dataset, Field &key, const QString &table, const QString &nameField)
{
    // A dataset without the name field is left alone.
    if (!dataset.findField(nameField))
        return;
    try {
        // A null key clears the shown name. Otherwise MC is read from the table row whose ID
        // equals the key.
        if (key.value().isNull())
            dataset.setValue(nameField, QString());
        else
            CommonRoutines::FillFromQuery(u"select MC from "_s + table + u" where ID = "_s
                                              + SqlText::literal(key.value()),
                                          dataset, nameField, true);
    } catch (...) {
        DatasetFailure::report();
    }
}

// ---- editors ----

void TfrmEmployeeEdit::fillMnemonic()
{
    // Only an edited or inserted row gets a mnemonic.
    if (!FDataSet || !isEditing(*FDataSet))
        return;
    const QString name = m_name->text();
    // a mnemonic the clerk typed stays
    if (name.trimmed().isEmpty() || !m_mnemonic->text().trimmed().isEmpty())
        return;
    try {
        // The mnemonic is the name's pinyin initials, trimmed.
        FDataSet->setValue(u"ZJM"_s, Pinyin::PinyinInitials(name).trimmed());
    } catch (...) {
        DatasetFailure::report();
    }
}

void TfrmEmployeeEdit::addDepartment()
{
    {
        TDepartFrm departments(this);
        departments.exec();
    }
    ClientDataset &list = Data().datasetByName(u"Bm"_s);
    try {
        // Closing and reopening reloads Bm with its current command text, so a department just
        // added appears in the combo.
        list.close();
        list.open();
    } catch (...) {
        DatasetFailure::report();
    }
}
