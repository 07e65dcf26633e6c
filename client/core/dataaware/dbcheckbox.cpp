/*
 * Shows a field's value as a check box and writes the clerk's clicks back through a FieldLink.
 * load reads the link's value and read-only state, and the clicked handler writes the new state at
 * once. When a write is refused, load puts the stored value back on screen.
 */
#include "dbcheckbox.h"

#include "fieldlink.h"
#include "fieldvalue.h"

#include <QSignalBlocker>

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::recordChanged, this, &DbCheckBox::load);
    // clicked comes from the clerk only, never from load
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        if (!m_link->write(QVariant(checked)))
            load();
    });
    load();
}

DbCheckBox::DbCheckBox(const QString &text, ClientDataset *dataset, const QString &fieldName, QWidget *parent)
    : DbCheckBox(parent)
{
    setText(text);
    bind(dataset, fieldName);
}

void DbCheckBox::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbCheckBox::load()
{
    // Blocking signals keeps setChecked from emitting toggled and stateChanged to outside
    // listeners during a reload.
    const QSignalBlocker blocker(this);
    const QVariant value = m_link->value();
    bool checked = false;
    try {
        checked = !value.isNull() && FieldValue::toBoolean(value);
    } catch (...) {
        // a value no boolean can be read from shows unchecked
    }
    setChecked(checked);
    setEnabled(!m_link->isReadOnly());
}
