/*
 * Binds a line edit to one field through a FieldLink: display text without the focus, edit text
 * with it. onTextEdited puts the dataset into edit on the first keystroke and sets m_dirty. commit
 * writes the text on editingFinished, on focus loss or on the link's updateRequested, then
 * reloads. m_loading keeps the widget's own setText calls from counting as typing.
 */
#include "dblineedit.h"

#include "field.h"
#include "fieldlink.h"
#include "numerickeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>

DbLineEdit::DbLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(new FieldLink(this))
{
    connect(m_link, &FieldLink::recordChanged, this, &DbLineEdit::load);
    connect(m_link, &FieldLink::updateRequested, this, &DbLineEdit::commit);
    connect(this, &QLineEdit::textEdited, this, &DbLineEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DbLineEdit::commit);
    load();
}

DbLineEdit::DbLineEdit(ClientDataset *dataset, const QString &fieldName, QWidget *parent)
    : DbLineEdit(parent)
{
    bind(dataset, fieldName);
}

void DbLineEdit::bind(ClientDataset *dataset, const QString &fieldName)
{
    m_link->bind(dataset, fieldName);
}

void DbLineEdit::load()
{
    QScopedValueRollback guard(m_loading, true);
    m_dirty = false;
    const Field *field = m_link->field();
    setText(hasFocus() ? m_link->editText() : m_link->displayText());
    setReadOnly(m_keptReadOnly || m_link->isReadOnly());
    // Only a sized text field other than a memo limits the length; 32767 is QLineEdit's own
    // default maximum, so other fields get no tighter limit.
    const bool bounded =
        field && field->type() != FieldType::Memo && FieldTypes::isText(field->type()) && field->size() > 0;
    setMaxLength(bounded ? field->size() : 32767);
    if (field)
        setAlignment(field->alignment());
}

void DbLineEdit::onTextEdited()
{
    // m_dirty makes this run once per round of editing, because later keys land in a record
    // already in edit.
    if (m_loading || m_dirty)
        return;
    // edit may insert into an empty dataset and show the new record: what was typed stays
    const QString typed = text();
    const int position = cursorPosition();
    if (!m_link->edit()) {
        load();
        return;
    }
    if (text() != typed) {
        QScopedValueRollback guard(m_loading, true);
        setText(typed);
        setCursorPosition(position);
    }
    m_dirty = true;
}

void DbLineEdit::setKeptReadOnly(bool kept)
{
    m_keptReadOnly = kept;
    setReadOnly(kept || m_link->isReadOnly());
}

bool DbLineEdit::commit()
{
    if (!m_dirty)
        return true;
    m_dirty = false;
    const bool written = m_link->writeText(text());
    // the written value in the field's own form, or the field's value where the text was refused
    load();
    return written;
}

void DbLineEdit::focusInEvent(QFocusEvent *event)
{
    // Unwritten text stays on entering the box; otherwise it switches from display text to the
    // field's edit text.
    if (!m_dirty) {
        QScopedValueRollback guard(m_loading, true);
        setText(m_link->editText());
    }
    QLineEdit::focusInEvent(event);
}

void DbLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    commit();
    if (!m_dirty) {
        QScopedValueRollback guard(m_loading, true);
        setText(m_link->displayText());
    }
}

void DbLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape acts only while there is unwritten text: load drops it and shows the field's value,
    // and the dataset stays in edit.
    if (event->key() == Qt::Key_Escape && m_dirty) {
        load();
        selectAll();
        event->accept();
        return;
    }
    // a number field takes number keys only, refused where they are typed rather than when the box is left
    if (const Field *field = m_link->field();
        field && field->isNumeric() && !isReadOnly() && !NumericKeyFilter::passes(*event)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
