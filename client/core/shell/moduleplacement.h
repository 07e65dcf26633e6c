#pragma once
// Where module windows go, worked out once from the main window's size when it is created. Child windows and
// dialogs share one size; dialogs sit below the main window's frame; bill windows take a smaller share.
#include <QRect>
#include <QSize>

struct ModulePlacement {
    QRect child;
    QRect modal;
    QSize bill;

    // window: the main window with its frame; client: the part below its menu bar.
    static ModulePlacement compute(const QSize &window, const QSize &client);
    bool isValid() const { return child.isValid(); }
};
