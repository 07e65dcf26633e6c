#pragma once
// A line cell edited in a box with a picker button at its end (a code whose list opens from "…"). The button hands
// what is typed in the box so far to the module and closes the box without writing it, so that the pick, not the
// half-typed text, reaches the line. Typed text confirmed with Enter or by leaving the cell is written as usual.
#include <QStyledItemDelegate>

#include <functional>

class DatasetGrid;

class LineButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using Picker = std::function<void(const QString &typed)>;

    LineButtonDelegate(Picker picker, QObject *parent = nullptr);

    // Puts a delegate on the grid's column of the field; false when the grid shows no such column.
    static bool install(DatasetGrid &grid, const QString &field, Picker picker);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Picker m_picker;
};
