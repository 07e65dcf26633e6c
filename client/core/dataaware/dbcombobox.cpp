/*
 * Keeps a combo box in step with one text field through a FieldLink. A pick or Enter writes at
 * once through activated. In an editable box the first typed key puts the dataset into edit and
 * sets m_dirty, and commitTyped writes the text later, on editingFinished or the link's
 * updateRequested. m_loading mutes the handlers while the widget changes its own items or text.
 */
#include "dbcombobox.h"

#include "fieldlink.h"

#include <QLineEdit>
#include <QScopedValueRollback>

DbComboBox::DbComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::recordChanged, this, &DbComboBox::load);
    connect(m_link, &FieldLink::updateRequested, this, &DbComboBox::commitTyped);
    // activated comes from the clerk only: a pick from the list, or Enter in the editable box
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_loading)
            return;
        m_dirty = false;
        const QString text = isEditable() ? currentText() : itemText(index);
        if (!m_link->writeText(text))
            load();
    });
    load();
}

DbComboBox::DbComboBox(ClientDataset *dataset, const QString &fieldName, const QStringList &items, bool editable,
                       QWidget *parent)
    : DbComboBox(parent)
{
    setEditable(editable);
    setItems(items);
    bind(dataset, fieldName);
}

void DbComboBox::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbComboBox::setItems(const QStringList &items)
{
    {
        // Without the guard, clear and addItems could look like the clerk's choice. load then
        // reselects the field's text among the new items.
        QScopedValueRollback guard(m_loading, true);
        clear();
        addItems(items);
    }
    load();
}

void DbComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    // m_linkedEdit remembers the line edit already wired, so a repeated setEditable(true) does not
    // connect its handlers twice.
    if (!editable || lineEdit() == m_linkedEdit) {
        load();
        return;
    }
    m_linkedEdit = lineEdit();
    // a typed text is one change to the record, written as the clerk leaves the box
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_loading || m_dirty)
            return;
        const QString typed = currentText();
        if (!m_link->edit()) {
            load();
            return;
        }
        if (currentText() != typed) {
            QScopedValueRollback guard(m_loading, true);
            setEditText(typed);
        }
        m_dirty = true;
    });
    connect(lineEdit(), &QLineEdit::editingFinished, this, &DbComboBox::commitTyped);
    load();
}

void DbComboBox::commitTyped()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    if (!m_link->writeText(currentText()))
        load();
}

void DbComboBox::load()
{
    QScopedValueRollback guard(m_loading, true);
    m_dirty = false;
    const QString text = m_link->editText();
    const int index = findText(text);
    if (isEditable()) {
        // findText gives -1 for a text that is not listed, so no item is selected; the editable
        // box still shows that text through setEditText.
        setCurrentIndex(index);
        setEditText(text);
        if (lineEdit())
            lineEdit()->setReadOnly(m_link->isReadOnly());
    } else {
        setCurrentIndex(index);
    }
    // An editable box stays enabled on a read-only field; its line edit is made read-only instead.
    setEnabled(!m_link->isReadOnly() || isEditable());
}

void DbComboBox::showPopup()
{
    if (m_link->isReadOnly())
        return;
    Q_EMIT popupAboutToShow();
    QComboBox::showPopup();
}
