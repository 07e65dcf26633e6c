/*
 * Picks the text colour of salary-item cells from a stored colour name and whether the item has a
 * formula; a delegate built with that colour applies it to each cell it paints.
 */
#include "gzitemcolordelegate.h"

#include <QPalette>

using namespace Qt::StringLiterals;

QColor GzItemColorDelegate::colorOf(const QString &colorName, bool hasFormula)
{
    QString name = colorName.trimmed();
    // e.g. "clRed" becomes "Red", then "red" for QColor::fromString, which knows it; "White", an
    // empty or an unknown name falls through to navy with a formula.
    if (name.startsWith(u"cl"_s, Qt::CaseInsensitive))
        name = name.mid(2);
    if (!name.isEmpty() && name.compare(u"White"_s, Qt::CaseInsensitive) != 0) {
        // the catalogue's names are Delphi's: Maroon, Navy, Olive… which Qt's SVG names know, except these
        if (name.compare(u"Aqua"_s, Qt::CaseInsensitive) == 0)
            name = u"cyan"_s;
        else if (name.compare(u"Fuchsia"_s, Qt::CaseInsensitive) == 0)
            name = u"magenta"_s;
        else if (name.compare(u"Lime"_s, Qt::CaseInsensitive) == 0)
            name = u"lime"_s;
        const QColor color = QColor::fromString(name.toLower());
        if (color.isValid())
            return color;
    }
    return hasFormula ? QColor(0, 0, 128) : QColor();
}

void GzItemColorDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // An invalid colour leaves the palette as the base class set it.
    if (m_color.isValid())
        option->palette.setColor(QPalette::Text, m_color);
}
