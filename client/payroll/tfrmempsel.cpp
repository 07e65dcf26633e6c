/*
 * A modal employee picker. The left tabs offer the department tree, loaded from bm on the first
 * show, and a code and name search; clicking a department or searching refills the candidate list,
 * leaving out anyone already chosen. Arrow buttons and double-clicks move highlighted rows between
 * the candidate and chosen lists, 选择所有人员 fills the chosen list with every employee, and the caller
 * reads the result through selected(). With m_single set, OK refuses more than one chosen row.
 */
#include "tfrmempsel.h"

#include "clientdataset.h"
#include "sqltext.h"
#include "tdata.h"
#include "uiservice.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Department tree items keep the department ID under this role; their text is the name.
constexpr int KeyRole = Qt::UserRole;

// Both lists share these five columns in Entry's order: ID, code, name, department ID, department
// name; addTo and entriesOf rely on that order.
QTreeWidget *makeList(QWidget *parent, const QString &name)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setHeaderLabels({u"ID"_s, u"编号"_s, u"名称"_s, u"部门ID"_s, u"部门名称"_s});
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setColumnWidth(0, 50);
    list->setColumnWidth(1, 60);
    list->setColumnWidth(2, 70);
    list->setColumnWidth(3, 50);
    return list;
}
}

TFrmEmpSel::TFrmEmpSel(QWidget *parent) : TFrmLumoBase(parent)
{
    setObjectName(u"FrmEmpSel"_s);
    setWindowTitle(u"员工选择"_s);
    setupUi();
}

void TFrmEmpSel::setupUi()
{
    auto *pages = new QTabWidget(this);
    pages->setObjectName(u"PageControl1"_s);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(u"tvDept"_s);
    m_tree->setHeaderHidden(true);
    pages->addTab(m_tree, u"部门"_s);
    auto *people = new QWidget;
    m_code = new QLineEdit(people);
    m_code->setObjectName(u"edtBH"_s);
    m_name = new QLineEdit(people);
    m_name->setObjectName(u"edtXM"_s);
    auto *query = new QPushButton(u"查询(&Q)"_s, people);
    query->setObjectName(u"btnQuery"_s);
    query->setAutoDefault(false);
    auto *peopleColumn = new QVBoxLayout(people);
    peopleColumn->addWidget(new QLabel(u"人员编号："_s, people));
    peopleColumn->addWidget(m_code);
    peopleColumn->addWidget(new QLabel(u"姓名："_s, people));
    peopleColumn->addWidget(m_name);
    peopleColumn->addWidget(query);
    peopleColumn->addStretch();
    pages->addTab(people, u"人员"_s);
    pages->setFixedWidth(180);

    m_candidates = makeList(this, u"lvSource"_s);
    m_chosen = makeList(this, u"lvSelected"_s);
    m_candidateBox = new QGroupBox(this);
    (new QVBoxLayout(m_candidateBox))->addWidget(m_candidates);
    m_chosenBox = new QGroupBox(this);
    (new QVBoxLayout(m_chosenBox))->addWidget(m_chosen);

    // Each button calls its slot through a member pointer; autoDefault is off so no button becomes
    // the default that takes Enter.
    const auto button = [this](const QString &name, const QString &text, void (TFrmEmpSel::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, slot] { (this->*slot)(); });
        return b;
    };
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(button(u"btnAdd"_s, u"→"_s, &TFrmEmpSel::moveChosen));
    moves->addWidget(button(u"btnRemove"_s, u"←"_s, &TFrmEmpSel::moveBack));
    moves->addWidget(button(u"btnAddAll"_s, u">>"_s, &TFrmEmpSel::moveAll));
    moves->addWidget(button(u"btnRemoveAll"_s, u"<<"_s, &TFrmEmpSel::moveAllBack));
    moves->addStretch();
    auto *lists = new QVBoxLayout;
    lists->addWidget(m_candidateBox, 1);
    lists->addWidget(m_chosenBox, 1);
    auto *middle = new QHBoxLayout;
    middle->addWidget(pages);
    middle->addLayout(moves);
    middle->addLayout(lists, 1);

    auto *everyone = button(u"btnSelectAll"_s, u"选择所有人员"_s, &TFrmEmpSel::chooseEveryone);
    m_clear = button(u"btnClear"_s, u"消除选择列表"_s, &TFrmEmpSel::clearChoice);
    auto *ok = new QPushButton(u"确定(&O)"_s, this);
    ok->setObjectName(u"btnOK"_s);
    ok->setAutoDefault(false);
    auto *cancel = new QPushButton(u"取消(&C)"_s, this);
    cancel->setObjectName(u"btnCancel"_s);
    cancel->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(everyone);
    bottom->addWidget(m_clear);
    bottom->addStretch();
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    auto *column = new QVBoxLayout(this);
    column->addLayout(middle, 1);
    column->addLayout(bottom);
    resize(680, 460);

    connect(ok, &QPushButton::clicked, this, &TFrmEmpSel::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(query, &QPushButton::clicked, this, &TFrmEmpSel::search);
    // Only a click refills the candidates; moving the current item with the keys does not.
    connect(m_tree, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem *item) { showDepartment(item->data(0, KeyRole).toString()); });
    connect(m_candidates, &QTreeWidget::itemDoubleClicked, this, [this] { moveChosen(); });
    connect(m_chosen, &QTreeWidget::itemDoubleClicked, this, [this] { moveBack(); });
    updateTitles();
}

