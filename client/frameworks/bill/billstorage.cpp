/*
 * Saves a bill's header and lines to the server in one BillBatch, drawing the bill number either
 * when the new bill is made or, with continuous numbering, at the save itself. save retries while
 * another save moved the number counter, and puts the placeholder back on every failure so that
 * the next try draws anew. changeHeader sends only the header, with a guard and an optional lines
 * statement. Both work through the header dataset's connection.
 */
#include "billstorage.h"

#include "billbatch.h"
#include "billlines.h"
#include "billnumber.h"
#include "clientdataset.h"
#include "datasetabort.h"
#include "sqltext.h"

#include <QDate>
#include <QDateTime>

#include <stdexcept>

using namespace Qt::StringLiterals;

// The DJBH of a bill whose number is drawn only at the save; save compares against it to know
// whether to draw.
const QString BillStorage::Placeholder = u"新单"_s;

namespace {
// A number another clerk took between reading the counter and the save is drawn again, this often.
constexpr int SaveAttempts = 20;

void ensureEditing(ClientDataset &dataset)
{
    // A record already being inserted or edited stays so; only browse is switched to edit.
    if (dataset.state() == ClientDataset::State::Browse)
        dataset.edit();
}

QString dateText(const QVariant &value)
{
    // Accepts a date or a date-time value; an invalid or empty one counts as today, so a counter
    // is always keyed by some day.
    const QDate date = value.toDate().isValid() ? value.toDate() : value.toDateTime().date();
    return (date.isValid() ? date : QDate::currentDate()).toString(u"yyyy-MM-dd"_s);
}
}

QString BillStorage::prefixOf(const QString &headerTable)
{
    const QString table = headerTable.toUpper();
    // Compared in upper case; every other table gets no prefix.
    if (table == u"FYKZZB"_s)
        return u"KZ"_s;
    if (table == u"QTSRZB"_s)
        return u"SR"_s;
    return {};
}

QString BillStorage::counterName() const
{
    // Without a prefix the header table's own name keys the counter.
    return m_prefix.isEmpty() ? m_headerTable : m_prefix;
}

QString BillStorage::deleteLinesStatement(qint64 id) const
{
    // The bill's lines are found by their header link ZBID.
    return u"delete from "_s + m_lineTable + u" where ZBID = "_s + SqlText::literal(id);
}

void BillStorage::numberNewBill(bool continuous)
{
    Field *number = m_header->findField(u"DJBH"_s);
    // A header without DJBH is left unnumbered.
    if (!number)
        return;
    Field *id = m_header->findField(u"ID"_s);
    // Continuous numbers are given only at the save, so the new bill holds the placeholder and ID
    // 0 until then.
    if (continuous) {
        number->setValue(Placeholder);
        if (id)
            id->setValue(0);
        return;
    }
    const QString drawn =
        BillBatch::drawNumber(*m_header->connection(), m_prefix, dateText(m_header->value(u"RQ"_s)), counterName());
    number->setValue(drawn);
    if (id)
        id->setValue(BillNumber::BillNoValue(drawn));
}

BillStorage::Result BillStorage::save(bool isNew, qint64 id, int storedFlag,
                                      const std::function<void(ClientDataset &)> &prepare)
{
    RemoteConnection &connection = *m_header->connection();
    Field *number = m_header->findField(u"DJBH"_s);
    // Decided once: every attempt draws a fresh number only if the header held the placeholder on
    // entry.
    const bool placeholder = number && number->asString() == Placeholder;
    for (int attempt = 0; attempt < SaveAttempts; ++attempt) {
        std::optional<BillBatch::Failure> failure;
        try {
            BillBatch batch(connection, m_headerTable);
            if (placeholder) {
                const QString date = dateText(m_header->value(u"RQ"_s));
                // Each attempt reads the counter again, so a number taken by another clerk in
                // between is not issued twice. The counter update goes in the same batch.
                const BillNumber::Issue issue =
                    BillNumber::issue(m_prefix, date, counterName(),
                                      BillBatch::readCounter(connection, BillNumber::counterKey(counterName(), date)));
                ensureEditing(*m_header);
                number->setValue(issue.number);
                m_header->setValue(u"ID"_s, BillNumber::BillNoValue(issue.number));
                batch.counter(issue.counter);
            }
            // An existing bill is guarded with its ID and the flag read earlier; a failing guard
            // comes back as Part::Guard and is reported as Conflict.
            if (!isNew)
                batch.guard(id, storedFlag);
            ensureEditing(*m_header);
            m_header->post();
            // Either the lines dataset itself is sent after copyLinks from the header, or the
            // stored lines are deleted and the whole outgoing set is sent anew.
            if (m_changesOnly) {
                ClientDataset &lines = *m_lines.dataset();
                m_lines.copyLinks(*m_header);
                // prepare sees the dataset that is actually sent, in either branch.
                if (prepare)
                    prepare(lines);
                failure = batch.lines(lines).header(*m_header).send();
            } else {
                if (!isNew)
                    batch.statement(deleteLinesStatement(id));
                const std::unique_ptr<ClientDataset> outgoing = m_lines.outgoing(connection, m_lineTable, *m_header);
                if (prepare)
                    prepare(*outgoing);
                failure = batch.lines(*outgoing).header(*m_header).send();
            }
        } catch (const DatasetAbort &) {
            // A DatasetAbort carries no message to show.
            if (placeholder)
                restorePlaceholder();
            return {Outcome::Failed, QString()};
        } catch (const std::exception &e) {
            if (placeholder)
                restorePlaceholder();
            return {Outcome::Failed, QString::fromStdString(e.what())};
        }
        if (!failure)
            return {};
        // The counter was moved by another save: the next attempt draws again, and the header
        // keeps the number just drawn until then.
        if (failure->counterMoved)
            continue;
        if (placeholder)
            restorePlaceholder();
        switch (failure->part) {
        case BillBatch::Part::Lines:
            return {Outcome::LinesRefused, failure->message};
        case BillBatch::Part::Header:
            return {Outcome::HeaderRefused, failure->message};
        case BillBatch::Part::Guard:
            return {Outcome::Conflict, failure->message};
        default:
            // Any failure part other than these three is reported as Failed.
            return {Outcome::Failed, failure->message};
        }
    }
    // Reached only after every attempt found the counter moved.
    if (placeholder)
        restorePlaceholder();
    return {Outcome::Failed, u"单号计数器无法更新，请稍后再试！"_s};
}

BillStorage::Result BillStorage::changeHeader(qint64 id, int storedFlag, const QString &linesStatement)
{
    BillBatch batch(*m_header->connection(), m_headerTable);
    batch.guard(id, storedFlag);
    if (!linesStatement.isEmpty())
        batch.statement(linesStatement);
    const std::optional<BillBatch::Failure> failure = batch.header(*m_header).send();
    if (!failure)
        return {};
    // The header's unsent changes are undone by cancelUpdates.
    m_header->cancelUpdates();
    // Only a guard failure is a conflict; a refused lines statement is reported as the header's
    // refusal too.
    if (failure->part == BillBatch::Part::Guard)
        return {Outcome::Conflict, failure->message};
    return {Outcome::HeaderRefused, failure->message};
}

void BillStorage::restorePlaceholder()
{
    ensureEditing(*m_header);
    m_header->setValue(u"DJBH"_s, Placeholder);
    // ID is reset only where the header has that field.
    if (m_header->findField(u"ID"_s))
        m_header->setValue(u"ID"_s, 0);
}
