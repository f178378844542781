#include "transfer/WmfWriter.h"

#include "transfer/DibBits.h"

using namespace DibBits;

QByteArray WmfWriter::encode(const QImage &picture)
{
    if (picture.isNull() || picture.width() > kMaxSide || picture.height() > kMaxSide)
        return {};
    const auto w = quint16(picture.width());
    const auto h = quint16(picture.height());
    const QByteArray dib = header24(picture, h) + rows24(picture);

    QByteArray out;
    // Placeable header
    put32(out, kPlaceableKey);
    put16(out, 0); // handle
    put16(out, 0); // bounds: left, top, right, bottom
    put16(out, 0);
    put16(out, w);
    put16(out, h);
    put16(out, 96); // units per inch
    put32(out, 0); // reserved
    quint16 checksum = 0;
    for (int i = 0; i < 20; i += 2)
        checksum ^= quint16(uchar(out[i]) | (uchar(out[i + 1]) << 8));
    put16(out, checksum);

    // Metafile header (sizes in 16-bit words)
    const quint32 stretchWords = quint32(14 + dib.size() / 2);
    const quint32 totalWords = 9 + stretchWords + 3;
    put16(out, 1); // in memory
    put16(out, 9); // header words
    put16(out, 0x0300);
    put32(out, totalWords);
    put16(out, 0); // objects
    put32(out, stretchWords); // largest record
    put16(out, 0);

    // The picture
    put32(out, stretchWords);
    put16(out, kStretchDib);
    put32(out, 0x00CC0020); // SRCCOPY
    put16(out, 0); // DIB_RGB_COLORS
    put16(out, h); // source height, width, y, x
    put16(out, w);
    put16(out, 0);
    put16(out, 0);
    put16(out, h); // destination height, width, y, x
    put16(out, w);
    put16(out, 0);
    put16(out, 0);
    out.append(dib);

    // End
    put32(out, 3);
    put16(out, 0);
    return out;
}
