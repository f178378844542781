#pragma once

#include <QByteArray>
#include <QImage>

// Enhanced metafiles holding one picture: the header record, one
// EMR_STRETCHDIBITS record with the picture as a 24-bit DIB, and EMR_EOF.
// The reference device is a 96 dpi screen.
class EmfWriter {
public:
    enum RecordType : quint32 { Header = 1, Eof = 14, StretchDiBits = 81 };
    static constexpr quint32 kSignature = 0x464D4520; // " EMF"
    static constexpr int kHeaderSize = 88;
    static constexpr int kStretchFixedSize = 80;
    static QByteArray encode(const QImage &picture);
};
