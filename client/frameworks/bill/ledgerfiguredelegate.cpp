/*
 * Paints a numeric cell as ledger slots. The value becomes a digit string without a decimal point.
 * Slot lines are drawn from the cell's right edge leftwards, and the characters are placed right
 * to left, one per slot.
 */
#include "ledgerfiguredelegate.h"

#include <QApplication>
#include <QPainter>

#include <cmath>

using namespace Qt::StringLiterals;

QString LedgerFigureDelegate::slotText(const QVariant &value)
{
    bool number = false;
    const double amount = value.toDouble(&number);
    if (value.isNull() || !number)
        return {};
    // -1234.5: number gives "1234.50", removing the point gives "123450", and the sign goes back
    // in front as "-123450".
    QString text = QString::number(std::abs(amount), 'f', 2).remove(u'.');
    return amount < 0 ? u'-' + text : text;
}

QColor LedgerFigureDelegate::lineColour(int slot)
{
    if (slot == 2)
        return Qt::red;
    // Slot 2's line parts cents from units; slots 5, 8, 11 and so on mark each thousands group.
    if (slot == 0 || (slot >= 5 && (slot - 5) % 3 == 0))
        return Qt::darkGreen;
    return QColor(192, 192, 192);
}

void LedgerFigureDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.text.clear();
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, background.widget);

    const QString text = slotText(index.data(Qt::EditRole));
    const int slotWidth = LedgerFigureDelegate::slotWidth(option.fontMetrics);
    const QRect cell = option.rect;
    const int slots = std::max(1, cell.width() / slotWidth);
    painter->save();
    // slots + 1 lines: the right border (slot 0) and one left of each slot.
    for (int slot = 0; slot <= slots; ++slot) {
        const int x = cell.right() - slot * slotWidth;
        painter->setPen(lineColour(slot));
        painter->drawLine(x, cell.top(), x, cell.bottom());
    }
    const bool negative = text.startsWith(u'-');
    painter->setPen(negative ? QColor(Qt::red) : option.palette.color(QPalette::Text));
    // When the text is longer than the slot count, its leftmost characters are not drawn.
    for (int i = 0; i < text.size() && i < slots; ++i) {
        const QChar c = text.at(text.size() - 1 - i);
        const QRect box(cell.right() - (i + 1) * slotWidth + 1, cell.top(), slotWidth - 1, cell.height());
        painter->drawText(box, Qt::AlignCenter, QString(c));
    }
    painter->restore();
}
