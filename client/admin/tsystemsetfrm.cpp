/*
 * Edits the CompanyInfo record with three extra tabs: bill options, print margins and goods
 * attribute captions. The bill list's date range is a workstation setting, kept in the SystemSet
 * config file and not in the record. The margins are stored in fExcelPageSetup as a list separated
 * by commas. On 确定 the margins are checked and written into the record. If the audit level differs
 * from the level seen at show, the save goes ahead only when no audited bill exists. After a
 * successful save the workstation settings are written. For a changed level, stepsWithSave adds
 * statements that rebuild the audit items, plus a guard.
 */
#include "tsystemsetfrm.h"

#include "batchprotocol.h"
#include "clientdataset.h"
#include "configfiles.h"
#include "datasetfailure.h"
#include "dbcheckbox.h"
#include "dbcombobox.h"
#include "dblineedit.h"
#include "dbnumberedit.h"
#include "sqltext.h"
#include "tdata.h"
#include "textroutines.h"
#include "uiservice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Every workstation key this form reads or writes lives under this section of the SystemSet file.
const QString section = u"CurrentWork"_s;
// These defaults show until a stored fExcelPageSetup with six pieces replaces them, in the
// editors' order: top, bottom, left, right, header, footer.
const QStringList initialMargins = {u"1.5"_s, u"1.5"_s, u"1"_s, u"1"_s, u"0.5"_s, u"0.5"_s};

std::function<void(QWidget *)> &printTemplateOpener()
{
    // One opener is shared by every instance. It stays empty until setPrintTemplateOpener is
    // called, and while it is empty the template button does nothing.
    static std::function<void(QWidget *)> opener;
    return opener;
}
}

TSystemSetFrm::TSystemSetFrm(ClientDataset *companyInfo, QWidget *parent) : TfrmComEdit(parent)
{
    setObjectName(u"SystemSetFrm"_s);
    // the framework adds "基础资料修改" to the designed caption
    setWindowTitle(u"系统设置"_s);
    FMode = u"E"_s;
    FTableName = u"CompanyInfo"_s;
    setupUi(companyInfo);
}

void TSystemSetFrm::setPrintTemplateOpener(const std::function<void(QWidget *)> &opener)
{
    printTemplateOpener() = opener;
}

const QStringList &TSystemSetFrm::auditedTables()
{
    // When the audit level changes, each of these tables is counted once before the save and again
    // inside the save batch.
    static const QStringList tables = {u"Inv_ItemList"_s, u"Gz_MonthZb"_s, u"FYKZZB"_s, u"QTSRZB"_s};
    return tables;
}

// Returns the text that follows "select", so it works both as a query of its own and as a
// subquery. Example: "Gz_MonthZb" gives "count(*) from Gz_MonthZb where uFlag > 0".
QString TSystemSetFrm::auditedCount(const QString &table)
{
    // goods lists have no audit flag: any row counts
    return u"count(*) from "_s + table + (table == u"Inv_ItemList"_s ? QString() : u" where uFlag > 0"_s);
}

QString TSystemSetFrm::auditedRefusal()
{
    return u"重新设置多层审核时，不能有已经审核的单据。请把已经审核的单据全部消审！"_s;
}

// Example: levels = 3 gives the delete, then IndexNo 041 with Auditing2 and IndexNo 042 with
// Auditing3. Each is named by ChineseDigit of the level followed by 审. Levels 1 or 0 give the
// delete alone.
QStringList TSystemSetFrm::auditItemStatements(int levels)
{
    // account sets of older programs number the first level "04" too; it is granted by itself and must stay
    QStringList statements{u"delete from Sys_FuncItem where IndexNo like "_s + SqlText::quoted(u"04%"_s)
                           + u" and FuncItemNo <> "_s + SqlText::quoted(u"Auditing1"_s)};
    for (int k = 1; k < levels; ++k) {
        // Level k+1 gets IndexNo "04" followed by k, so level 2 is 041 and level 10 is 049.
        const QString level = QString::number(k + 1);
        statements << u"insert into Sys_FuncItem(ObjectType,IndexNo,FuncItemNo,FuncItemName) Values("_s
                          + SqlText::quoted(u"Bill"_s) + u","_s + SqlText::quoted(u"04"_s + QString::number(k)) + u","_s
                          + SqlText::quoted(u"Auditing"_s + level) + u","_s
                          + SqlText::quoted(TextRoutines::ChineseDigit(level) + u"审"_s) + u")"_s;
    }
    return statements;
}

