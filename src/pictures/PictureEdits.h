#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>

// The basic picture commands: crop, mirror, rotate.
class PictureEdits {
public:
    // The part of the picture under the selection's bounding box, cut at
    // the picture's borders. A null picture when nothing is selected.
    static QImage cropped(const QImage &image, const QPainterPath &selection);
    static QImage mirrored(const QImage &image, bool horizontal);
    // Degrees, positive = counter-clockwise. Multiples of 90 turn the
    // pixels exactly; other angles are drawn anti-aliased onto a canvas
    // that holds the whole turned picture, the corners in background
    // (transparent when the picture has an alpha channel).
    static QImage rotated(
        const QImage &image, double degrees, const QColor &background = Qt::black);
};
