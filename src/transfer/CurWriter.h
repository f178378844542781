#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>

// Windows cursor files: an icon directory of type 2 with one entry carrying
// the hot spot, and the picture as a 32-bit DIB with its AND mask. Cursors
// hold at most 256 x 256 pixels; a larger picture is scaled down to fit,
// keeping its proportions.
class CurWriter {
public:
    static constexpr int kMaxSide = 256;
    static QByteArray encode(const QImage &picture, QPoint hotSpot = {});
};