void TFrmEmpSel::showEvent(QShowEvent *event)
{
    TFrmLumoBase::showEvent(event);
    // A later show must not reinstall the filters or reload the tree.
    if (m_shown)
        return;
    m_shown = true;
    // ahead of the base form's Enter-as-Tab, which it installs on the first show: Enter searches here
    for (QLineEdit *box : {m_code, m_name}) {
        box->removeEventFilter(this);
        // Reinstalling makes this the most recently installed filter, which Qt runs first.
        box->installEventFilter(this);
    }
    setWindowTitle(u"选择员工"_s);
    loadTree();
}

bool TFrmEmpSel::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_code || watched == m_name) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            search();
            // Returning true consumes the key, so it reaches neither TFrmLumoBase::eventFilter nor
            // the line edit.
            return true;
        }
    }
    return TFrmLumoBase::eventFilter(watched, event);
}

QString TFrmEmpSel::departmentSql(const QString &departmentId)
{
    // The department ID is quoted as text; the employees come ordered by name.
    return u" select y.id,y.bh,y.xm as mc,b.id as bmid,b.mc as bmmc from yg y left outer join bm b on y.bmid=b.id "
           u"where  bmid=%1 order by xm"_s.arg(SqlText::quoted(departmentId));
}

QString TFrmEmpSel::searchSql(const QString &code, const QString &name)
{
    // 1=1 lets each optional condition begin with and. Code "01" with an empty name adds only y.bh
    // like "01%" as quoted by SqlText: a prefix match.
    QString sql = u" select y.id,y.bh,y.xm as mc,b.id as bmid,b.mc as bmmc from yg y left outer join bm b on "
                  u"y.bmid=b.id where 1=1 "_s;
    if (!code.isEmpty())
        sql += u" and y.bh like "_s + SqlText::quoted(code + u'%');
    if (!name.isEmpty())
        sql += u" and y.xm like "_s + SqlText::quoted(name + u'%');
    return sql + u" order by xm"_s;
}

QList<TFrmEmpSel::Entry> TFrmEmpSel::read(const QString &sql) const
{
    QList<Entry> entries;
    TData *data = TData::instance();
    // Without the data module, or when the query fails (after its error is shown), the result is
    // empty.
    if (!data)
        return entries;
    ClientDataset rows(&data->cn(), u"pTmp"_s);
    rows.setCommandText(sql);
    try {
        rows.open();
        // All rows are fetched before recordCount is read.
        rows.fetchAll();
    } catch (const std::exception &e) {
        UiService::current().error(QString::fromStdString(e.what()));
        return entries;
    }
    const int columns = rows.fieldCount();
    for (int r = 0; r < rows.recordCount(); ++r) {
        const auto text = [&](int c) { return c < columns ? rows.valueAt(r, c).toString() : QString(); };
        // A row of fewer than five columns is taken as ID then name, as chooseEveryone's
        // two-column query returns; code and department stay empty.
        entries.append(columns >= 5 ? Entry{text(0), text(1), text(2), text(3), text(4)}
                                    : Entry{text(0), QString(), text(1), QString(), QString()});
    }
    return entries;
}

void TFrmEmpSel::loadTree()
{
    TData *data = TData::instance();
    if (!data)
        return;
    ClientDataset rows(&data->cn(), u"pTmp"_s);
    rows.setCommandText(u"select id,mc,parentcode from bm"_s);
    try {
        rows.open();
        rows.fetchAll();
    } catch (const std::exception &e) {
        UiService::current().error(QString::fromStdString(e.what()));
        return;
    }
    m_tree->clear();
    // every node first, then each under its parent: the rows may come in any order
    QHash<QString, QTreeWidgetItem *> nodes;
    QHash<QString, QString> parentOf;
    QStringList order;
    for (int r = 0; r < rows.recordCount(); ++r) {
        const QString id = rows.valueAt(r, 0).toString();
        auto *item = new QTreeWidgetItem({rows.valueAt(r, 1).toString()});
        item->setData(0, KeyRole, id);
        nodes.insert(id, item);
        parentOf.insert(id, rows.valueAt(r, 2).toString());
        order << id;
    }
    for (const QString &id : order) {
        QString up = parentOf.value(id);
        // a node among its own parents would leave the tree with them: it goes to the top instead
        QSet<QString> seen{id};
        // seen stops the walk at the first repeated ID, so a loop of parents ends.
        while (nodes.contains(up) && !seen.contains(up)) {
            seen.insert(up);
            up = parentOf.value(up);
        }
        // up is still in nodes only when the chain looped back: with A under B and B under A, both
        // go to the top. A parent ID not among the rows, such as an empty one, gives a null parent
        // and a top-level node too.
        QTreeWidgetItem *parent = nodes.contains(up) ? nullptr : nodes.value(parentOf.value(id));
        if (parent)
            parent->addChild(nodes.value(id));
        else
            m_tree->addTopLevelItem(nodes.value(id));
    }
    m_tree->expandAll();
    // setCurrentItem emits no itemClicked, so the first department's employees wait for a click.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

void TFrmEmpSel::addTo(QTreeWidget *list, const Entry &entry)
{
    auto *item = new QTreeWidgetItem({entry.id, entry.code, entry.name, entry.departmentId, entry.departmentName});
    list->addTopLevelItem(item);
}

QList<TFrmEmpSel::Entry> TFrmEmpSel::entriesOf(const QTreeWidget *list, bool selectedOnly)
{
    QList<Entry> entries;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (!selectedOnly || item->isSelected())
            entries.append({item->text(0), item->text(1), item->text(2), item->text(3), item->text(4)});
    }
    return entries;
}

