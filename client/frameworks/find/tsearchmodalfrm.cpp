/*
 * Builds a modal tree picker over a self-referencing dataset. kind() looks up the provider and
 * field names for a kind code. The constructor lays out the tree and two buttons, then calls
 * fill(), which turns each record into an item and hangs it under the item whose key matches the
 * record's parent value. accept() checks the current item against the own ID before it stores the
 * item's key and caption. PickTreeNode wraps the kind lookup, the modal run and the reading of
 * key() and caption(); the destructor closes the dataset the caller passed in.
 */
#include "tsearchmodalfrm.h"

#include "clientdataset.h"
#include "fieldvalue.h"
#include "frameworktexts.h"
#include "styleicons.h"
#include "uiservice.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Item data role under which each tree item keeps its record's key exactly as read, not lowered or
// trimmed.
constexpr int KeyRole = Qt::UserRole;

// The form in which keys and parent values are compared: null gives an empty text and anything
// else its trimmed lower-case text, so " AB1 " and "ab1" match.
QString keyText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString().trimmed().toLower();
}
}

std::optional<TSearchModalFrm::Kind> TSearchModalFrm::kind(const QString &code)
{
    // The known kinds, each as code, provider, shown field, key field, parent field and window
    // caption; a match is returned as a copy of its entry.
    static const Kind kinds[] = {
        {u"depart"_s, u"pBm"_s, u"MC"_s, u"ID"_s, u"ParentCode"_s, u"选择上级部门"_s},
        {u"dq"_s, u"pDq"_s, u"MC"_s, u"ID"_s, u"ParentCode"_s, u"选择上级地区"_s},
        {u"itemtype"_s, u"pItemType"_s, u"TypeName"_s, u"ItemType"_s, u"ParentCode"_s, u"选择上级货品类别"_s},
    };
    for (const Kind &k : kinds) {
        if (k.code.compare(code, Qt::CaseInsensitive) == 0)
            return k;
    }
    return std::nullopt;
}

TSearchModalFrm::TSearchModalFrm(const Kind &kind, const QVariant &ownId, ClientDataset &dataset, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
    , m_ownId(ownId)
    , m_dataset(dataset)
{
    setObjectName(u"SearchModalFrm"_s);
    setWindowTitle(kind.caption);
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tvTree"_s);
    m_tree->setHeaderHidden(true);
    auto *choose = new QPushButton(FrameworkTexts::chooseAndExit(), this);
    choose->setObjectName(u"btnSelect"_s);
    choose->setDefault(true);
    auto *cancel = new QPushButton(FrameworkTexts::cancelAndExit(), this);
    cancel->setObjectName(u"btnCancel"_s);
    cancel->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(choose);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    resize(320, 420);

    // The tree is filled before the expand and collapse handlers below are connected.
    fill();
    connect(choose, &QPushButton::clicked, this, &TSearchModalFrm::accept);
    connect(cancel, &QPushButton::clicked, this, &TSearchModalFrm::reject);
    // A double-click runs the same checks as the choose button.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    // Expanding and collapsing swap the folder icon; items without children cannot expand, so they
    // keep the file icon fill() gave them.
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem *item) { item->setIcon(0, StyleIcons::standard(this, QStyle::SP_DirOpenIcon)); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem *item) { item->setIcon(0, StyleIcons::standard(this, QStyle::SP_DirClosedIcon)); });
}

TSearchModalFrm::~TSearchModalFrm()
{
    // The dataset is closed on every exit, chosen or cancelled, even though the caller owns it.
    m_dataset.close();
}

