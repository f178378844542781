/*
 * Encodes a picture as a single-image cursor file. The file is a six-byte header, then one 16-byte
 * directory entry holding the size and hot spot, then the DIB from DibBits::iconImage, which
 * therefore starts at byte 22.
 */
#include "transfer/CurWriter.h"

#include "transfer/DibBits.h"

using namespace DibBits;

QByteArray CurWriter::encode(const QImage &picture, QPoint hotSpot)
{
    if (picture.isNull())
        return {};
    QImage image = picture;
    if (image.width() > kMaxSide || image.height() > kMaxSide)
        image = image.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QByteArray bitmap = iconImage(image);
    QByteArray out;
    put16(out, 0); // reserved
    put16(out, 2); // cursor
    put16(out, 1); // one image
    // The entry has one byte per side, so a side of 256 is written as 0; the scaling above keeps
    // both sides at most 256, so 512x128 becomes 256x64.
    out.append(char(image.width() == 256 ? 0 : image.width()));
    out.append(char(image.height() == 256 ? 0 : image.height()));
    out.append(char(0)); // no palette
    out.append(char(0));
    // The hot spot is clamped inside the picture, so (300, -5) on a 32x32 cursor becomes (31, 0).
    put16(out, quint16(qBound(0, hotSpot.x(), image.width() - 1)));
    put16(out, quint16(qBound(0, hotSpot.y(), image.height() - 1)));
    put32(out, quint32(bitmap.size()));
    put32(out, 22); // the image follows the directory
    out.append(bitmap);
    return out;
}
