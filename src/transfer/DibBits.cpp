/*
 * Writes the Windows bitmap layouts from little-endian byte appends and a 40-byte info header.
 * rows24 gives 24-bit BGR rows, each padded to four bytes, for metafiles. iconImage gives 32-bit
 * BGRA rows followed by a 1-bit AND mask, for icons and cursors. Both encoders emit the rows
 * bottom-up, the order a positive height field implies.
 */
#include "transfer/DibBits.h"

namespace DibBits {

void put16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void put32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// Overwrites four bytes in place instead of appending, so out must already hold at least at + 4
// bytes, as when a size field is patched after the rest is written.
void set32(QByteArray &out, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((value >> (8 * i)) & 0xff);
}

namespace {

QByteArray infoHeader(int width, int heightField, int bits, quint32 imageBytes)
{
    QByteArray h;
    put32(h, 40);
    put32(h, quint32(width));
    put32(h, quint32(heightField));
    put16(h, 1); // planes
    put16(h, quint16(bits));
    put32(h, 0); // BI_RGB
    put32(h, imageBytes);
    put32(h, 3780); // 96 dpi in pixels per metre
    put32(h, 3780);
    put32(h, 0);
    put32(h, 0);
    return h;
}

int stride24(int width)
{
    // Three bytes per pixel, rounded up to a multiple of four: a width of 5 gives 15 bytes, padded
    // to 16.
    return (width * 3 + 3) & ~3;
}

} // namespace

QByteArray header24(const QImage &picture, int heightField)
{
    return infoHeader(
        picture.width(), heightField, 24, quint32(stride24(picture.width()) * picture.height()));
}

QByteArray rows24(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int stride = stride24(rgb.width());
    // The buffer is zero-filled, so the padding at the end of each row stays zero without being
    // written.
    QByteArray out(qsizetype(stride) * rgb.height(), '\0');
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar *src = rgb.constScanLine(rgb.height() - 1 - y);
        char *dst = out.data() + qsizetype(stride) * y;
        for (int x = 0; x < rgb.width(); ++x) {
            // RGB888 stores red first and the DIB wants blue first, so the first and third bytes
            // are swapped.
            dst[3 * x] = char(src[3 * x + 2]);
            dst[3 * x + 1] = char(src[3 * x + 1]);
            dst[3 * x + 2] = char(src[3 * x]);
        }
    }
    return out;
}

QByteArray iconImage(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = argb.width();
    const int h = argb.height();
    // Each mask row holds one bit per pixel, rounded up to whole 32-bit words: a width of 40 needs
    // two words, or 8 bytes.
    const int maskStride = ((w + 31) / 32) * 4;
    QByteArray out = infoHeader(w, 2 * h, 32, quint32(w * 4 * h + maskStride * h));
    for (int y = h - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            out.append(char(qBlue(line[x])));
            out.append(char(qGreen(line[x])));
            out.append(char(qRed(line[x])));
            out.append(char(qAlpha(line[x])));
        }
    }
    // The AND mask: a set bit is transparent where alpha is nil.
    for (int y = h - 1; y >= 0; --y) {
        QByteArray row(maskStride, '\0');
        const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        // The most significant bit is the leftmost pixel, so x = 10 sets 0x20 in byte 1; pixels
        // with any alpha above zero leave their bit clear.
        for (int x = 0; x < w; ++x)
            if (qAlpha(line[x]) == 0)
                row[x / 8] = char(uchar(row[x / 8]) | (0x80 >> (x % 8)));
        out.append(row);
    }
    return out;
}

} // namespace DibBits
