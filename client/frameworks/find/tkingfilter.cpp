/*
 * Builds the 万能过滤 dialog: a list of conditions, editors for one condition, and buttons that add,
 * delete, replace and clear list entries. The list starts from the lines FilterConditionStore
 * holds for the dataset. Choosing a field refills the operators its type allows and a value list
 * drawn from the loaded records. m_conditions is the model, and refreshList rebuilds the widget
 * from it after each change, so list row i is condition i. On OK the list is applied through
 * DatasetFilter and written back to the store only if that succeeds, so a cancelled or failed
 * dialog leaves the stored list unchanged.
 */
#include "tkingfilter.h"

#include "clientdataset.h"
#include "dataseterror.h"
#include "datasetfilter.h"
#include "filterconditionstore.h"
#include "uiservice.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// None of these buttons becomes default on focus, so Enter reaches OK, the one default button.
QPushButton *button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
}

TKingFilter::TKingFilter(ClientDataset &dataset, const GridColumns &columns, QWidget *parent)
    : QDialog(parent)
    , m_dataset(dataset)
    , m_columns(columns)
{
    setObjectName(u"KingFilter"_s);
    setWindowTitle(u"万能过滤"_s);

    m_list = new QListWidget(this);
    m_list->setObjectName(u"lstConditions"_s);
    auto *listLabel = new QLabel(u"筛选条件(&T)"_s, this);
    listLabel->setBuddy(m_list);

    m_field = new QComboBox(this);
    m_field->setObjectName(u"cbField"_s);
    for (const GridColumn &c : m_columns)
        m_field->addItem(c.caption.isEmpty() ? c.field : c.caption, c.field);
    m_link = new QComboBox(this);
    m_link->setObjectName(u"cbLink"_s);
    // The item data carries the link number that editedCondition and loadCondition use.
    m_link->addItem(FilterCondition::linkCaption(FilterCondition::And), int(FilterCondition::And));
    m_link->addItem(FilterCondition::linkCaption(FilterCondition::Or), int(FilterCondition::Or));
    m_operator = new QComboBox(this);
    m_operator->setObjectName(u"cbOperator"_s);
    m_value = new QComboBox(this);
    m_value->setObjectName(u"cbValue"_s);
    m_value->setEditable(true);
    // Typed values are not added to the list. The value is read from the edit text.
    m_value->setInsertPolicy(QComboBox::NoInsert);

    auto *editors = new QGroupBox(u"条件"_s, this);
    auto *grid = new QGridLayout(editors);
    grid->addWidget(new QLabel(u"条件项目"_s, editors), 0, 0);
    grid->addWidget(m_field, 0, 1);
    grid->addWidget(new QLabel(u"关系"_s, editors), 0, 2);
    grid->addWidget(m_link, 0, 3);
    grid->addWidget(new QLabel(u"条件符号"_s, editors), 1, 0);
    grid->addWidget(m_operator, 1, 1);
    grid->addWidget(new QLabel(u"条件值"_s, editors), 1, 2);
    grid->addWidget(m_value, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *add = button(u"btnAdd"_s, u"添加条件"_s, this);
    auto *remove = button(u"btnDelete"_s, u"删除条件"_s, this);
    auto *replace = button(u"btnReplace"_s, u"替换条件"_s, this);
    auto *clear = button(u"btnClear"_s, u"清除条件"_s, this);
    auto *ok = button(u"btnOk"_s, u"确    定"_s, this);
    auto *cancel = button(u"btnCancel"_s, u"取    消"_s, this);
    ok->setDefault(true);

    auto *listButtons = new QVBoxLayout;
    for (QPushButton *b : {add, remove, replace, clear})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_list, 1);
    listRow->addLayout(listButtons);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(ok);
    closeRow->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(listLabel);
    layout->addLayout(listRow, 1);
    layout->addWidget(editors);
    layout->addLayout(closeRow);
    resize(520, 380);

    // Lines that fromLine refuses are dropped without a message.
    for (const QString &line : FilterConditionStore::conditions(FilterConditionStore::keyOf(m_dataset))) {
        if (const auto c = FilterCondition::fromLine(line))
            m_conditions.append(*c);
    }
    refreshList();

    connect(m_field, &QComboBox::currentIndexChanged, this, &TKingFilter::fieldChosen);
    connect(add, &QPushButton::clicked, this, [this] { addEdited(); });
    connect(remove, &QPushButton::clicked, this, &TKingFilter::deleteSelected);
    connect(replace, &QPushButton::clicked, this, &TKingFilter::replaceSelected);
    connect(clear, &QPushButton::clicked, this, &TKingFilter::clearAll);
    // A double-click copies that condition into the editors, ready for 替换条件.
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *item) { loadCondition(m_list->row(item)); });
    connect(ok, &QPushButton::clicked, this, &TKingFilter::accept);
    connect(cancel, &QPushButton::clicked, this, &TKingFilter::reject);
    // The field combo got its first item before this connection existed, so the operators and
    // values for the initial field are filled here by hand.
    fieldChosen(m_field->currentIndex());
}

