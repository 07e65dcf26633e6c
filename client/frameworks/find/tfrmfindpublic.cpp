/*
 * Builds the find dialog over a grid's columns and searches the dataset's display text for what
 * the clerk typed. FindInGrid runs it modally and hands back the text and the column, so the next
 * call starts with them. 查找 searches from the first row or from the row after the current one, and
 * closes the dialog on a match. 下一个 always searches from after the current row and leaves the
 * dialog open. A search fetches more records as it goes and moves the dataset's cursor only onto
 * the match.
 */
#include "tfrmfindpublic.h"

#include "clientdataset.h"
#include "uiservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

const QString TfrmFindPublic::NotFoundText = u"数据没找到，请重新输入条件!"_s;

TfrmFindPublic::TfrmFindPublic(ClientDataset &dataset, const GridColumns &columns, const QString &lastText,
                               int lastColumn, QWidget *parent)
    : QDialog(parent)
    , m_dataset(dataset)
    , m_columns(columns)
{
    setObjectName(u"frmFindPublic"_s);
    setWindowTitle(u"万能查找"_s);

    m_field = new QComboBox(this);
    m_field->setObjectName(u"cbField"_s);
    // Each item shows the caption, or the field name when the caption is empty, and carries the
    // field name as data, so combo index i is column i.
    for (const GridColumn &c : m_columns)
        m_field->addItem(c.caption.isEmpty() ? c.field : c.caption, c.field);
    // A remembered column that is out of range, such as 7 for a five-column grid, leaves the first
    // column chosen.
    if (lastColumn >= 0 && lastColumn < m_field->count())
        m_field->setCurrentIndex(lastColumn);
    m_text = new QLineEdit(lastText, this);
    m_text->setObjectName(u"edtText"_s);

    auto *direction = new QGroupBox(u"搜索方向"_s, this);
    m_all = new QRadioButton(u"全部数据"_s, direction);
    m_all->setObjectName(u"rbAll"_s);
    m_down = new QRadioButton(u"当前行向下"_s, direction);
    m_down->setObjectName(u"rbDown"_s);
    m_all->setChecked(true);
    auto *directionLayout = new QVBoxLayout(direction);
    directionLayout->addWidget(m_all);
    directionLayout->addWidget(m_down);

    auto *options = new QGroupBox(u"选项"_s, this);
    m_whole = new QCheckBox(u"全字匹配"_s, options);
    m_whole->setObjectName(u"chkWhole"_s);
    m_case = new QCheckBox(u"区分大小写"_s, options);
    m_case->setObjectName(u"chkCase"_s);
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->addWidget(m_whole);
    optionsLayout->addWidget(m_case);

    auto *findButton = new QPushButton(u"查  找(&F)"_s, this);
    findButton->setObjectName(u"btnFind"_s);
    // Enter triggers 查找. 下一个 does not become the default even when it has focus.
    findButton->setDefault(true);
    auto *nextButton = new QPushButton(u"下一个(&D)"_s, this);
    nextButton->setObjectName(u"btnNext"_s);
    nextButton->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(u"查找字段"_s, m_field);
    form->addRow(u"查找内容"_s, m_text);
    auto *boxes = new QHBoxLayout;
    boxes->addWidget(direction);
    boxes->addWidget(options);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(findButton);
    buttons->addWidget(nextButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    connect(findButton, &QPushButton::clicked, this, &TfrmFindPublic::find);
    connect(nextButton, &QPushButton::clicked, this, &TfrmFindPublic::findNext);
    m_text->setFocus();
}

bool TfrmFindPublic::FindInGrid(const GridColumns &columns, ClientDataset &dataset, QString &lastText, int &lastColumn,
                                QWidget *parent)
{
    TfrmFindPublic dialog(dataset, columns, lastText, lastColumn, parent);
    // Accepted only through find() after a match, because 下一个 never closes the dialog.
    const bool found = dialog.exec() == QDialog::Accepted;
    // The text and column are handed back even when the dialog was cancelled.
    lastText = dialog.searchText();
    lastColumn = dialog.column();
    return found;
}

QString TfrmFindPublic::searchText() const
{
    return m_text->text();
}

int TfrmFindPublic::column() const
{
    return m_field->currentIndex();
}

bool TfrmFindPublic::searchFrom(int row)
{
    const QString wanted = m_text->text();
    const int column = m_field->currentIndex();
    // Empty text, no column or a closed dataset searches nothing, and unlike a miss it shows no
    // message.
    if (wanted.isEmpty() || column < 0 || column >= m_columns.size() || !m_dataset.isActive())
        return false;
    const Field &field = m_dataset.fieldByName(m_columns.at(column).field);
    const Qt::CaseSensitivity cs = m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool whole = m_whole->isChecked();
    // rows are read where they stand; the cursor moves once, to the match
    for (int r = std::max(row, 0);; ++r) {
        // More records are fetched only when the loop reaches the end of those that have arrived,
        // so an early match fetches nothing further.
        while (r >= m_dataset.recordCount() && m_dataset.canFetchMore())
            m_dataset.fetchMore();
        if (r >= m_dataset.recordCount())
            break;
        const QString text = m_dataset.displayTextAt(r, field.index());
        // Whole match means the whole display text equals the input. For "ab", a cell "abc"
        // matches only when 全字匹配 is off.
        if (whole ? text.compare(wanted, cs) == 0 : text.contains(wanted, cs)) {
            m_dataset.moveTo(r);
            return true;
        }
    }
    // Reached only after every record from the start row on has been read, including any fetched
    // during the loop.
    UiService::current().information(NotFoundText);
    return false;
}

void TfrmFindPublic::find()
{
    if (m_text->text().isEmpty())
        return;
    // From current row 4 the search starts at 5. With 全部数据 it starts at 0, so it can find the
    // current row again.
    if (searchFrom(m_all->isChecked() ? 0 : m_dataset.currentRow() + 1))
        accept();
}

void TfrmFindPublic::findNext()
{
    if (m_text->text().isEmpty())
        return;
    // Repeated clicks step through the matches, because each match moved the current row.
    searchFrom(m_dataset.currentRow() + 1);
}
