/*
 * Converts between frame counts at 25 frames per second, BCD time codes and their text and number
 * forms. Each reader splits the code into its four bytes with byteAt and checks each one with
 * decimalOf, so a byte with a nibble above 9 makes number and toFrames return -1.
 */
#include "DvTimecode.h"

namespace dvtimecode {

namespace {

int byteAt(quint32 bcd, int index) // 0 = hours .. 3 = frames
{
    return static_cast<int>((bcd >> (8 * (3 - index))) & 0xFF);
}

int decimalOf(int bcdByte)
{
    const int high = bcdByte >> 4;
    const int low = bcdByte & 0xF;
    return high > 9 || low > 9 ? -1 : high * 10 + low;
}

quint32 bcdOf(qint64 value)
{
    // The value must be below 100 to fit one byte: 34 gives 0x34. fromFrames caps the hours at 99
    // for this reason.
    return static_cast<quint32>(((value / 10) << 4) | (value % 10));
}

} // namespace

QString text(quint32 bcd)
{
    const QString digits = QStringLiteral("%1").arg(bcd, 8, 16, QLatin1Char('0')).toUpper();
    return digits.mid(0, 2) + QLatin1Char(':') + digits.mid(2, 2) + QLatin1Char(':')
        + digits.mid(4, 2) + QLatin1Char(' ') + digits.mid(6, 2);
}

int number(quint32 bcd)
{
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        const int part = decimalOf(byteAt(bcd, i));
        if (part < 0)
            return -1;
        value = value * 100 + part;
    }
    return value;
}

quint32 fromFrames(qint64 frames)
{
    frames = qMax<qint64>(frames, 0);
    const qint64 ff = frames % kFramesPerSecond;
    const qint64 seconds = frames / kFramesPerSecond;
    // For example, 3866 frames give frame 16 and 154 seconds, which is 0 h 2 min 34 s, or
    // 0x00023416. toFrames turns that code back into 3866.
    const qint64 hours = qMin<qint64>(seconds / 3600, 99);
    return (bcdOf(hours) << 24) | (bcdOf((seconds / 60) % 60) << 16) | (bcdOf(seconds % 60) << 8)
        | bcdOf(ff);
}

qint64 toFrames(quint32 bcd)
{
    const int h = decimalOf(byteAt(bcd, 0));
    const int m = decimalOf(byteAt(bcd, 1));
    const int s = decimalOf(byteAt(bcd, 2));
    const int f = decimalOf(byteAt(bcd, 3));
    if (h < 0 || m < 0 || s < 0 || f < 0 || m > 59 || s > 59 || f >= kFramesPerSecond)
        return -1;
    return ((qint64(h) * 60 + m) * 60 + s) * kFramesPerSecond + f;
}

} // namespace dvtimecode