QList<TFrmEmpSel::Entry> TFrmEmpSel::selected() const
{
    // All rows of the chosen list, highlighted or not.
    return entriesOf(m_chosen, false);
}

QList<TFrmEmpSel::Entry> TFrmEmpSel::candidates() const
{
    return entriesOf(m_candidates, false);
}

void TFrmEmpSel::fillCandidates(const QList<Entry> &entries)
{
    // Chosen IDs are skipped so no one sits in both lists; the candidate list is replaced, not
    // extended.
    QSet<QString> chosen;
    for (const Entry &entry : selected())
        chosen.insert(entry.id);
    m_candidates->clear();
    for (const Entry &entry : entries) {
        if (!chosen.contains(entry.id))
            addTo(m_candidates, entry);
    }
    updateTitles();
}

void TFrmEmpSel::showDepartment(const QString &departmentId)
{
    // An item without an ID changes nothing.
    if (!departmentId.isEmpty())
        fillCandidates(read(departmentSql(departmentId)));
}

void TFrmEmpSel::search()
{
    fillCandidates(read(searchSql(m_code->text().trimmed(), m_name->text().trimmed())));
}

void TFrmEmpSel::moveChosen()
{
    // kept grows as rows are added, so a row highlighted twice is chosen once.
    QList<Entry> kept = selected();
    const QList<QTreeWidgetItem *> items = m_candidates->selectedItems();
    for (const Entry &entry : entriesOf(m_candidates, true)) {
        // A row counts as already chosen only when both ID and name match.
        const bool there = std::any_of(kept.begin(), kept.end(),
                                       [&](const Entry &e) { return e.id == entry.id && e.name == entry.name; });
        if (!there) {
            addTo(m_chosen, entry);
            kept.append(entry);
        }
    }
    // Every highlighted candidate is deleted, the skipped ones too; deleting a QTreeWidgetItem
    // takes it out of its list.
    qDeleteAll(items);
    updateTitles();
}

void TFrmEmpSel::moveAll()
{
    m_candidates->selectAll();
    moveChosen();
}

void TFrmEmpSel::moveBack()
{
    const QList<QTreeWidgetItem *> items = m_chosen->selectedItems();
    // Rows go back to the end of the candidate list whatever department or search it shows.
    for (const Entry &entry : entriesOf(m_chosen, true))
        addTo(m_candidates, entry);
    qDeleteAll(items);
    updateTitles();
}

void TFrmEmpSel::moveAllBack()
{
    m_chosen->selectAll();
    moveBack();
}

void TFrmEmpSel::chooseEveryone()
{
    // Both lists are cleared; the chosen list then holds every employee with ID and name only.
    m_chosen->clear();
    m_candidates->clear();
    for (const Entry &entry : read(u" select id,xm as mc from yg "_s))
        addTo(m_chosen, entry);
    updateTitles();
}

void TFrmEmpSel::clearChoice()
{
    m_chosen->clear();
    updateTitles();
}

void TFrmEmpSel::updateTitles()
{
    m_candidateBox->setTitle(u" 待选择项 %1 "_s.arg(m_candidates->topLevelItemCount()));
    m_chosenBox->setTitle(u" 已选择项 %1 "_s.arg(m_chosen->topLevelItemCount()));
    // The clear button shows only while something is chosen.
    m_clear->setVisible(m_chosen->topLevelItemCount() > 0);
}

void TFrmEmpSel::accept()
{
    // The dialog stays open after the warning so extra rows can be removed.
    if (m_single && m_chosen->topLevelItemCount() > 1) {
        UiService::current().warning(u"当前操作只能选择一项!"_s);
        return;
    }
    TFrmLumoBase::accept();
}
