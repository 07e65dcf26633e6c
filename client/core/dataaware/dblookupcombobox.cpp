/*
 * Stores a key and shows a name taken from a second dataset. setLookup points the box at that list
 * and refills whenever the list resets, gains, loses or changes records. fill adds each record's
 * list text as an item, with its key as the item data. load then selects the item whose data
 * matches the bound field. Choosing an item writes its key through the FieldLink and reloads.
 */
#include "dblookupcombobox.h"

#include "datasetfailure.h"
#include "fieldlink.h"
#include "fieldvalue.h"

#include <QScopedValueRollback>

DbLookupComboBox::DbLookupComboBox(QWidget *parent)
    : QComboBox(parent)
    , m_link(new FieldLink(this))
{
    // Not editable: only listed names can be chosen, never typed text.
    setEditable(false);
    connect(m_link, &FieldLink::recordChanged, this, &DbLookupComboBox::load);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (m_loading)
            return;
        m_link->write(itemData(index));
        // the key written, or the one kept where the write was refused
        load();
    });
}

void DbLookupComboBox::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbLookupComboBox::setLookup(ClientDataset *listDataset, const QString &keyField, const QString &listField)
{
    // Drops the connections to the former list, so its signals no longer refill this box.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    m_list = listDataset;
    m_keyField = keyField;
    m_listField = listField;
    if (listDataset) {
        // inside the list's own signals only what has arrived is listed: fetching there would re-enter it
        auto refill = [this] { fill(false); };
        connect(listDataset, &ClientDataset::reset, this, refill);
        connect(listDataset, &ClientDataset::recordsInserted, this, refill);
        connect(listDataset, &ClientDataset::recordsRemoved, this, refill);
        connect(listDataset, &ClientDataset::recordChanged, this, refill);
    }
    fill(true);
}

void DbLookupComboBox::fill(bool fetching)
{
    // fetching announces the new records, which would fill the list again half way
    if (m_filling)
        return;
    QScopedValueRollback filling(m_filling, true);
    // A closed list, or a missing key or list field, leaves the box empty instead of failing.
    const bool usable =
        m_list && m_list->isActive() && m_list->fieldIndex(m_keyField) >= 0 && m_list->fieldIndex(m_listField) >= 0;
    // a look-up list is short: every record, not just the first packet
    if (usable && fetching && m_list->canFetchMore()) {
        try {
            // A failed fetchAll is reported, and the records that did arrive are still listed.
            m_list->fetchAll();
        } catch (...) {
            DatasetFailure::report();
        }
    }
    {
        QScopedValueRollback guard(m_loading, true);
        clear();
        if (usable) {
            const int key = m_list->fieldIndex(m_keyField);
            const Field &nameField = m_list->field(m_list->fieldIndex(m_listField));
            for (int row = 0; row < m_list->recordCount(); ++row)
                addItem(nameField.text(m_list->valueAt(row, nameField.index()), true), m_list->valueAt(row, key));
        }
    }
    load();
}

void DbLookupComboBox::load()
{
    QScopedValueRollback guard(m_loading, true);
    const QVariant key = m_link->value();
    int found = -1;
    // A null key matches no item, so a blank field selects -1. For a field holding 3 and items
    // with data 1, 2 and 3, the loop stops with found = 2.
    for (int i = 0; i < count() && found < 0 && !key.isNull(); ++i) {
        if (FieldValue::same(itemData(i), key))
            found = i;
    }
    setCurrentIndex(found);
    setEnabled(!m_link->isReadOnly());
}

void DbLookupComboBox::showPopup()
{
    if (m_link->isReadOnly())
        return;
    // Opening the drop-down fetches what the list still holds, so every record is offered.
    if (m_list && m_list->isActive() && m_list->canFetchMore())
        fill(true);
    QComboBox::showPopup();
}
