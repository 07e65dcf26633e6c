#include "styleicons.h"

#include <QHash>
#include <QPair>
#include <QString>
#include <QWidget>

QIcon StyleIcons::standard(const QWidget *widget, QStyle::StandardPixmap pixmap)
{
    // by the style's name, so that a style made later at the same address gets icons of its own
    static QHash<QPair<QString, int>, QIcon> made;
    QStyle *style = widget->style();
    const QPair<QString, int> key(style->name(), int(pixmap));
    auto found = made.constFind(key);
    if (found == made.constEnd())
        found = made.insert(key, style->standardIcon(pixmap));
    return *found;
}
