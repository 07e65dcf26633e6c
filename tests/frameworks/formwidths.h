#pragma once
// What a form shows of its editors' widths: the editors that are wider than their natural width, as the clerk
// would see a box stretched across the window.
#include <QFormLayout>
#include <QString>
#include <QStringList>
#include <QWidget>

class FormWidths {
public:
    // "name: width against natural" for every stretched editor; empty when none is.
    static QString stretched(const QFormLayout &form)
    {
        QStringList found;
        for (int row = 0; row < form.rowCount(); ++row) {
            const QLayoutItem *item = form.itemAt(row, QFormLayout::FieldRole);
            const QWidget *editor = item ? item->widget() : nullptr;
            if (!editor)
                continue;
            const int natural =
                editor->sizeHint().expandedTo(editor->minimumSizeHint()).expandedTo(editor->minimumSize()).width();
            if (editor->width() > natural)
                found << QStringLiteral("%1: %2 against %3").arg(editor->objectName()).arg(editor->width()).arg(natural);
        }
        return found.join(QStringLiteral("; "));
    }

    static int editorCount(const QFormLayout &form)
    {
        int count = 0;
        for (int row = 0; row < form.rowCount(); ++row) {
            const QLayoutItem *item = form.itemAt(row, QFormLayout::FieldRole);
            count += item && item->widget() ? 1 : 0;
        }
        return count;
    }
};