// ---- layout ----

QWidget *TSystemSetFrm::addPage(const QString &caption, const QString &name)
{
    auto *page = new QWidget;
    page->setObjectName(name);
    // The page has no parent until addTab gives it to the tab widget, which then owns it.
    RzPageClient->addTab(page, caption);
    return page;
}

void TSystemSetFrm::setupUi(ClientDataset *dataset)
{
    // The one record is edited in place, so moving to another record and inserting one are hidden.
    btnPrior_New->hide();
    btnNext_New->hide();
    btnInsert_New->hide();

    // The code editor's place holds the company name, so the base form's code editor stands for
    // fCompanyName here.
    setCodeEditor(dataset, u"fCompanyName"_s, u"企业名称："_s);
    // names and addresses run longer than the field hints suggest
    RzDBEdit_ID->setMinimumWidth(320);
    // 邮政编码 and 传真 sit on each other's columns in every existing account set; kept so
    const QList<std::pair<QString, QString>> basics = {{u"联系人："_s, u"fLawMan"_s},  {u"联系地址："_s, u"fAddress"_s},
                                                       {u"邮政编码："_s, u"fWhich"_s}, {u"联系电话："_s, u"fTel"_s},
                                                       {u"传真："_s, u"fPostCode"_s},  {u"电子信箱："_s, u"fEmail"_s}};
    for (int i = 0; i < basics.size(); ++i) {
        DbLineEdit *edit =
            addLineEditor(basics.at(i).first, dataset, basics.at(i).second, u"RzDBEdit"_s + QString::number(i + 1));
        // Index 1 is the address, which is widened like the name.
        edit->setMinimumWidth(i == 1 ? 320 : 200);
    }
    setupBillPage(dataset);
    setupPrintPage();
    setupGoodsPage(dataset);
    resize(560, 380);
}

