/*
 * Works out and paints the footer cells of a DatasetGrid, reading everything from the grid each
 * time it is asked, so the only state it keeps is its background colour. text picks a column's
 * content: a sum for a numeric field named in the grid's footer fields, or the caption for the
 * leftmost visible column. cellRect maps a header section into this widget, shifted by the
 * viewport's offset. paintEvent walks the header in visual order, skipping hidden and off-screen
 * sections, and draws a divider and the text for each.
 */
#include "datasetgridfooter.h"

#include "clientdataset.h"
#include "datasetgrid.h"
#include "datasettablemodel.h"
#include "field.h"
#include "fieldvalue.h"
#include "numberformat.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

DatasetGridFooter::DatasetGridFooter(DatasetGrid *grid)
    : QWidget(grid)
    , m_grid(grid)
{
    setObjectName(QStringLiteral("footer"));
    setAutoFillBackground(false);
}

// Tries the field's display format first, then a default formatter set for all fields (called with
// true), and otherwise plain float text.
QString DatasetGridFooter::formatSum(double sum, const Field &field)
{
    if (!field.displayFormat().isEmpty())
        return NumberFormat::format(sum, field.displayFormat());
    if (const Field::TextHandler formatter = Field::defaultFormatter())
        return formatter(field, QVariant(sum), true);
    return FieldValue::toText(QVariant(sum), FieldType::Float);
}

QString DatasetGridFooter::text(int column) const
{
    const DatasetTableModel *model = m_grid->datasetModel();
    // No model, or a column outside it, gives empty text rather than a failure.
    if (!model || column < 0 || column >= model->columnCount())
        return QString();
    const Field *field = model->fieldAt(column);
    const ClientDataset *dataset = model->dataset();
    // A sum needs an active dataset and a numeric field whose name is in the footer fields,
    // compared case-insensitively; the grid's footer format then overrides the field's own format.
    if (field && dataset && dataset->isActive() && field->isNumeric()
        && m_grid->footerFields().contains(field->name(), Qt::CaseInsensitive)) {
        if (!m_grid->footerFormat().isEmpty())
            return NumberFormat::format(dataset->sum(field->name()), m_grid->footerFormat());
        return formatSum(dataset->sum(field->name()), *field);
    }
    const QHeaderView *header = m_grid->horizontalHeader();
    // The caption goes to the first visible section in visual order, not to logical column 0: if
    // the user drags column 2 to the left edge, the caption moves under it.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            return logical == column ? m_grid->footerCaption() : QString();
    }
    return QString();
}

QRect DatasetGridFooter::cellRect(int column) const
{
    const QHeaderView *header = m_grid->horizontalHeader();
    // the sections sit over the viewport, which may start right of this widget
    const int offset = m_grid->viewport()->geometry().left() - geometry().left();
    return QRect(offset + header->sectionViewportPosition(column), 0, header->sectionSize(column), height());
}

void DatasetGridFooter::setBackground(const QColor &color)
{
    m_background = color;
    update();
}

QSize DatasetGridFooter::sizeHint() const
{
    // Tall enough for one line of the current font plus 8 pixels of padding.
    return QSize(100, fontMetrics().height() + 8);
}

void DatasetGridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
    const QHeaderView *header = m_grid->horizontalHeader();
    const int offset = m_grid->viewport()->geometry().left() - geometry().left();
    const QColor line = palette().color(QPalette::Mid);
    painter.setPen(line);
    painter.drawLine(0, 0, width(), 0);
    // Clipping to the viewport's span stops partly scrolled cells from painting over the area left
    // of the viewport.
    painter.setClipRect(QRect(offset, 0, m_grid->viewport()->width(), height()));
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        const QRect cell = cellRect(logical);
        // A section lying wholly outside the visible span is skipped, so no divider or text is
        // drawn for it.
        if (cell.right() < offset || cell.left() > offset + m_grid->viewport()->width())
            continue;
        painter.setPen(line);
        painter.drawLine(cell.right(), 0, cell.right(), height());
        const QString value = text(logical);
        if (value.isEmpty())
            continue;
        // value is non-empty only when the grid has a model, so datasetModel() is not null here;
        // footer-field columns are right-aligned, the caption left-aligned.
        const Field *field = m_grid->datasetModel()->fieldAt(logical);
        const bool number = field && m_grid->footerFields().contains(field->name(), Qt::CaseInsensitive);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(cell.adjusted(3, 0, -4, 0), (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                         value);
    }
}
