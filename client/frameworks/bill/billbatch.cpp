/*
 * Collects steps together with the part of the bill each belongs to. m_parts and m_steps stay
 * index-aligned, so a failing step's index names its part. Dataset changes go in as an empty
 * placeholder step plus a pointer and become change sets only at send. Drawing a number reads the
 * counter, issues the next number and sends the counter step alone, trying up to twenty times
 * while that step is the one that fails.
 */
#include "billbatch.h"

#include "billnumber.h"
#include "clientbatch.h"
#include "clientdataset.h"
#include "sqltext.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {
// Enough for every clerk of an office drawing at the same moment.
constexpr int DrawAttempts = 20;
}

BillBatch::BillBatch(RemoteConnection &connection, QString headerTable)
    : m_connection(connection)
    , m_headerTable(std::move(headerTable))
{
}

BillBatch &BillBatch::guard(qint64 id, int storedFlag)
{
    const QString flag = QString::number(storedFlag);
    // a header never audited may hold no level at all (salary tables leave it empty): that is level 0, kept as is
    const QString level = storedFlag == 0 ? u"(uFlag = 0 or uFlag is null)"_s : u"uFlag = "_s + flag;
    // A no-op update that must touch exactly one row: if the bill was deleted or its level
    // changed, no row matches and the batch fails at this step.
    m_steps << BatchStep::execute(u"update "_s + m_headerTable + u" set uFlag = uFlag where ID = "_s
                                      + SqlText::literal(id) + u" and "_s + level,
                                  1);
    m_parts << Part::Guard;
    return *this;
}

BillBatch &BillBatch::counter(const BatchStep &step)
{
    m_steps << step;
    m_parts << Part::Counter;
    return *this;
}

BillBatch &BillBatch::statement(const QString &sql, qint64 expectedRows)
{
    m_steps << BatchStep::execute(sql, expectedRows);
    m_parts << Part::Statement;
    return *this;
}

BillBatch &BillBatch::lines(ClientDataset &dataset)
{
    return changes(dataset, Part::Lines);
}

BillBatch &BillBatch::header(ClientDataset &dataset)
{
    return changes(dataset, Part::Header);
}

BillBatch &BillBatch::changes(ClientDataset &dataset, Part part)
{
    // An open edit is posted first so that it is counted and sent.
    if (dataset.state() == ClientDataset::State::Edit || dataset.state() == ClientDataset::State::Insert)
        dataset.post();
    // A dataset with nothing to store adds no step, so its part can never show up in a failure.
    if (dataset.changeCount() == 0)
        return *this;
    m_datasets << &dataset;
    m_parts << part;
    m_steps << BatchStep(); // placeholder: ClientBatch makes the change set when it is sent
    return *this;
}

std::optional<BillBatch::Failure> BillBatch::send()
{
    ClientBatch batch(m_connection);
    batch.quiet();
    int dataset = 0;
    for (int i = 0; i < m_steps.size(); ++i) {
        if (m_parts.at(i) == Part::Lines || m_parts.at(i) == Part::Header)
            batch.changes(*m_datasets.at(dataset++));
        else
            batch.step(m_steps.at(i));
    }
    const std::optional<StepFailure> failure = batch.send();
    if (!failure)
        return std::nullopt;
    Failure told;
    told.message = failure->message;
    // A step index outside the list leaves the part as Statement and counterMoved false.
    if (failure->step >= 0 && failure->step < m_parts.size()) {
        told.part = m_parts.at(failure->step);
        told.counterMoved = told.part == Part::Counter && failure->kind == BatchStep::Kind::Counter;
    }
    return told;
}

std::optional<qint64> BillBatch::readCounter(RemoteConnection &connection, const QString &counterKey)
{
    ClientDataset reader(&connection, u"pTmp"_s);
    reader.setCommandText(BillNumber::readStatement(counterKey));
    reader.open();
    if (reader.isEmpty() || reader.field(0).isNull())
        return std::nullopt;
    return reader.field(0).asLargeInt();
}

QString BillBatch::drawNumber(RemoteConnection &connection, const QString &prefix, const QString &dateText,
                              const QString &billKey)
{
    const QString key = BillNumber::counterKey(billKey, dateText);
    QString reason;
    for (int attempt = 0; attempt < DrawAttempts; ++attempt) {
        const BillNumber::Issue next = BillNumber::issue(prefix, dateText, billKey, readCounter(connection, key));
        const std::optional<StepFailure> failure = ClientBatch(connection).step(next.counter).quiet().send();
        if (!failure)
            return next.number;
        reason = failure->message;
        // a first INSERT lost to another clerk fails on the key rather than as a moved counter: read again too
        if (failure->step != 0)
            break;
    }
    throw std::runtime_error(u"单号计数器无法更新：%1"_s.arg(reason).toStdString());
}