bool TKingFilter::FilterGrid(const GridColumns &columns, ClientDataset *dataset, QWidget *parent)
{
    if (!dataset) {
        UiService::current().error(u"未设置数据集!"_s);
        return false;
    }
    TKingFilter dialog(*dataset, columns, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString TKingFilter::captionOf(const QString &field) const
{
    // the title the clerk chose it by, then the field's label; never the bare field name where either exists
    for (const GridColumn &c : m_columns) {
        // Field names match without regard to case. A column with no caption is skipped, so a
        // later column for the same field that has a caption can still supply it.
        if (!c.caption.isEmpty() && c.field.compare(field, Qt::CaseInsensitive) == 0)
            return c.caption;
    }
    // A field the dataset has but no column captions falls back to its label. A field the dataset
    // lacks is shown by its stored name.
    if (const Field *f = m_dataset.findField(field))
        return f->displayLabel();
    return field;
}

QString TKingFilter::conditionText(const FilterCondition &c, bool first) const
{
    // The first condition shows no link because its link is ignored. For example, "数量 大于 5 ;" is
    // followed by "或者 单价 小于 3 ;".
    QString text = first ? QString() : FilterCondition::linkCaption(c.link) + u' ';
    return text + captionOf(c.field) + u' ' + FilterCondition::operatorCaption(c.op) + u' ' + c.value + u" ;"_s;
}

void TKingFilter::refreshList()
{
    // The old selection is clamped into the new range. After deleting row 2 of three, row 1 is
    // selected, and a previous -1 becomes 0.
    const int selected = m_list->currentRow();
    m_list->clear();
    for (qsizetype i = 0; i < m_conditions.size(); ++i)
        m_list->addItem(conditionText(m_conditions.at(i), i == 0));
    if (m_list->count() > 0)
        m_list->setCurrentRow(std::clamp(selected, 0, m_list->count() - 1));
}

void TKingFilter::fieldChosen(int column)
{
    // Both lists are cleared first, so an unknown column or a field the dataset lacks leaves them
    // empty, and editedCondition then gives nothing.
    m_operator->clear();
    m_value->clear();
    if (column < 0 || column >= m_columns.size())
        return;
    const Field *field = m_dataset.findField(m_columns.at(column).field);
    if (!field)
        return;
    // Each operator item carries its number as data, which editedCondition reads and loadCondition
    // searches for.
    for (int op : FilterCondition::operatorsFor(field->type()))
        m_operator->addItem(FilterCondition::operatorCaption(op), op);
    fillValues(field->name());
}

void TKingFilter::fillValues(const QString &fieldName)
{
    const Field &field = m_dataset.fieldByName(fieldName);
    QStringList values;
    if (field.type() == FieldType::Boolean) {
        // the two values as the grid shows them (是/否, or the field's own pair), never True/False
        values << field.text(QVariant(true), true) << field.text(QVariant(false), true);
    } else if (m_dataset.isActive()) {
        // every record that has arrived, the filtered-out ones too; the clerk's row is kept
        const DatasetBookmark here = m_dataset.bookmark();
        // The filter is lifted so that the scan also sees the rows it hides, and it is put back
        // before returning to the bookmark. Controls stay disabled for the whole scan.
        const bool filtered = m_dataset.isFiltered();
        m_dataset.disableControls();
        if (filtered)
            m_dataset.setFiltered(false);
        QSet<QString> seen(values.cbegin(), values.cend());
        QElapsedTimer clock;
        clock.start();
        // The scan ends at the last arrived record or after ValueScanMs (500 ms), whichever comes
        // first, so a large dataset may list only the values of its early rows.
        for (int row = 0; row < m_dataset.recordCount() && clock.elapsed() < ValueScanMs; ++row) {
            // Blank and repeated texts are skipped, and the rest keep the order in which they were
            // first seen.
            const QString text = field.text(m_dataset.valueAt(row, field.index()), false).trimmed();
            if (!text.isEmpty() && !seen.contains(text)) {
                seen.insert(text);
                values.append(text);
            }
        }
        if (filtered)
            m_dataset.setFiltered(true);
        // Going back to the bookmark after the filter is restored puts the clerk back on his row.
        m_dataset.gotoBookmark(here);
        m_dataset.enableControls();
    }
    m_value->addItems(values);
    // No value is preselected and the edit starts empty.
    m_value->setCurrentIndex(-1);
    m_value->setEditText(QString());
}

std::optional<FilterCondition> TKingFilter::editedCondition() const
{
    const int column = m_field->currentIndex();
    // A column and an operator are required. An empty value still makes a condition.
    if (column < 0 || column >= m_columns.size() || m_operator->currentIndex() < 0)
        return std::nullopt;
    FilterCondition c;
    c.link = m_link->currentData().toInt();
    c.field = m_columns.at(column).field;
    c.op = m_operator->currentData().toInt();
    c.value = m_value->currentText().trimmed();
    return c;
}

bool TKingFilter::addEdited()
{
    const auto c = editedCondition();
    if (!c) {
        UiService::current().inputError(u"请选择条件项目和条件符号！"_s);
        return false;
    }
    const Field &field = m_dataset.fieldByName(c->field);
    // a comparison with text that is no number or no date would silently drop every row
    if (c->op <= FilterCondition::LessOrEqual && !DatasetFilter::readable(field, c->value)) {
        UiService::current().inputError(
            u"条件值“%1”不是有效的%2！"_s.arg(c->value, FieldTypes::isDate(field.type()) ? u"日期"_s : u"数值"_s));
        m_value->setFocus();
        return false;
    }
    m_conditions.append(*c);
    refreshList();
    m_list->setCurrentRow(m_list->count() - 1);
    return true;
}

void TKingFilter::deleteSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_conditions.size())
        return;
    m_conditions.removeAt(row);
    refreshList();
}

