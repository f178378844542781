/*
 * Converts between bytes and text in a single-byte set. decode maps each byte to exactly one
 * UTF-16 unit: bytes 0x80–0x9F go through kHigh, every other byte keeps its value. encode goes the
 * other way one unit at a time through byteOf, which checks the direct ranges and then searches
 * kHigh.
 */
#include "Windows1252.h"

namespace {

// 0x80..0x9F; the undefined bytes keep their own code point.
constexpr char16_t kHigh[32]
    = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
          0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
          0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };

// Returns the byte for a UTF-16 unit, or -1 when the set has none. Example: 0x00E9 maps straight
// to 0xE9, and a unit equal to kHigh[3] maps to 0x80 + 3.
int byteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == unit)
            return 0x80 + i;
    return -1;
}

} // namespace

namespace Windows1252 {

QString decode(const QByteArray &bytes)
{
    // The output has the same length as the input because each byte yields exactly one unit.
    QString out(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        out[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return out;
}

QByteArray encode(const QString &text, bool *lossless)
{
    QByteArray out;
    out.reserve(text.size());
    bool whole = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A character beyond 16 bits takes two units but is one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // For a surrogate pair the high unit is looked up; it is outside both ranges, so the pair
        // becomes a single '?'. A lone surrogate also gives '?'.
        const int b = byteOf(c.unicode());
        if (b < 0)
            whole = false;
        out.append(b < 0 ? '?' : char(b));
    }
    // lossless is written only when a pointer is given.
    if (lossless)
        *lossless = whole;
    return out;
}

} // namespace Windows1252
