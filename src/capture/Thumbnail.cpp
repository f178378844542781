/*
 * Makes library thumbnails by stretching a picture to a fixed size, ignoring its aspect ratio, and
 * storing it as PNG bytes. A null picture or an empty size gives a null image, which encodes to
 * empty bytes.
 */
#include "capture/Thumbnail.h"

#include <QBuffer>

namespace Thumbnail {

QImage scaled(const QImage &picture, QSize size)
{
    if (picture.isNull() || size.isEmpty())
        return {};
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QByteArray encoded(const QImage &thumbnail)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (thumbnail.isNull() || !thumbnail.save(&buffer, "PNG"))
        return {};
    return bytes;
}

} // namespace Thumbnail
