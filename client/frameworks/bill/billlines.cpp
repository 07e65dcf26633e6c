/*
 * Works on the lines dataset shown in a DatasetGrid. Columns come from the grid's model, and
 * values are read from the dataset by row and field index. The line-number field runs through it:
 * appendBlank numbers a new line after the largest number, renumber closes gaps, and isBlank
 * ignores it. Loops that move over many rows wrap their work in disableControls and
 * enableControls. outgoing builds a fresh dataset for the save from the held lines and the header
 * links kept by setLinks.
 */
#include "billlines.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "ledgerfiguredelegate.h"
#include "uiservice.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// This is the same test as BillHeader::isFilled, but on a value read by row: null, 0, an invalid
// date and blank text are all empty.
bool filled(const QVariant &value, const Field &field)
{
    if (value.isNull())
        return false;
    if (field.isNumeric())
        return value.toDouble() != 0;
    if (FieldTypes::isDate(field.type()))
        return value.toDate().isValid() || value.toDateTime().isValid();
    return !value.toString().trimmed().isEmpty();
}
}

BillLines::BillLines(DatasetGrid *grid, const QString &lineField)
    : m_grid(grid)
    , m_lineField(lineField)
{
}

QStringList BillLines::required() const
{
    // Explicit required names win; with none, the first column's field stands in, upper-cased like
    // the given names.
    if (!m_required.isEmpty() || !m_grid->datasetModel() || m_grid->datasetModel()->columnCount() == 0)
        return m_required;
    return {m_grid->datasetModel()->fieldNameAt(0).toUpper()};
}

void BillLines::appendBlank(const LineSetup &setup)
{
    // The next number is one above the largest number held, not the row count: with lines numbered
    // 1, 2 and 5, the new line gets 6.
    int number = 0;
    if (Field *line = m_lines->findField(m_lineField)) {
        for (int row = 0; row < m_lines->recordCount(); ++row)
            number = std::max(number, m_lines->valueAt(row, line->index()).toInt());
    }
    m_lines->append();
    for (Field *field : m_lines->fields()) {
        if (!field->isCalculated() && field->isNumeric())
            field->setValue(0);
    }
    if (Field *quantity = m_lines->findField(u"SL"_s))
        quantity->setValue(1);
    if (Field *line = m_lines->findField(m_lineField))
        line->setValue(number + 1);
    // The setup runs before the post, so the module's defaults go into the same post.
    if (setup)
        setup(*m_lines);
    m_lines->post();
}

bool BillLines::isBlank(int row) const
{
    DatasetTableModel *model = m_grid->datasetModel();
    for (int column = 0; column < model->columnCount(); ++column) {
        Field *field = model->fieldAt(column);
        // Every appended line gets a line number, so that number never makes a line count as
        // typed.
        if (!field || field->name().compare(m_lineField, Qt::CaseInsensitive) == 0)
            continue;
        const QVariant value = m_lines->valueAt(row, field->index());
        // SL of 1 is the value appendBlank sets; any other quantity goes through filled, where 0
        // counts as empty.
        if (field->name().compare(u"SL"_s, Qt::CaseInsensitive) == 0 && value.toDouble() == 1)
            continue;
        if (filled(value, *field))
            return false;
    }
    return true;
}

void BillLines::dropBlank()
{
    if (m_keepBlank)
        return;
    m_lines->disableControls();
    // The loop runs from the end back, so deleting a row does not shift the rows still to be
    // checked.
    for (int row = m_lines->recordCount() - 1; row >= 0; --row) {
        if (isBlank(row)) {
            m_lines->moveTo(row);
            m_lines->deleteRecord();
        }
    }
    m_lines->enableControls();
}

void BillLines::copyLinks(const ClientDataset &header)
{
    QList<QPair<Field *, QVariant>> linked;
    for (const auto &[headerName, lineName] : m_links) {
        Field *source = header.findField(headerName);
        Field *target = m_lines->findField(lineName);
        if (source && target)
            linked.append({target, source->value()});
    }
    if (linked.isEmpty())
        return;
    // The current row is remembered because the loop moves to each differing row; it is restored
    // only if it still exists.
    const int current = m_lines->currentRow();
    m_lines->disableControls();
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        bool differs = false;
        for (const auto &[field, value] : linked)
            differs = differs || m_lines->valueAt(row, field->index()) != value;
        if (!differs)
            continue;
        m_lines->moveTo(row);
        m_lines->edit();
        for (const auto &[field, value] : linked)
            field->setValue(value);
        m_lines->post();
    }
    if (current >= 0 && current < m_lines->recordCount())
        m_lines->moveTo(current);
    m_lines->enableControls();
}

