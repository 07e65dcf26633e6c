/*
 * Builds the single-table window's body: a date strip (PanelTop) above the grid, and turns the
 * strip's state into the query the master dataset is opened with. The constructor lays out both
 * parts and hides 保存 and 取消; prepareShow hands the master dataset to the grid before the first
 * open; OpenDataSet writes composedSql into the dataset's command text and then lets the base
 * close and reopen it. Toggling the filter, F2 and finishing a date edit reload only while the
 * dataset is already active, so a change made before the first open only counts at that open.
 * Find, filter, print and export are passed on to the TreeListGrid.
 */
#include "tsingletablefrm.h"

#include "datasetgrid.h"
#include "sqltext.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSingleTableFrm::TSingleTableFrm(QWidget *parent)
    : TSingleModelFrm(parent)
{
    setObjectName(u"SingleTableFrm"_s);
    setWindowTitle(u"单表模板"_s);
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
    setupUi();
    // 保存 and 取消 belong to the level with editors
    setButtonVisible(u"BtnSave"_s, false);
    setButtonVisible(u"BtnCancel"_s, false);
    resize(640, 460);
}

TSingleTableFrm::~TSingleTableFrm() = default;

void TSingleTableFrm::setupUi()
{
    m_panelTop = new QWidget(this);
    m_panelTop->setObjectName(u"PanelTop"_s);
    m_dateFilter = new QCheckBox(u"日期:"_s, m_panelTop);
    m_dateFilter->setObjectName(u"CheckBoxRQ"_s);
    m_dateFilter->setToolTip(u"是否按选定的日期查看资料 (F2)"_s);
    m_from = new QDateEdit(m_panelTop);
    m_from->setObjectName(u"dtpRqa"_s);
    m_to = new QDateEdit(m_panelTop);
    m_to->setObjectName(u"dtpRqb"_s);
    for (QDateEdit *edit : {m_from, m_to}) {
        edit->setDisplayFormat(u"yyyy-MM-dd"_s);
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
        // editingFinished fires on Enter or when the editor loses focus; dtpRqaCloseUp reloads
        // only while the filter is on.
        connect(edit, &QDateEdit::editingFinished, this, [this] { dtpRqaCloseUp(); });
    }
    const QDate today = QDate::currentDate();
    // The default range runs from the first of the current month to today, e.g. on the 17th from
    // day 1 to day 17.
    setDateRange(QDate(today.year(), today.month(), 1), today);
    auto *row = new QHBoxLayout(m_panelTop);
    row->setContentsMargins(0, 2, 0, 2);
    row->addWidget(m_dateFilter);
    row->addWidget(m_from);
    row->addWidget(new QLabel(u"至"_s, m_panelTop));
    row->addWidget(m_to);
    row->addStretch(1);
    body()->addWidget(m_panelTop);
    // The date editors are usable only while the box is checked; the reload is skipped while the
    // dataset is closed.
    connect(m_dateFilter, &QCheckBox::toggled, this, [this](bool on) {
        m_from->setEnabled(on);
        m_to->setEnabled(on);
        if (masterDataset() && masterDataset()->isActive())
            OpenDataSet();
    });
    QAction *toggle = new QAction(this);
    toggle->setObjectName(u"acDateFilter"_s);
    toggle->setShortcut(Qt::Key_F2);
    // F2 acts only while the focus is inside this window, not in other windows of the application.
    toggle->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(toggle);
    connect(toggle, &QAction::triggered, m_dateFilter, [this] {
        // While PanelTop is hidden, F2 does nothing, so a filter the clerk cannot see cannot be
        // switched.
        if (m_panelTop->isVisible())
            m_dateFilter->toggle();
    });

    auto *gridHolder = new QWidget(this);
    auto *gridLayout = new QVBoxLayout(gridHolder);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    m_list = std::make_unique<TreeListGrid>(gridHolder, this);
    m_list->grid()->setObjectName(u"DBGridEh1"_s);
    m_list->grid()->setReadOnly(true);
    gridLayout->addWidget(m_list->grid());
    body()->addWidget(gridHolder, 1);
    // A double click on a row starts 编辑, as the toolbar's modify does.
    connect(m_list->grid(), &DatasetGrid::rowDoubleClicked, this, [this] { modify(); });
}

void TSingleTableFrm::setColumns(const QList<Column> &columns)
{
    m_list->setColumns(columns);
}

void TSingleTableFrm::setDateRange(const QDate &from, const QDate &to)
{
    m_from->setDate(from);
    m_to->setDate(to);
}

void TSingleTableFrm::setDateFilterOn(bool on)
{
    m_dateFilter->setChecked(on);
}

QString TSingleTableFrm::composedSql() const
{
    QString dateCondition;
    // The upper bound is the day after "to", compared with <, so times during the last day are
    // included: a range of day 1 to day 17 gives field >= day 1 and field < day 18.
    if (m_dateFilter->isChecked() && !FDateField.isEmpty())
        dateCondition = u"%1 >= %2 and %1 < %3"_s.arg(FDateField, SqlText::dateLiteral(m_from->date()),
                                                      SqlText::dateLiteral(m_to->date().addDays(1)));
    // Without a custom query every row of FTableName is read; "1=1" lets the date condition always
    // be joined with " and ".
    if (FCustomSQL.trimmed().isEmpty()) {
        QString sql = u" select * from %1 where  1=1"_s.arg(FTableName);
        if (!dateCondition.isEmpty())
            sql += u" and "_s + dateCondition;
        return sql;
    }
    if (dateCondition.isEmpty())
        return FCustomSQL;
    // a custom query with its own WHERE takes the date as one more condition
    const bool hasWhere = FCustomSQL.contains(u" where "_s, Qt::CaseInsensitive);
    // E.g. "select * from T where a=1" gets " and " plus the condition, while "select * from T"
    // gets " where " plus the condition.
    return FCustomSQL + (hasWhere ? u" and "_s : u" where "_s) + dateCondition;
}

bool TSingleTableFrm::prepareShow()
{
    // The grid takes the dataset here, before the first OpenDataSet, so its model follows that
    // open.
    m_list->setDataset(masterDataset());
    return true;
}

void TSingleTableFrm::OpenDataSet()
{
    // The command text has to be set before the base reopens, or the old query would be run again.
    if (ClientDataset *ds = masterDataset())
        ds->setCommandText(composedSql());
    TSingleModelFrm::OpenDataSet();
}

void TSingleTableFrm::editingChanged(bool editing)
{
    m_list->grid()->setReadOnly(!editing);
}

void TSingleTableFrm::dtpRqaCloseUp()
{
    // A date edit reloads only when the filter is checked and the dataset is open; otherwise the
    // new dates wait for the next open.
    if (m_dateFilter->isChecked() && masterDataset() && masterDataset()->isActive())
        OpenDataSet();
}

void TSingleTableFrm::search()
{
    // Find needs an open dataset; with none it does nothing.
    if (masterDataset() && masterDataset()->isActive())
        m_list->find(*masterDataset(), this);
}

void TSingleTableFrm::filter()
{
    // The filter dialog gets null instead of a closed dataset.
    m_list->filter(masterDataset() && masterDataset()->isActive() ? masterDataset() : nullptr, this);
}

void TSingleTableFrm::print()
{
    m_list->print(windowTitle(), this);
}

void TSingleTableFrm::exportExcel()
{
    m_list->exportGrid(masterDataset(), windowTitle());
}
