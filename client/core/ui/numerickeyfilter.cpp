/*
 * Implements the key filter: install() parents a filter to the editor and hooks it into the
 * editor's events, eventFilter() sends each key press through passes(), and a press that fails is
 * consumed with a beep before the editor sees it.
 */
#include "numerickeyfilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

NumericKeyFilter::NumericKeyFilter(QObject *parent)
    : QObject(parent)
{
}

NumericKeyFilter *NumericKeyFilter::install(QWidget *editor)
{
    auto *filter = new NumericKeyFilter(editor);
    editor->installEventFilter(filter);
    return filter;
}

bool NumericKeyFilter::passes(const QKeyEvent &event)
{
    // Shortcuts pass untouched, whatever character they carry.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    const QString text = event.text();
    if (text.isEmpty())
        return true;
    for (const QChar c : text) {
        // control characters include backspace, Enter and Escape
        const bool allowed = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c.category() == QChar::Other_Control;
        if (!allowed)
            return false;
    }
    return true;
}

bool NumericKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && !passes(*static_cast<QKeyEvent *>(event))) {
        QApplication::beep();
        return true;
    }
    return QObject::eventFilter(watched, event);
}