QPair<int, QString> BillLines::firstMissing() const
{
    const QStringList fields = required();
    // The loop goes row by row, then through the fields in the required order, so the earliest row
    // lacking any field is reported.
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        for (const QString &name : fields) {
            Field *field = m_lines->findField(name);
            if (field && !filled(m_lines->valueAt(row, field->index()), *field))
                return {row, field->name()};
        }
    }
    return {-1, QString()};
}

void BillLines::renumber()
{
    Field *line = m_lines->findField(m_lineField);
    if (!line)
        return;
    // one repaint for all of them: a salary table renumbers thousands of lines
    m_lines->disableControls();
    // Lines already holding row + 1 are left alone: with numbers 1, 3 and 4, only the second and
    // third rows are rewritten, to 2 and 3.
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        if (m_lines->valueAt(row, line->index()).toInt() == row + 1)
            continue;
        m_lines->moveTo(row);
        m_lines->edit();
        line->setValue(row + 1);
        m_lines->post();
    }
    m_lines->enableControls();
}

double BillLines::total(const QString &name) const
{
    Field *field = m_lines->findField(name);
    if (!field)
        return 0;
    double sum = 0;
    for (int row = 0; row < m_lines->recordCount(); ++row)
        sum += m_lines->valueAt(row, field->index()).toDouble();
    // Rounding happens after summing: 0.1 + 0.2 gives 0.3, not 0.30000000000000004.
    return std::round(sum * 100) / 100;
}

void BillLines::focusCell(int row, const QString &field) const
{
    // An unknown field, whose column is -1, falls back to the first column.
    const int column = std::max(0, m_grid->datasetModel()->columnOf(field));
    m_lines->moveTo(row);
    m_grid->setFocus();
    m_grid->setCurrentIndex(m_grid->model()->index(row, column));
}

bool BillLines::editableColumn(int column) const
{
    Field *field = m_grid->datasetModel()->fieldAt(column);
    return field && !field->isReadOnly() && !field->isCalculated() && !m_grid->isColumnHidden(column);
}

void BillLines::moveOn(const LineSetup &setup)
{
    const int columns = m_grid->datasetModel()->columnCount();
    const QModelIndex current = m_grid->currentIndex();
    int row = current.isValid() ? current.row() : 0;
    for (int column = current.column() + 1; column < columns; ++column) {
        if (editableColumn(column)) {
            m_grid->setCurrentIndex(m_grid->model()->index(row, column));
            return;
        }
    }
    // On the last row a blank line is appended first, so Enter past the end starts a new line.
    if (row + 1 >= m_lines->recordCount())
        appendBlank(setup);
    row = std::min(row + 1, m_lines->recordCount() - 1);
    int first = 0;
    // The search stops at the last column even if it is not editable, so the cursor always lands
    // on some column.
    while (first < columns - 1 && !editableColumn(first))
        ++first;
    m_lines->moveTo(row);
    m_grid->setCurrentIndex(m_grid->model()->index(row, first));
}

std::unique_ptr<ClientDataset> BillLines::outgoing(RemoteConnection &connection, const QString &table,
                                                   const ClientDataset &header) const
{
    // "where 1=0" opens the table's fields with no rows, giving an empty dataset shaped like the
    // stored table.
    auto out = std::make_unique<ClientDataset>(&connection, u"pTmp"_s);
    out->setObjectName(table);
    out->setCommandText(u"select * from "_s + table + u" where 1=0"_s);
    out->open();
    QList<QPair<Field *, int>> copied;
    for (Field *field : out->fields()) {
        // Only fields that the table and the held lines share are copied, with calculated fields
        // left out.
        if (Field *source = m_lines->findField(field->name()); source && !source->isCalculated())
            copied.append({field, source->index()});
    }
    // the header's values last, so that a link wins over the line's own value
    QList<QPair<Field *, QVariant>> linked;
    for (const auto &[headerName, lineName] : m_links) {
        Field *source = header.findField(headerName);
        Field *target = out->findField(lineName);
        if (source && target)
            linked.append({target, source->value()});
    }
    out->disableControls();
    for (int row = 0; row < m_lines->recordCount(); ++row) {
        out->append();
        for (const auto &[field, source] : copied)
            field->setValue(m_lines->valueAt(row, source));
        for (const auto &[field, value] : linked)
            field->setValue(value);
        out->post();
    }
    out->enableControls();
    return out;
}

