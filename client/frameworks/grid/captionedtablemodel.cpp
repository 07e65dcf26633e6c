/*
 * Keeps grid captions in a hash keyed by lower-cased field name and puts them ahead of the base
 * model's horizontal titles.
 */
#include "captionedtablemodel.h"

#include "field.h"

void CaptionedTableModel::setCaption(const QString &field, const QString &caption)
{
    // Lower-cased here and in both readers, so "Qty" and "QTY" set the same title; the header
    // repaint is signalled only when the field is a column.
    m_captions.insert(field.toLower(), caption);
    if (const int column = columnOf(field); column >= 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QString CaptionedTableModel::captionOf(const QString &field) const
{
    const QString caption = m_captions.value(field.toLower());
    if (!caption.isEmpty())
        return caption;
    // Without a caption, the field's label is used, or the name as given when no column has that
    // field.
    const int column = columnOf(field);
    const Field *f = column >= 0 ? fieldAt(column) : nullptr;
    return f ? f->displayLabel() : field;
}

QVariant CaptionedTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString caption = m_captions.value(fieldNameAt(section).toLower());
        if (!caption.isEmpty())
            return caption;
    }
    return DatasetTableModel::headerData(section, orientation, role);
}