void TSystemSetFrm::setupBillPage(ClientDataset *dataset)
{
    QWidget *page = addPage(u"单据"_s, u"TabSheet_Bill"_s);
    auto *layout = new QVBoxLayout(page);

    auto *range = new QGroupBox(u"单据总表默认日期范围设置"_s, page);
    range->setObjectName(u"RadioGroup1"_s);
    RadioGroup1 = new QButtonGroup(range);
    auto *rangeLayout = new QGridLayout(range);
    const QStringList options = {u"当日"_s, u"当月"_s, u"当日前"_s, u"时间由上月"_s, u"所有"_s};
    for (int i = 0; i < options.size(); ++i) {
        auto *option = new QRadioButton(options.at(i), range);
        // The button ids 0 to 4 follow the order of the options, and the id is what ItemIndex
        // stores.
        RadioGroup1->addButton(option, i);
        rangeLayout->addWidget(option, i, 0);
    }
    edtDay = new QSpinBox(range);
    edtDay->setObjectName(u"edtDay"_s);
    edtDay->setRange(1, 30);
    auto *days = new QHBoxLayout;
    days->addWidget(edtDay);
    days->addWidget(new QLabel(u"天"_s, range));
    days->addStretch(1);
    // The day count sits beside option 2, 当日前, and the period day beside option 3, the two ids
    // that enableRangeEditors checks.
    rangeLayout->addLayout(days, 2, 1);
    combKJQJ = new QComboBox(range);
    combKJQJ->setObjectName(u"combKJQJ"_s);
    // The items are the day numbers as text, so the stored KJQJ text is found again with findText.
    for (int day = 1; day <= 31; ++day)
        combKJQJ->addItem(QString::number(day));
    auto *period = new QHBoxLayout;
    period->addWidget(combKJQJ);
    period->addWidget(new QLabel(u"号 至 本月一个会计期间时间"_s, range));
    period->addStretch(1);
    rangeLayout->addLayout(period, 3, 1);
    connect(RadioGroup1, &QButtonGroup::idClicked, this, [this] { enableRangeEditors(); });
    layout->addWidget(range);

    auto *stock = new QGroupBox(u"影响库存单据设置"_s, page);
    auto *stockLayout = new QVBoxLayout(stock);
    auto *orders = new DbCheckBox(u"销售订单影响库存"_s, dataset, u"fIsOrderKC"_s, stock);
    orders->setObjectName(u"RzDBCheckBox2"_s);
    stockLayout->addWidget(orders);
    layout->addWidget(stock);

    auto *form = new QFormLayout;
    RzDBComboBox2 = new DbComboBox(page);
    RzDBComboBox2->setObjectName(u"RzDBComboBox2"_s);
    QStringList levels;
    for (int n = 1; n <= 10; ++n)
        levels << QString::number(n);
    RzDBComboBox2->setItems(levels);
    // a level outside 1 to 10 has no audit item to grant
    RzDBComboBox2->setEditable(false);
    RzDBComboBox2->bind(dataset, u"fAuditNum"_s);
    form->addRow(u"多层审核"_s, RzDBComboBox2);
    auto *discount = new DbNumberEdit(dataset, u"fZK"_s, page);
    discount->setObjectName(u"RzDBEdit7"_s);
    form->addRow(u"统一折扣"_s, discount);
    layout->addLayout(form);
    const QList<std::pair<QString, QString>> switches = {{u"RzDBCheckBox1"_s, u"出库不允许负库存|fIsFSCK"_s},
                                                         {u"RzDBCheckBox4"_s, u"启用数据权限|fBoolean2"_s},
                                                         {u"RzDBCheckBox3"_s, u"单号连续|fBoolean3"_s}};
    for (const auto &[name, captionAndField] : switches) {
        // Each entry joins a caption and a field with a bar: "单号连续|fBoolean3" gives the caption
        // 单号连续 and the field fBoolean3.
        auto *box =
            new DbCheckBox(captionAndField.section(u'|', 0, 0), dataset, captionAndField.section(u'|', 1), page);
        box->setObjectName(name);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

void TSystemSetFrm::setupPrintPage()
{
    QWidget *page = addPage(u"打印设置"_s, u"TabSheet_Print"_s);
    auto *layout = new QVBoxLayout(page);
    auto *margins = new QGroupBox(u"页边距"_s, page);
    auto *grid = new QGridLayout(margins);
    const QStringList names = {u"seUpMargin"_s,    u"seLowMargin"_s,    u"seLeftMargin"_s,
                               u"seRightMargin"_s, u"seHeaderMargin"_s, u"seFooterMargin"_s};
    m_marginLabels = {u"上"_s, u"下"_s, u"左"_s, u"右"_s, u"页眉"_s, u"页脚"_s};
    // a decimal comma would be read as a separator of the stored list
    const QRegularExpression number(u"\\d{0,3}(\\.\\d{0,3})?"_s);
    for (int i = 0; i < names.size(); ++i) {
        auto *edit = new QLineEdit(initialMargins.at(i), margins);
        edit->setObjectName(names.at(i));
        // The validator accepts 0.75 but rejects 1,5 and any fourth digit before the point.
        edit->setValidator(new QRegularExpressionValidator(number, edit));
        // Two margins share a row: i = 3, the right margin, goes to row 1, with its label in
        // column 2 and its editor in column 3.
        grid->addWidget(new QLabel(m_marginLabels.at(i), margins), i / 2, (i % 2) * 2);
        grid->addWidget(edit, i / 2, (i % 2) * 2 + 1);
        m_margins << edit;
    }
    layout->addWidget(margins);
    auto *templates = new QGroupBox(u"打印模板设置"_s, page);
    auto *templatesLayout = new QHBoxLayout(templates);
    auto *button = new QPushButton(u"设置打印模板"_s, templates);
    button->setObjectName(u"RzBitBtnPrintModal"_s);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this] {
        if (printTemplateOpener())
            printTemplateOpener()(this);
    });
    templatesLayout->addWidget(button);
    templatesLayout->addStretch(1);
    layout->addWidget(templates);
    layout->addStretch(1);
}