void BillLines::setLinks(const QString &pairs)
{
    m_links.clear();
    for (const QString &pair : pairs.split(u';', Qt::SkipEmptyParts)) {
        const QStringList names = pair.split(u',');
        // A pair needs exactly two names and a non-blank header name: "ID,ZBID; RQ" keeps only
        // ID,ZBID.
        if (names.size() == 2 && !names.at(0).trimmed().isEmpty())
            m_links.append({names.at(0).trimmed(), names.at(1).trimmed()});
    }
    // With no valid pair, the ID to ZBID link is put back, so setLinks never leaves the list
    // empty.
    if (m_links.isEmpty())
        m_links.append({u"ID"_s, u"ZBID"_s});
}

void BillLines::protectColumns()
{
    for (const QString &name : {u"HH"_s, u"aPM"_s, u"aGG"_s, u"aDW"_s}) {
        // Names the lines lack are skipped.
        if (Field *field = m_lines->findField(name))
            field->setReadOnly(true);
    }
}

void BillLines::setUpAmounts()
{
    QStringList sums;
    for (Field *field : m_lines->fields()) {
        // The footer sums numeric fields whose names contain JE anywhere, in any case.
        if (field->name().contains(u"JE"_s, Qt::CaseInsensitive) && field->isNumeric())
            sums << field->name();
    }
    m_grid->setFooterFields(sums);
    m_grid->setFooterCaption(sums.isEmpty() ? QString() : u"合计"_s);
    m_grid->setFooterFormat(u"#,0.00"_s);
    DatasetTableModel *model = m_grid->datasetModel();
    for (int column = 0; column < model->columnCount(); ++column) {
        // The delegate goes on every column whose name contains je, numeric or not, unlike the
        // footer's list.
        if (model->fieldNameAt(column).contains(u"je"_s, Qt::CaseInsensitive)) {
            m_grid->setItemDelegateForColumn(column, new LedgerFigureDelegate(m_grid));
            // room for eleven digits and a sign: 999,999,999.99
            const int ledger = 12 * LedgerFigureDelegate::slotWidth(m_grid->fontMetrics());
            // The width only grows: a column that is already wider keeps its width.
            m_grid->setColumnWidth(column, std::max(m_grid->columnWidth(column), ledger));
        }
    }
}

void BillLines::load(const QString &table, const QString &id)
{
    // A module's own query must hold %1, which the ID fills in as text.
    const QString sql =
        m_query.isEmpty() ? u"select * from "_s + table + u" where ZBID = %1 order by "_s + m_lineField : m_query;
    m_lines->close();
    m_lines->setCommandText(sql.arg(id));
    m_lines->open();
    // the save replaces the stored lines with those held here: every line has to be here
    m_lines->fetchAll();
    m_lines->first();
    // The first cell is focused only when there are lines and columns to focus.
    if (!m_lines->isEmpty() && m_grid->datasetModel()->columnCount() > 0)
        focusCell(0, m_grid->datasetModel()->fieldNameAt(0));
}

bool BillLines::checkKept() const
{
    UiService &ui = UiService::current();
    // Missing fields are checked before emptiness, because an empty set passes firstMissing and is
    // refused only afterwards.
    if (const auto [row, field] = firstMissing(); row >= 0) {
        ui.warning(u"'"_s + m_lines->fieldByName(field).displayLabel() + u"'未录入, 请继续录入!"_s, u"录入错误"_s);
        focusCell(row, field);
        return false;
    }
    if (m_lines->isEmpty()) {
        ui.warning(u"单据明细为空，不能保存！"_s);
        return false;
    }
    return true;
}

void BillLines::deleteCurrent()
{
    if (m_lines->isEmpty())
        return;
    // The clerk confirms before any open edit is cancelled, so declining leaves that edit
    // untouched.
    if (!UiService::current().confirmDestructive(u"确定要删除此项资料吗?"_s, u"资料删除"_s))
        return;
    if (m_lines->state() != ClientDataset::State::Browse)
        m_lines->cancel();
    if (!m_lines->isEmpty())
        m_lines->deleteRecord();
}
