/*
 * Fills an 83 by 62 RGB image with one colour and encodes it as PNG into a byte array through an
 * in-memory buffer.
 */
#include "TestPictures.h"

#include <QBuffer>
#include <QImage>

namespace testpictures {

QByteArray thumbnailPng(const QColor &colour)
{
    QImage image(83, 62, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace testpictures
