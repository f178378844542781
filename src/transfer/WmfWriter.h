#pragma once

#include <QByteArray>
#include <QImage>

// Windows metafiles holding one picture: the placeable header (bounds at
// 96 units per inch), the metafile header, one META_STRETCHDIB record with
// the picture as a 24-bit DIB, and the end record. Metafile coordinates are
// 16-bit: a picture wider or taller than 32767 pixels is refused.
class WmfWriter {
public:
    static constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
    static constexpr quint16 kStretchDib = 0x0F43;
    static constexpr int kPlaceableSize = 22;
    static constexpr int kHeaderSize = 18;
    static constexpr int kMaxSide = 32767;
    static QByteArray encode(const QImage &picture);
};