void TSearchModalFrm::fill()
{
    // the caller's dataset may carry the user's restricted query (the session gives Bm one): it is kept
    if (!m_dataset.isActive()) {
        if (m_dataset.providerName().isEmpty())
            m_dataset.setProviderName(m_kind.provider);
        m_dataset.open();
    }
    // The dataset is sorted before reading; children are added in row order, so siblings follow
    // the shown field.
    m_dataset.setSort({{m_kind.shownField, false}});
    const int shown = m_dataset.fieldIndex(m_kind.shownField);
    const int key = m_dataset.fieldIndex(m_kind.keyField);
    const int parent = m_dataset.fieldIndex(m_kind.parentField);
    const int rows = m_dataset.recordCount();
    // An item is made for every row first, so that a child can find a parent whose row comes after
    // it.
    QVector<QTreeWidgetItem *> items(rows);
    QHash<QString, QTreeWidgetItem *> byKey;
    for (int row = 0; row < rows; ++row) {
        auto *item = new QTreeWidgetItem(QStringList{m_dataset.valueAt(row, shown).toString()});
        item->setData(0, KeyRole, m_dataset.valueAt(row, key));
        items[row] = item;
        // With duplicate keys, a later row replaces the earlier one in byKey, so children hang
        // under the last row that has that key.
        byKey.insert(keyText(m_dataset.valueAt(row, key)), item);
    }
    // A node goes under its parent unless that would close a loop; nodes without a known parent are top nodes.
    for (int row = 0; row < rows; ++row) {
        QTreeWidgetItem *item = items[row];
        // A parent value that matches no row's key gives null, and the row becomes a top node.
        QTreeWidgetItem *up = byKey.value(keyText(m_dataset.valueAt(row, parent)));
        // The walk goes up from the proposed parent; meeting this item means it is already an
        // ancestor of that parent. For rows A (parent B) and B (parent A), A goes under B, then B
        // finds A's parent is B and becomes a top node.
        for (QTreeWidgetItem *a = up; a; a = a->parent()) {
            if (a == item) {
                up = nullptr;
                break;
            }
        }
        if (up && up != item)
            up->addChild(item);
        else
            m_tree->addTopLevelItem(item);
    }
    // Every node starts expanded, so the open folder icon marks each parent and the file icon each
    // leaf.
    m_tree->expandAll();
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QStyle::StandardPixmap icon = (*it)->childCount() > 0 ? QStyle::SP_DirOpenIcon : QStyle::SP_FileIcon;
        (*it)->setIcon(0, StyleIcons::standard(this, icon));
    }
    m_tree->setFocus();
    // The first top node is made current, so an immediate choose takes it; an empty table leaves
    // no current item, and accept() then does nothing.
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
}

bool TSearchModalFrm::isOwnOrBelow(const QTreeWidgetItem *item) const
{
    // Walks from the item up to the top; true when the item or any ancestor has the own key.
    const QString own = keyText(m_ownId);
    for (const QTreeWidgetItem *a = item; a; a = a->parent()) {
        if (keyText(a->data(0, KeyRole)) == own)
            return true;
    }
    return false;
}

bool TSearchModalFrm::PickTreeNode(const QString &kindCode, const QVariant &ownId, ClientDataset &dataset,
                                   QVariant &key, QString &caption, QWidget *parent)
{
    const auto kind = TSearchModalFrm::kind(kindCode);
    if (!kind) {
        UiService::current().error(u"未知的选择类别：%1"_s.arg(kindCode));
        return false;
    }
    // The dialog lives on the stack, so its destructor closes the dataset before this call
    // returns.
    TSearchModalFrm dialog(*kind, ownId, dataset, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    key = dialog.key();
    caption = dialog.caption();
    return true;
}

void TSearchModalFrm::accept()
{
    const QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        return;
    // An own ID whose text is empty counts as none; then only the 全部 node is refused, not a
    // branch.
    const bool hasOwn = !keyText(m_ownId).isEmpty();
    // Checked before isOwnOrBelow, which would also match the item itself, so choosing the record
    // itself gets its own message.
    if (hasOwn && keyText(item->data(0, KeyRole)) == keyText(m_ownId)) {
        UiService::current().information(u"不能选择自己作为上级节点！"_s);
        return;
    }
    if (hasOwn && isOwnOrBelow(item)) {
        UiService::current().information(u"不能选择下级节点作为上级节点！"_s);
        return;
    }
    // The 全部 node is recognised by its shown text alone.
    if (!hasOwn && item->text(0) == u"全部"_s) {
        UiService::current().information(u"不能选择【全部】节点！"_s);
        return;
    }
    m_key = item->data(0, KeyRole);
    m_caption = item->text(0);
    QDialog::accept();
}

TSearchItemTypeFrm::TSearchItemTypeFrm(const QVariant &ownId, ClientDataset &dataset, QWidget *parent)
    : TSearchModalFrm(*kind(u"itemtype"_s), ownId, dataset, parent)
{
    setObjectName(u"SearchItemTypeFrm"_s);
}
