#pragma once

#include <QColor>
#include <QImage>

// Whether a picture shows a station of the simulated TV card: its colour in
// at least three of the four corners (the moving ball may cover one).
inline bool showsColour(const QImage &picture, QRgb colour, int tolerance = 40)
{
    if (picture.isNull())
        return false;
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const int w = p.width(), h = p.height();
    const QPoint corners[] = { { 3, 3 }, { w - 4, 3 }, { 3, h - 4 }, { w - 4, h - 4 } };
    int matching = 0;
    for (const QPoint &at : corners) {
        const QRgb c = p.pixel(at);
        if (qAbs(qRed(c) - qRed(colour)) <= tolerance
            && qAbs(qGreen(c) - qGreen(colour)) <= tolerance
            && qAbs(qBlue(c) - qBlue(colour)) <= tolerance)
            ++matching;
    }
    return matching >= 3;
}