void TSystemSetFrm::setupGoodsPage(ClientDataset *dataset)
{
    QWidget *page = addPage(u"货品属性"_s, u"TabSheet_Goods"_s);
    auto *grid = new QGridLayout(page);
    for (int i = 0; i < 5; ++i) {
        // The five attributes map to the fields HP_SX1 to HP_SX5 and to the editors RzDBEdit8 to
        // RzDBEdit12.
        auto *edit = new DbLineEdit(dataset, u"HP_SX"_s + QString::number(i + 1), page);
        edit->setObjectName(u"RzDBEdit"_s + QString::number(i + 8));
        grid->addWidget(new QLabel(u"货品属性"_s + QString::number(i + 1), page), i, 0);
        grid->addWidget(edit, i, 1);
        // The first three attributes are labelled as text and the last two as numbers.
        grid->addWidget(new QLabel(i < 3 ? u"(字符类型)"_s : u"(数字类型)"_s, page), i, 2);
    }
    grid->setRowStretch(5, 1);
}

// ---- show ----

void TSystemSetFrm::FormShow()
{
    readWorkstationSettings();
    TfrmComEdit::FormShow();
    // The level read at show is the baseline. Only a different level on 确定 brings the audited-bill
    // check and the audit item statements.
    m_shownLevels = auditLevels();
    showMargins();
}

void TSystemSetFrm::readWorkstationSettings()
{
    const int option = ConfigFiles::readInt(ConfigFiles::SystemSet, section, u"ItemIndex"_s, 0);
    // A stored index with no matching button leaves the group as it was.
    if (QAbstractButton *button = RadioGroup1->button(option))
        button->setChecked(true);
    edtDay->setValue(ConfigFiles::readInt(ConfigFiles::SystemSet, section, u"Day"_s, 1));
    const int day = combKJQJ->findText(ConfigFiles::readText(ConfigFiles::SystemSet, section, u"KJQJ"_s, u"1"_s));
    // A stored day that is not among the items gives -1 and falls back to the first item, day 1.
    combKJQJ->setCurrentIndex(std::max(day, 0));
    enableRangeEditors();
}

void TSystemSetFrm::enableRangeEditors()
{
    // Only the chosen option's editor is active: id 2 enables the day count, id 3 the period day,
    // and the other ids enable neither.
    edtDay->setEnabled(RadioGroup1->checkedId() == 2);
    combKJQJ->setEnabled(RadioGroup1->checkedId() == 3);
}

void TSystemSetFrm::showMargins()
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return;
    const QStringList pieces = FDataSet->value(u"fExcelPageSetup"_s).toString().split(u',');
    // With fewer than six pieces the editors keep their current text; pieces beyond the sixth are
    // ignored.
    if (pieces.size() <= 5)
        return;
    for (int i = 0; i < m_margins.size(); ++i)
        m_margins.at(i)->setText(pieces.at(i));
}

int TSystemSetFrm::auditLevels() const
{
    if (!FDataSet || !FDataSet->isActive() || FDataSet->isEmpty())
        return 0;
    // A null level reads as 0.
    return FDataSet->value(u"fAuditNum"_s).toInt();
}

// ---- 确定 ----

