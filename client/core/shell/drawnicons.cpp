/*
 * Paints the client's icons at run time onto transparent square pixmaps: a close cross, a coloured
 * tile with a character and a bar-chart sign. Each routine draws with antialiasing and wraps the
 * pixmap in a QIcon, so no image file is read.
 */
#include "drawnicons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap canvas(int size)
{
    QPixmap pixmap(size, size);
    // The canvas starts transparent so that only the painted strokes show on any background.
    pixmap.fill(Qt::transparent);
    return pixmap;
}
}

QIcon DrawnIcons::closeGlyph()
{
    QPixmap pixmap = canvas(20);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2.4, Qt::SolidLine, Qt::RoundCap));
    // The two strokes run corner to corner inside a 5-pixel margin of the 20-pixel canvas.
    painter.drawLine(QPointF(5, 5), QPointF(15, 15));
    painter.drawLine(QPointF(15, 5), QPointF(5, 15));
    return QIcon(pixmap);
}

QIcon DrawnIcons::tile(const QString &glyph, const QColor &colour, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The body leaves room for the shadow below and to the right. At size 48 it is a 44×44 square
    // at 1.5 with a corner radius of 9.6.
    const QRectF body(1.5, 1.5, size - 4.0, size - 4.0);
    const qreal radius = size / 5.0;

    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 40));
    // The shadow is the same shape offset by 1.5 pixels in black at alpha 40, painted first so
    // that the body covers most of it.
    painter.drawRoundedRect(body.translated(1.5, 1.5), radius, radius);

    QLinearGradient fill(body.topLeft(), body.bottomLeft());
    fill.setColorAt(0, colour.lighter(135));
    fill.setColorAt(1, colour.darker(115));
    painter.setBrush(fill);
    painter.setPen(QPen(colour.darker(140), 1));
    painter.drawRoundedRect(body, radius, radius);

    // a soft shine on the upper half
    QPainterPath shine;
    // The shine covers the top half less a 2-pixel margin. At size 48 it is 40 wide and 20 high.
    shine.addRoundedRect(body.adjusted(2, 2, -2, -body.height() / 2), radius * 0.8, radius * 0.8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 55));
    painter.drawPath(shine);

    QFont font;
    // The character is half the tile's size, 24 pixels at size 48, and is centred in the body.
    font.setPixelSize(int(size * 0.5));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(body, Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

QIcon DrawnIcons::report(const QColor &colour, int size)
{
    QPixmap pixmap = canvas(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Every measure is in twentieths of the size, so the sign scales with it: at size 20 one unit
    // is one pixel.
    const qreal unit = size / 20.0;
    painter.setPen(QPen(colour.darker(150), unit));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(1.5 * unit, 1.5 * unit, 17 * unit, 17 * unit));
    painter.setPen(Qt::NoPen);
    const qreal heights[] = {6, 11, 8, 13};
    for (int i = 0; i < 4; ++i) {
        // Bars alternate between a lighter shade and the plain colour. Bars 0 and 2 are lighter.
        painter.setBrush(i % 2 ? colour : colour.lighter(130));
        const qreal h = heights[i] * unit;
        // The bars stand on a common baseline at 16.5 units and start at 4, 7.5, 11 and 14.5
        // units, each 2.5 units wide.
        painter.drawRect(QRectF((4 + i * 3.5) * unit, 16.5 * unit - h, 2.5 * unit, h));
    }
    return QIcon(pixmap);
}
