#pragma once
// Salary-item cells in their colour: navy for an item with a formula, the item's own colour name when it has one
// other than white.
#include <QColor>
#include <QStyledItemDelegate>

class GzItemColorDelegate : public QStyledItemDelegate {
public:
    GzItemColorDelegate(const QColor &color, QObject *parent) : QStyledItemDelegate(parent), m_color(color) {}

    // The text colour of an item: its colour name ("Red", "clRed") unless empty, unknown or "White", else navy
    // with a formula; invalid when the cells keep the grid's colour.
    static QColor colorOf(const QString &colorName, bool hasFormula);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QColor m_color;
};
