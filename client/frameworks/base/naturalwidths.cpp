/*
 * Walks root and every widget beneath it and, for each one whose layout is a form layout, keeps
 * the fields at their size hints. Drop-down lists in field cells get a minimum width of twelve 'X'
 * widths.
 */
#include "naturalwidths.h"

#include <QComboBox>
#include <QFormLayout>
#include <QWidget>

#include <algorithm>

namespace {
// A code list fills its drop-down when it first opens: without items its natural width would be a button's.
constexpr int ComboCharacters = 12;
}

void NaturalWidths::keep(QWidget *root)
{
    if (!root)
        return;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren lists only descendants, so root is added to cover its own layout.
    widgets.prepend(root);
    for (QWidget *widget : std::as_const(widgets)) {
        auto *form = qobject_cast<QFormLayout *>(widget->layout());
        if (!form)
            continue;
        form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
        for (int row = 0; row < form->rowCount(); ++row) {
            const QLayoutItem *item = form->itemAt(row, QFormLayout::FieldRole);
            auto *combo = item ? qobject_cast<QComboBox *>(item->widget()) : nullptr;
            // A larger minimum already set is kept: with 7 px per 'X', only a minimum under 84 px
            // is raised.
            if (combo)
                combo->setMinimumWidth(
                    std::max(combo->minimumWidth(), ComboCharacters * combo->fontMetrics().horizontalAdvance(u'X')));
        }
    }
}
