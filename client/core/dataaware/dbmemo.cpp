/*
 * Binds a plain text editor to one field through a FieldLink, always showing the edit text.
 * onTextChanged puts the dataset into edit on the first change and marks the text unwritten.
 * commit writes it on focus loss or on the link's updateRequested.
 */
#include "dbmemo.h"

#include "fieldlink.h"

#include <QScopedValueRollback>
#include <QTextCursor>

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
    , m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::recordChanged, this, &DbMemo::load);
    connect(m_link, &FieldLink::updateRequested, this, &DbMemo::commit);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextChanged);
    load();
}

DbMemo::DbMemo(ClientDataset *dataset, const QString &fieldName, QWidget *parent)
    : DbMemo(parent)
{
    bind(dataset, fieldName);
}

void DbMemo::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbMemo::load()
{
    // setPlainText emits textChanged, which m_loading keeps from being taken for typing.
    QScopedValueRollback guard(m_loading, true);
    m_dirty = false;
    setPlainText(m_link->editText());
    setReadOnly(m_link->isReadOnly());
}

void DbMemo::onTextChanged()
{
    if (m_loading || m_dirty)
        return;
    const QString typed = toPlainText();
    const int position = textCursor().position();
    if (!m_link->edit()) {
        load();
        return;
    }
    // edit may have inserted into an empty dataset and shown the new record
    if (toPlainText() != typed) {
        QScopedValueRollback guard(m_loading, true);
        setPlainText(typed);
        QTextCursor cursor = textCursor();
        cursor.setPosition(position);
        setTextCursor(cursor);
    }
    m_dirty = true;
}

bool DbMemo::commit()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    const bool written = m_link->writeText(toPlainText());
    // A successful write does not reload, so the text stays as typed; only a refused write brings
    // back the field's value.
    if (!written)
        load();
    return written;
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    commit();
    QPlainTextEdit::focusOutEvent(event);
}
