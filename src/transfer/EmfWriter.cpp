#include "transfer/EmfWriter.h"

#include "transfer/DibBits.h"

using namespace DibBits;

namespace {

// Hundredths of a millimetre for a pixel count at 96 dpi.
quint32 hundredthsMm(int pixels)
{
    return quint32(qint64(pixels) * 2540 / 96);
}

void putRect(QByteArray &out, int left, int top, int right, int bottom)
{
    put32(out, quint32(left));
    put32(out, quint32(top));
    put32(out, quint32(right));
    put32(out, quint32(bottom));
}

} // namespace

QByteArray EmfWriter::encode(const QImage &picture)
{
    if (picture.isNull())
        return {};
    const int w = picture.width();
    const int h = picture.height();
    const QByteArray info = header24(picture, h);
    const QByteArray bits = rows24(picture);

    QByteArray out;
    // Header
    put32(out, Header);
    put32(out, kHeaderSize);
    putRect(out, 0, 0, w - 1, h - 1); // bounds, pixels
    putRect(out, 0, 0, int(hundredthsMm(w)) - 1, int(hundredthsMm(h)) - 1); // frame
    put32(out, kSignature);
    put32(out, 0x10000); // version
    put32(out, 0); // file size, set below
    put32(out, 3); // records
    put16(out, 1); // handles (the reserved one)
    put16(out, 0);
    put32(out, 0); // no description
    put32(out, 0);
    put32(out, 0); // no palette
    put32(out, 1024); // reference device in pixels
    put32(out, 768);
    put32(out, 271); // and in millimetres (96 dpi)
    put32(out, 203);

    // The picture
    const quint32 stretchSize = quint32(kStretchFixedSize + info.size() + bits.size());
    put32(out, StretchDiBits);
    put32(out, stretchSize);
    putRect(out, 0, 0, w - 1, h - 1);
    put32(out, 0); // xDest
    put32(out, 0); // yDest
    put32(out, 0); // xSrc
    put32(out, 0); // ySrc
    put32(out, quint32(w)); // cxSrc
    put32(out, quint32(h)); // cySrc
    put32(out, kStretchFixedSize); // offBmiSrc
    put32(out, quint32(info.size()));
    put32(out, quint32(kStretchFixedSize + info.size())); // offBitsSrc
    put32(out, quint32(bits.size()));
    put32(out, 0); // DIB_RGB_COLORS
    put32(out, 0x00CC0020); // SRCCOPY
    put32(out, quint32(w)); // cxDest
    put32(out, quint32(h)); // cyDest
    out.append(info);
    out.append(bits);

    // End
    put32(out, Eof);
    put32(out, 20);
    put32(out, 0); // palette entries
    put32(out, 16); // offset of the (empty) palette
    put32(out, 20); // size of this record again

    set32(out, 48, quint32(out.size()));
    return out;
}
