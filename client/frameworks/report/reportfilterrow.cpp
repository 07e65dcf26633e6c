/*
 * Shows a row of borderless line edits, one per grid column, as the grid's title band, and keeps
 * them aligned under the header as sections resize or move and as the grid scrolls horizontally.
 * rebuild creates a box for each model column and must be called again when the columns change.
 * Any text change reapplies a dataset filter that keeps only records whose displayed text contains
 * every non-empty box's text, ignoring case.
 */
#include "reportfilterrow.h"

#include "datasetgrid.h"
#include "datasetrecord.h"
#include "datasettablemodel.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>

ReportFilterRow::ReportFilterRow(DatasetGrid *grid)
    : QWidget(grid)
    , m_grid(grid)
{
    // The grid places this widget as its title band above the rows.
    grid->setTitleBand(this);
    QHeaderView *header = grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &ReportFilterRow::place);
    connect(header, &QHeaderView::sectionMoved, this, &ReportFilterRow::place);
    connect(header, &QHeaderView::geometriesChanged, this, &ReportFilterRow::place);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ReportFilterRow::place);
}

QLineEdit *ReportFilterRow::box(const QString &field) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // Field names match ignoring case. Returns null when the field has no box.
        if (m_fields[i].compare(field, Qt::CaseInsensitive) == 0)
            return m_boxes[i];
    }
    return nullptr;
}

QHash<QString, QString> ReportFilterRow::conditions() const
{
    QHash<QString, QString> result;
    for (int i = 0; i < m_boxes.size(); ++i) {
        // Empty boxes are left out, so clearing every box removes the filter entirely.
        if (!m_boxes[i]->text().isEmpty())
            result.insert(m_fields[i], m_boxes[i]->text());
    }
    return result;
}

void ReportFilterRow::clear()
{
    for (QLineEdit *edit : std::as_const(m_boxes)) {
        // Signals are blocked so the filter is applied once at the end, not once per box.
        QSignalBlocker block(edit);
        edit->clear();
    }
    apply();
}

void ReportFilterRow::rebuild()
{
    // The old boxes are deleted, so pointers from box() become invalid after a rebuild.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_fields.clear();
    const DatasetTableModel *model = m_grid->datasetModel();
    const int columns = model ? model->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const QString field = model->fieldNameAt(c);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edtFilter_") + field);
        edit->setFrame(false);
        edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid palette(mid); }"));
        connect(edit, &QLineEdit::textChanged, this, &ReportFilterRow::apply);
        m_boxes << edit;
        m_fields << field;
        edit->show();
    }
    place();
}

QSize ReportFilterRow::sizeHint() const
{
    // Height of a default line edit. The width of 100 is nominal.
    return {100, QLineEdit().sizeHint().height()};
}

void ReportFilterRow::place()
{
    const QHeaderView *header = m_grid->horizontalHeader();
    // the grid places the row from its frame's inner left edge, where the row markers begin
    const int offset = m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0;
    for (int c = 0; c < m_boxes.size(); ++c) {
        QLineEdit *edit = m_boxes[c];
        // Boxes follow logical columns. sectionViewportPosition already accounts for moved
        // sections and horizontal scrolling.
        if (c >= header->count() || header->isSectionHidden(c)) {
            edit->hide();
            continue;
        }
        edit->setGeometry(offset + header->sectionViewportPosition(c), 0, header->sectionSize(c), height());
        edit->show();
    }
}

void ReportFilterRow::apply()
{
    ClientDataset *rows = m_grid->dataset();
    if (!rows || !rows->isActive())
        return;
    const QHash<QString, QString> wanted = conditions();
    if (wanted.isEmpty()) {
        rows->setFiltered(false);
        rows->setFilter({});
        return;
    }
    // The conditions are copied into the filter, so they change only when apply runs again.
    rows->setFilter([wanted, rows](const DatasetRecord &record) {
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            // Fields the dataset lacks are skipped. A box matches on the displayed text: "ab"
            // keeps a record showing "CAB".
            const int field = rows->fieldIndex(it.key());
            if (field < 0)
                continue;
            const Field &f = rows->field(field);
            const QString shown = f.text(record.value(field), true);
            if (!shown.contains(it.value(), Qt::CaseInsensitive))
                return false;
        }
        return true;
    });
    rows->setFiltered(true);
}
