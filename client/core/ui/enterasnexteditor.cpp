/*
 * An event filter that turns a plain Enter or Return on an input widget into a move to the next
 * widget in the Tab chain. install() creates one filter owned by the dialog and attaches it only
 * to the widgets that exist at that moment; widgets added later are not watched.
 */
#include "enterasnexteditor.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

EnterAsNextEditor::EnterAsNextEditor(QObject *parent)
    : QObject(parent)
{
}

void EnterAsNextEditor::install(QWidget *dialog)
{
    auto *filter = new EnterAsNextEditor(dialog);
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractItemView *>(w)
            || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
            w->installEventFilter(filter);
    }
}

bool EnterAsNextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter with any modifier, such as Ctrl, passes through unchanged.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            auto *widget = qobject_cast<QWidget *>(watched);
            // a line edit inside a combo or spin box hands the key to its box
            while (widget
                   && (qobject_cast<QComboBox *>(widget->parentWidget())
                       || qobject_cast<QAbstractSpinBox *>(widget->parentWidget())))
                widget = widget->parentWidget();
            if (widget) {
                // While a combo's popup is open, Enter picks the item instead of moving on.
                if (auto *combo = qobject_cast<QComboBox *>(widget); combo && combo->view()->isVisible())
                    return false;
                QWidget *next = widget->nextInFocusChain();
                // Skips widgets that take no Tab focus or are disabled or hidden, as well as the
                // current widget's own children, such as a combo's line edit. The loop ends at the
                // widget itself when nothing else qualifies.
                while (next != widget
                       && (!(next->focusPolicy() & Qt::TabFocus && next->isEnabled() && next->isVisible())
                           || widget->isAncestorOf(next)))
                    next = next->nextInFocusChain();
                next->setFocus(Qt::TabFocusReason);
                // The key is consumed, so the widget never sees the Enter.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
