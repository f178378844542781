/*
 * Draws the category trees' icons in code, each a 16 x 16 pixmap on a transparent background, and
 * returns them as one list whose positions are the image indexes the trees use.
 */
#include "LibraryIcons.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A folder is a small tab rectangle above the body, outlined in a darker shade of the fill; an
// open folder adds a lighter slanted front over the body.
QIcon folder(const QColor &colour, bool open)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawRect(1, 3, 6, 3);
    p.drawRect(1, 5, 13, 9);
    if (open) {
        p.setBrush(colour.lighter(130));
        p.drawPolygon(QPolygon({ QPoint(3, 8), QPoint(15, 8), QPoint(13, 14), QPoint(1, 14) }));
    }
    return QIcon(pm);
}

QIcon tray(const QColor &colour)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawRect(1, 7, 13, 7);
    p.drawLine(4, 2, 4, 6);
    p.drawLine(11, 2, 11, 6);
    return QIcon(pm);
}

QIcon bin()
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QColor(60, 60, 60));
    p.setBrush(QColor(170, 170, 170));
    p.drawRect(3, 4, 9, 11);
    p.drawLine(1, 3, 14, 3);
    p.drawLine(6, 1, 9, 1);
    return QIcon(pm);
}

} // namespace

QList<QIcon> LibraryIcons::iconList()
{
    const QColor gold(230, 180, 60), green(90, 170, 90), blue(80, 130, 210), pink(210, 110, 160);
    // The order is the contract: each entry's position is its image index, so inserting or
    // removing one shifts every index after it.
    return { folder(gold, false), folder(gold, true), folder(blue, false), folder(blue, true),
        folder(green, false), folder(green, true), folder(gold, false), folder(gold, true),
        folder(gold, false), tray(QColor(120, 170, 230)), bin(), folder(pink, false),
        folder(pink, true) };
}
