/*
 * Adds an editor group (GroupBTop) above the grid, holding the key editor on the ID field and any
 * editors added through addEditor. Each addEditor stores a binder function;
 * ShowFrm_Rs_SingleForm_1 binds the key editor and then runs every stored binder on the dataset it
 * is given, so editors have to be added before that call to be bound. The group is enabled only
 * while a record is added or edited, and the focus then goes to the first editor.
 */
#include "tsingletablefrm_1.h"

#include "dblineedit.h"

#include <QAction>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TSingleTableFrm_1::TSingleTableFrm_1(QWidget *parent)
    : TSingleTableFrm(parent)
{
    setButtonVisible(u"BtnSave"_s, true);
    setButtonVisible(u"BtnCancel"_s, true);
    m_group = new QGroupBox(this);
    m_group->setObjectName(u"GroupBTop"_s);
    m_group->setEnabled(false);
    m_form = new QFormLayout(m_group);
    m_form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_keyLabel = new QLabel(u"编号："_s, m_group);
    m_keyLabel->setObjectName(u"LabelCode"_s);
    m_key = new DbLineEdit(m_group);
    m_key->setObjectName(u"DBEditCode"_s);
    m_form->addRow(m_keyLabel, m_key);
    // between the date filter and the grid
    body()->insertWidget(1, m_group);
}

void TSingleTableFrm_1::ShowFrm_Rs_SingleForm_1(ClientDataset *dataset, const QString &caption,
                                                const QString &dateField, const QString &note, const QString &customSql,
                                                const QString &table)
{
    setMasterDataset(dataset);
    setWindowTitle(caption);
    FDateField = dateField;
    FNote = note;
    FCustomSQL = customSql;
    FTableName = table;
    // The key editor is always bound to the field ID, whatever table is set.
    m_key->bind(dataset, u"ID"_s);
    // Binders run in the order the editors were added; an editor added after this call stays
    // unbound until the call is made again.
    for (const auto &bind : m_binders)
        bind(dataset);
}

void TSingleTableFrm_1::addRow(const QString &label, QWidget *editor, std::function<void(ClientDataset *)> bind)
{
    m_form->addRow(label, editor);
    m_binders.append(std::move(bind));
}

void TSingleTableFrm_1::setKeyEditorVisible(bool visible)
{
    // Hides or shows the 编号： label together with its editor.
    m_form->setRowVisible(m_key, visible);
}

void TSingleTableFrm_1::setDateFilterVisible(bool visible)
{
    panelTop()->setVisible(visible);
}

QWidget *TSingleTableFrm_1::firstEditor() const
{
    // Visibility relative to the window is asked, so the answer is right even before the window is
    // shown; with the key editor hidden there is no editor to focus.
    return m_key->isVisibleTo(const_cast<TSingleTableFrm_1 *>(this)) ? m_key : nullptr;
}

void TSingleTableFrm_1::editingChanged(bool editing)
{
    // The base makes the grid editable or read-only first.
    TSingleTableFrm::editingChanged(editing);
    m_group->setEnabled(editing);
    if (editing)
        if (QWidget *first = firstEditor())
            first->setFocus();
}

void TSingleTableFrm_1::afterInsert()
{
    if (QWidget *first = firstEditor())
        first->setFocus();
}
