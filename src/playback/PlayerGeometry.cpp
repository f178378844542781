/*
 * Computes picture rectangles in panel coordinates. zoom builds on centred and falls back to it
 * when the pointer lies outside the old picture.
 */
#include "PlayerGeometry.h"

QRect PlayerGeometry::centred(const QSize &panel, const QSize &picture)
{
    return QRect((panel.width() - picture.width()) / 2, (panel.height() - picture.height()) / 2,
        picture.width(), picture.height());
}

QRect PlayerGeometry::zoom(
    const QRect &picture, const QSize &panel, const QPoint &pointer, bool in, double factor)
{
    const int w = picture.width();
    const int h = picture.height();
    const int newWidth = static_cast<int>(in ? factor * w : w / factor);
    const int newHeight = static_cast<int>(in ? factor * h : h / factor);
    const QSize size(newWidth, newHeight);
    const bool inside = pointer.x() >= picture.left() && pointer.x() <= picture.left() + w
        && pointer.y() >= picture.top() && pointer.y() <= picture.top() + h;
    if (!inside)
        return centred(panel, size);
    // Example: picture at left 0, panel 800 wide, pointer at x 400, factor 1.1 gives left = 0 +
    // 400 − 440 = −40. The top follows the same rule with heights, and both steps multiply by the
    // factor.
    const int left = static_cast<int>(picture.left() + panel.width() / 2 - factor * pointer.x());
    const int top = static_cast<int>(picture.top() + panel.height() / 2 - factor * pointer.y());
    return QRect(QPoint(left, top), size);
}

QRect PlayerGeometry::fitToWidth(const QRect &picture, int panelWidth)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return picture;
    // Two pixels less than the panel leave a one-pixel border on each side. Example: a 640×480
    // picture in an 802-wide panel gives width 800, ratio 0.75 and height 600.
    const int width = panelWidth - 2;
    const float ratio = static_cast<float>(picture.height()) / static_cast<float>(picture.width());
    return QRect(1, 1, width, static_cast<int>(static_cast<float>(width) * ratio));
}
