#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the player picture sits in its panel: centring, zooming around the
// mouse pointer, fitting the panel's width. All positions are panel
// coordinates; divisions truncate toward zero.
class PlayerGeometry {
public:
    static constexpr double kZoomFactor = 1.1;

    // The picture centred in the panel.
    static QRect centred(const QSize &panel, const QSize &picture);

    // One zoom step (in: size × f, out: size / f). With the pointer inside the
    // old picture (borders included) the picture moves so the spot under the
    // pointer comes towards the middle; otherwise it is centred.
    static QRect zoom(const QRect &picture, const QSize &panel, const QPoint &pointer, bool in,
        double factor = kZoomFactor);

    // The panel's width less a one-pixel border, the height following the old
    // aspect ratio, placed at (1, 1). A picture without size keeps its rect.
    static QRect fitToWidth(const QRect &picture, int panelWidth);
};
