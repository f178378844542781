/*
 * Pure functions that each return a new QImage: a crop to a selection's bounding box, a mirror
 * along one axis, and a rotation that keeps pixels exact for right angles and paints an
 * anti-aliased canvas for any other angle.
 */
#include "pictures/PictureEdits.h"

#include <QPainter>
#include <QTransform>

#include <cmath>

QImage PictureEdits::cropped(const QImage &image, const QPainterPath &selection)
{
    // The box is rounded outward to whole pixels and clipped to the picture, so a selection partly
    // outside keeps only the overlap.
    const QRect area = selection.boundingRect().toAlignedRect() & image.rect();
    if (selection.isEmpty() || area.isEmpty())
        return QImage();
    return image.copy(area);
}

QImage PictureEdits::mirrored(const QImage &image, bool horizontal)
{
    return image.mirrored(horizontal, !horizontal);
}

QImage PictureEdits::rotated(const QImage &image, double degrees, const QColor &background)
{
    const double turn = std::fmod(degrees, 360.0);
    QTransform t;
    t.rotate(-turn);
    // fmod keeps the sign, so -450 becomes -90 and still takes this exact, unresampled path.
    if (std::fmod(std::abs(turn), 90.0) == 0.0)
        return image.transformed(t);
    // The canvas is the turned picture's bounding box: 100x50 at 45 degrees needs about 107x107.
    const QRect bounds = t.mapRect(QRectF(image.rect())).toAlignedRect();
    const bool alpha = image.hasAlphaChannel();
    QImage out(bounds.size(), alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    out.fill(alpha ? QColor(Qt::transparent) : background);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(out.width() / 2.0, out.height() / 2.0);
    p.rotate(-turn);
    p.drawImage(QPointF(-image.width() / 2.0, -image.height() / 2.0), image);
    p.end();
    return alpha ? out.convertToFormat(QImage::Format_ARGB32) : out;
}
