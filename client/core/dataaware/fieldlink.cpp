/*
 * Ties an editor to one named field of a ClientDataset and turns the dataset's signals into
 * recordChanged and updateRequested. The field is looked up by name on each call, so the accessors
 * return null or empty while the dataset is closed or lacks that field. Editors call edit on the
 * first change, then write or writeText. writeText parses the text first and reports a refusal
 * through UiService.
 */
#include "fieldlink.h"

#include "clientdataset.h"
#include "datasetfailure.h"
#include "field.h"
#include "fieldinput.h"
#include "fieldvalue.h"
#include "uiservice.h"

#include <QScopedValueRollback>

FieldLink::FieldLink(QObject *parent)
    : QObject(parent)
{
}

void FieldLink::bind(ClientDataset *dataset, const QString &fieldName)
{
    // Rebinding to the same dataset keeps its connections and changes only the field name;
    // announce runs in every case, so the editor shows the new binding.
    if (dataset != m_dataset) {
        if (m_dataset)
            disconnect(m_dataset, nullptr, this, nullptr);
        m_dataset = dataset;
        if (dataset) {
            connect(dataset, &ClientDataset::reset, this, &FieldLink::announce);
            connect(dataset, &ClientDataset::currentChanged, this, &FieldLink::announce);
            connect(dataset, &ClientDataset::recordChanged, this, &FieldLink::onRecordChanged);
            connect(dataset, &ClientDataset::updatingRecord, this, &FieldLink::updateRequested);
            connect(dataset, &ClientDataset::editCancelled, this, &FieldLink::announce);
            connect(dataset, &QObject::destroyed, this, &FieldLink::announce);
        }
    }
    m_fieldName = fieldName;
    announce();
}

void FieldLink::announce()
{
    m_shown = value();
    Q_EMIT recordChanged();
}

void FieldLink::onRecordChanged(int row)
{
    // its own write is shown by the editor as it wants (the text typed may stay while it has the focus)
    if (m_writing || !m_dataset || row != m_dataset->currentRow())
        return;
    const QVariant now = value();
    // Example: with m_shown at 5, a change to another field leaves this value at 5 and nothing is
    // emitted; a change that sets it to 6 announces.
    if (!FieldValue::same(now, m_shown))
        announce();
}

Field *FieldLink::field() const
{
    if (!m_dataset || !m_dataset->isActive() || m_fieldName.isEmpty())
        return nullptr;
    return m_dataset->findField(m_fieldName);
}

bool FieldLink::isReadOnly() const
{
    const Field *f = field();
    // m_dataset is non-null here, since field() returns a field only for an open dataset.
    return !f || f->isReadOnly() || f->isCalculated() || m_dataset->isReadOnly();
}

bool FieldLink::isEditing() const
{
    return m_dataset
        && (m_dataset->state() == ClientDataset::State::Edit || m_dataset->state() == ClientDataset::State::Insert);
}

QVariant FieldLink::value() const
{
    const Field *f = field();
    return f ? f->value() : QVariant();
}

QString FieldLink::displayText() const
{
    const Field *f = field();
    return f ? f->displayText() : QString();
}

QString FieldLink::editText() const
{
    const Field *f = field();
    return f ? f->editText() : QString();
}

bool FieldLink::edit()
{
    if (isReadOnly())
        return false;
    if (isEditing())
        return true;
    try {
        // edit in an empty dataset inserts: the editor is shown the new record
        m_dataset->edit();
        // The state is read again instead of being assumed, since the dataset's edit may return
        // without entering Edit or Insert.
        return isEditing();
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
}

bool FieldLink::write(const QVariant &value)
{
    if (!edit())
        return false;
    try {
        QScopedValueRollback guard(m_writing, true);
        // edit succeeded, so field() is non-null. m_writing mutes the dataset's recordChanged for
        // this write, and m_shown is read back from the field, not copied from the argument.
        field()->setValue(value);
        m_shown = this->value();
        return true;
    } catch (...) {
        DatasetFailure::report();
        return false;
    }
}

bool FieldLink::writeText(const QString &text)
{
    const Field *f = field();
    if (!f || isReadOnly())
        return false;
    QString error;
    // parse returns no value and fills error for text the field cannot take; nothing is written
    // then.
    const std::optional<QVariant> value = FieldInput::parse(*f, text, &error);
    if (!value) {
        try {
            UiService::current().inputError(error);
        } catch (...) {
            // a scripted service that did not expect the message keeps the failure for the test
        }
        return false;
    }
    return write(*value);
}
