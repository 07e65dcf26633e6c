#pragma once
// Pictures the client draws itself, so that it ships no image files: the tab close glyph, the tiles of the
// navigation entries and the small report sign.
#include <QColor>
#include <QIcon>

class DrawnIcons {
public:
    static QIcon closeGlyph();
    // A rounded tile in the area's colour with one character on it.
    static QIcon tile(const QString &glyph, const QColor &colour, int size = 48);
    // A small bar-chart sign for report entries.
    static QIcon report(const QColor &colour, int size = 20);
};