void TKingFilter::replaceSelected()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_conditions.size())
        return;
    // The old condition is taken out first, and addEdited appends the replacement, so the replaced
    // condition ends up last instead of at its former row.
    const FilterCondition removed = m_conditions.takeAt(row);
    if (!addEdited()) {
        // If the edited condition is refused, the old one goes back to its row and the list is
        // redrawn.
        m_conditions.insert(row, removed);
        refreshList();
    }
}

void TKingFilter::clearAll()
{
    m_conditions.clear();
    refreshList();
}

void TKingFilter::loadCondition(int row)
{
    if (row < 0 || row >= m_conditions.size())
        return;
    const FilterCondition c = m_conditions.at(row);
    // The field is set first because a changed field refills the operators through fieldChosen. If
    // no column matches, the field combo stays as it is.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).field.compare(c.field, Qt::CaseInsensitive) == 0) {
            m_field->setCurrentIndex(i);
            break;
        }
    }
    // findData gives -1 for a number not present, which leaves that combo without a selection.
    m_link->setCurrentIndex(m_link->findData(c.link));
    m_operator->setCurrentIndex(m_operator->findData(c.op));
    m_value->setEditText(c.value);
}

void TKingFilter::accept()
{
    const auto edited = editedCondition();
    // The clerk is asked only when the list is empty and the editors hold a value. Answering no
    // applies the empty list, which lets every row pass. An add that is refused keeps the dialog
    // open.
    if (m_conditions.isEmpty() && edited && !edited->value.isEmpty()
        && UiService::current().yesNo(u"是否将定义的条件添加至列表？"_s) && !addEdited())
        return;
    try {
        // A condition on a field the dataset lacks throws. The dialog then stays open and nothing
        // is stored.
        DatasetFilter::apply(m_dataset, m_conditions);
    } catch (const DatasetError &e) {
        UiService::current().error(e.message());
        return;
    }
    QStringList lines;
    for (const FilterCondition &c : m_conditions)
        lines << c.toLine();
    // The list is stored only after the filter was applied, under the same key the constructor
    // read.
    FilterConditionStore::setConditions(FilterConditionStore::keyOf(m_dataset), lines);
    QDialog::accept();
}