QString TSystemSetFrm::marginsText()
{
    // Each margin is turned into a number and written back in QString::number's form, so " 1.50"
    // becomes 1.5. The first blank or non-numeric editor is shown on its tab and the result is
    // empty, which the caller takes as a refusal.
    QStringList values;
    for (int i = 0; i < m_margins.size(); ++i) {
        bool number = false;
        const double value = m_margins.at(i)->text().trimmed().toDouble(&number);
        if (!number) {
            UiService::current().message(
                {u"'"_s + m_marginLabels.at(i) + u"'未录入, 请继续录入!"_s, u"录入错误"_s, QMessageBox::Warning});
            RzPageClient->setCurrentWidget(findChild<QWidget *>(u"TabSheet_Print"_s));
            m_margins.at(i)->setFocus();
            return {};
        }
        values << QString::number(value);
    }
    return values.join(u',');
}

bool TSystemSetFrm::noAuditedBills()
{
    // The pool dataset is shared, so it is closed after each count and also on failure.
    ClientDataset &pool = Data().poolDataset();
    try {
        for (const QString &table : auditedTables()) {
            pool.setCommandText(u"select "_s + auditedCount(table));
            pool.open();
            // An empty result counts as zero audited bills.
            const qint64 count = pool.isEmpty() ? 0 : pool.valueAt(0, 0).toLongLong();
            pool.close();
            if (count != 0) {
                UiService::current().message({auditedRefusal(), u"提示"_s, QMessageBox::Warning});
                return false;
            }
        }
    } catch (...) {
        pool.close();
        DatasetFailure::report();
        return false;
    }
    return true;
}

void TSystemSetFrm::btnOk_NewClick()
{
    if (!FDataSet || !FDataSet->isActive())
        return;
    const QString margins = marginsText();
    if (margins.isEmpty())
        return;
    try {
        // Only a record in browse is put in edit; a record already in edit keeps its pending
        // changes.
        if (FDataSet->state() == ClientDataset::State::Browse)
            FDataSet->edit();
        FDataSet->setValue(u"fExcelPageSetup"_s, margins);
    } catch (...) {
        DatasetFailure::report();
        return;
    }
    // This check runs only when the level changed. stepsWithSave repeats the same rule inside the
    // save batch.
    if (auditLevels() != m_shownLevels && !noAuditedBills())
        return;
    // The workstation settings and the notice to log in again follow only a successful save, so a
    // refused save leaves the config file as it was.
    if (!Save(false))
        return;
    writeWorkstationSettings();
    UiService::current().information(u"修改系统设置后，请关闭软件重新登录！"_s);
}

QList<TfrmComEdit::SaveStep> TSystemSetFrm::stepsWithSave()
{
    const int levels = auditLevels();
    // An unchanged level adds no steps, so an ordinary save leaves the function items alone.
    if (levels == m_shownLevels)
        return {};
    QList<SaveStep> steps;
    for (const QString &sql : auditItemStatements(levels)) {
        BatchStep step;
        step.kind = BatchStep::Kind::Execute;
        step.sql = sql;
        steps << SaveStep{step, {}};
    }
    // the check before the save ran in a round trip of its own: a bill audited since is seen here, in the batch
    BatchStep guard;
    guard.kind = BatchStep::Kind::Execute;
    // The update changes no value and only matches its row while every audited count is zero.
    // Example: with one audited Gz_MonthZb bill the where clause is false and no row is updated,
    // against the one row expected. The step carries auditedRefusal as its message.
    guard.sql = u"update CompanyInfo set fAuditNum = fAuditNum where fAccountID = "_s
                + SqlText::quoted(FDataSet->value(u"fAccountID"_s).toString());
    for (const QString &table : auditedTables())
        guard.sql += u" and (select "_s + auditedCount(table) + u") = 0"_s;
    guard.expectedRows = 1;
    steps << SaveStep{guard, auditedRefusal()};
    return steps;
}

void TSystemSetFrm::writeWorkstationSettings() const
{
    ConfigFiles::write(ConfigFiles::SystemSet, section, u"ItemIndex"_s, RadioGroup1->checkedId());
    ConfigFiles::write(ConfigFiles::SystemSet, section, u"Day"_s, edtDay->value());
    // The period day is saved as its text, the form in which readWorkstationSettings finds it
    // again.
    ConfigFiles::write(ConfigFiles::SystemSet, section, u"KJQJ"_s, combKJQJ->currentText());
}
