#pragma once

#include <QByteArray>
#include <QImage>

// Device-independent bitmaps as the Windows picture formats embed them: a
// BITMAPINFOHEADER (40 bytes) followed by the rows bottom-up, each padded to
// four bytes. Little-endian throughout.
namespace DibBits {

// 24 bits per pixel, no colour table (metafiles).
QByteArray header24(const QImage &picture, int heightField);
QByteArray rows24(const QImage &picture);
// 32 bits BGRA rows then the 1-bit AND mask (icons and cursors); the header's
// height is twice the picture's.
QByteArray iconImage(const QImage &picture);

void put16(QByteArray &out, quint16 value);
void put32(QByteArray &out, quint32 value);
void set32(QByteArray &out, int at, quint32 value);

} // namespace DibBits
