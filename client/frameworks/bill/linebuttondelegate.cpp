/*
 * Gives a grid column an editor with a button; the button passes the typed text to the picker
 * after closing the editor without writing it.
 */
#include "linebuttondelegate.h"

#include "buttonedit.h"
#include "datasetgrid.h"

#include <QPointer>

LineButtonDelegate::LineButtonDelegate(Picker picker, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_picker(std::move(picker))
{
}

bool LineButtonDelegate::install(DatasetGrid &grid, const QString &field, Picker picker)
{
    DatasetTableModel *model = grid.datasetModel();
    const int column = model ? model->columnOf(field) : -1;
    if (column < 0)
        return false;
    // The delegate is parented to the grid, so it is deleted with it.
    grid.setItemDelegateForColumn(column, new LineButtonDelegate(std::move(picker), &grid));
    return true;
}

QWidget *LineButtonDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new ButtonEdit(parent);
    edit->setObjectName(QStringLiteral("LineButtonEdit"));
    auto *self = const_cast<LineButtonDelegate *>(this);
    // The pointer covers a click that arrives after the editor is gone. The text is read before
    // closeEditor because the view may then destroy the editor.
    connect(edit, &ButtonEdit::buttonClicked, self, [self, editor = QPointer<ButtonEdit>(edit)] {
        if (!editor)
            return;
        const QString typed = editor->text();
        Q_EMIT self->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        if (self->m_picker)
            self->m_picker(typed);
    });
    return edit;
}
