#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPoint>

// The magic-wand selection: the area of connected pixels around a seed
// whose colour differs from the seed's by at most a tolerance per channel.
class MagicWand {
public:
    static QPainterPath select(const QImage &image, const QPoint &seed, int tolerance);
};
