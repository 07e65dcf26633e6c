/*
 * Reads and writes the bill's header row through a ClientDataset held by a QPointer, so the state
 * checks first test that the dataset is set and active. exists and isInserting decide from the
 * dataset's state, its row count and the row's update status. level and storedLevel read uFlag
 * only when a bill exists. firstMissing finds an empty required field and checkRequired reports it
 * to the clerk. discard and upperNames are static and need no header.
 */
#include "billheader.h"

#include "clientdataset.h"
#include "fieldlink.h"
#include "uiservice.h"

#include <QDateTime>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

bool BillHeader::exists() const
{
    // An inserted row counts even while the dataset has no posted rows, so a bill being made
    // exists before its first post.
    return m_header && m_header->isActive() && (m_header->recordCount() > 0 || isInserting());
}

bool BillHeader::isInserting() const
{
    // Insert state covers a new row that is not yet posted; once posted, the row still counts
    // while its update status reads Inserted.
    return m_header && m_header->isActive()
        && (m_header->state() == ClientDataset::State::Insert
            || (m_header->recordCount() > 0 && m_header->updateStatus() == ClientDataset::UpdateStatus::Inserted));
}

qint64 BillHeader::id() const
{
    // The ID is read without checking exists, so callers check that first.
    return m_header->fieldByName(u"ID"_s).asLargeInt();
}

int BillHeader::level() const
{
    Field *flag = exists() ? m_header->findField(u"uFlag"_s) : nullptr;
    return flag ? flag->asInteger() : 0;
}

int BillHeader::storedLevel() const
{
    Field *flag = exists() ? m_header->findField(u"uFlag"_s) : nullptr;
    if (!flag)
        return 0;
    // Where oldValue is null, the current value stands in; where oldValue holds 1 and the field
    // now holds 2, the result is 1.
    const QVariant stored = flag->oldValue();
    return stored.isNull() ? flag->asInteger() : stored.toInt();
}

void BillHeader::startNew(const QDate &date, const QString &maker)
{
    m_header->append();
    for (Field *field : m_header->fields()) {
        // Calculated fields are skipped, and the other numeric fields start at 0 rather than null.
        if (!field->isCalculated() && field->isNumeric())
            field->setValue(0);
    }
    if (Field *day = m_header->findField(u"RQ"_s))
        day->setValue(date);
    if (Field *by = m_header->findField(u"CZY"_s))
        by->setValue(maker);
}

void BillHeader::setLevel(int level, const QString &auditor)
{
    // The read-only flag is lifted for the edit and restored after the post, so an audit level can
    // be set on a bill shown read-only.
    const bool readOnly = m_header->isReadOnly();
    m_header->setReadOnly(false);
    m_header->edit();
    m_header->setValue(u"uFlag"_s, level);
    // AuditName is written only for a level above 0 and only if the header has that field; going
    // back to 0 leaves the last name in place.
    if (level > 0 && m_header->findField(u"AuditName"_s))
        m_header->setValue(u"AuditName"_s, auditor);
    m_header->post();
    m_header->setReadOnly(readOnly);
}

void BillHeader::setValue(const QString &field, const QVariant &value)
{
    // The edit starts only from Browse, so a row already in Insert or Edit keeps its state.
    if (m_header->state() == ClientDataset::State::Browse)
        m_header->edit();
    m_header->setValue(field, value);
}

Field *BillHeader::firstMissing() const
{
    for (const QString &name : m_required) {
        Field *field = m_header->findField(name);
        // A required name that the dataset lacks is skipped, not reported.
        if (field && !isFilled(*field))
            return field;
    }
    return nullptr;
}

bool BillHeader::isFilled(const Field &field)
{
    const QVariant value = field.value();
    if (value.isNull())
        return false;
    // A number counts as filled only when it is non-zero, so the 0 set by startNew still counts as
    // missing.
    if (field.isNumeric())
        return value.toDouble() != 0;
    if (FieldTypes::isDate(field.type()))
        return value.toDate().isValid() || value.toDateTime().isValid();
    return !value.toString().trimmed().isEmpty();
}

void BillHeader::discard(ClientDataset &dataset)
{
    if (dataset.state() != ClientDataset::State::Browse)
        dataset.cancel();
    dataset.cancelUpdates();
}

QStringList BillHeader::upperNames(const QString &fields)
{
    QStringList names;
    // For example, " a;;b ; " gives ["A", "B"]: empty and blank pieces are dropped.
    for (const QString &name : fields.split(u';', Qt::SkipEmptyParts)) {
        if (!name.trimmed().isEmpty())
            names << name.trimmed().toUpper();
    }
    return names;
}

bool BillHeader::checkRequired(QWidget *panel) const
{
    Field *field = firstMissing();
    if (!field)
        return true;
    UiService::current().warning(u"'"_s + field->displayLabel() + u"'未录入, 请继续录入!"_s, u"录入错误"_s);
    // The editor is the parent of the FieldLink bound to the missing field, matched by name
    // without regard to case.
    for (FieldLink *link : panel->findChildren<FieldLink *>()) {
        if (link->fieldName().compare(field->name(), Qt::CaseInsensitive) == 0) {
            if (auto *editor = qobject_cast<QWidget *>(link->parent()))
                editor->setFocus();
            break;
        }
    }
    return false;
}

bool BillHeader::atFirst() const
{
    return !m_header || m_header->currentRow() <= 0;
}

bool BillHeader::atLast() const
{
    // The last fetched row is the end only once nothing more can be fetched; with 3 rows fetched
    // and more available, row 2 is not last.
    return !m_header || (m_header->currentRow() >= m_header->recordCount() - 1 && !m_header->canFetchMore());
}

void BillHeader::moveTo(int row)
{
    // Negative rows go to the last row, and rows beyond the end are clamped: 10 with 4 rows goes
    // to row 3.
    if (row < 0)
        m_header->last();
    else
        m_header->moveTo(std::min(row, m_header->recordCount() - 1));
}
