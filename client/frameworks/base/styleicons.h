#pragma once
// The style's standard icons, made once for each style and pixmap: the style makes them anew from their image
// files on every call, and a window that puts them on every button and tree node would decode the same files each
// time it opens. For the UI thread.
#include <QIcon>
#include <QStyle>

class QWidget;

namespace StyleIcons {
// As widget->style()->standardIcon(pixmap).
QIcon standard(const QWidget *widget, QStyle::StandardPixmap pixmap);
}
