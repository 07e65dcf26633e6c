#pragma once
// Amounts drawn as on a ledger: the value with two decimals and no decimal point, one digit per slot counted from
// the right, slots parted by lines (red at the decimal point, green at the right border and before every
// thousands slot, silver elsewhere), a negative value in red with its minus sign in a slot of its own.
#include <QColor>
#include <QFontMetrics>
#include <QStyledItemDelegate>

class LedgerFigureDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The characters that fill the slots, left to right: "-123450" for -1234.5, empty for no value.
    static QString slotText(const QVariant &value);
    // The line on the left of slot n (1 = the rightmost slot); 0 stands for the right border.
    static QColor lineColour(int slot);
    // One digit's slot: the width of "8" and 4 pixels.
    static int slotWidth(const QFontMetrics &metrics) { return metrics.horizontalAdvance(QLatin1Char('8')) + 4; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
