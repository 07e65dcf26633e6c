/*
 * Derives the rectangles for module windows from the main window's size by shrinking it by fixed
 * fractions.
 */
#include "moduleplacement.h"

ModulePlacement ModulePlacement::compute(const QSize &window, const QSize &client)
{
    // For example, a 1024-high client gives 1024 - 146 = 878, and a 1280-wide one gives 1280 - 160
    // = 1120.
    const int height = client.height() - client.height() / 7;
    const int width = client.width() - client.width() / 8;
    const int left = window.width() / 2 - width / 2;
    ModulePlacement placement;
    placement.child = QRect(left, 0, width, height);
    placement.modal = QRect(left, window.height() - client.height(), width, height);
    placement.bill = QSize(client.width() - client.width() / 4, client.height() - client.height() / 5);
    return placement;
}
