#pragma once

#include <QString>
#include <QtGlobal>

// DV time code as camcorders report it: 32 bits of BCD, bytes hours,
// minutes, seconds and frames from high to low (0x00023416 is 0 h 2 min
// 34 s frame 16).
namespace dvtimecode {

constexpr int kFramesPerSecond = 25;

// "HH:MM:SS FF": the digit pairs of the eight hexadecimal digits.
QString text(quint32 bcd);
// The eight digits HHMMSSFF read as one decimal number (0x00023416 -> 23416);
// -1 when a digit is not a decimal digit.
int number(quint32 bcd);
// The BCD code of a frame count at 25 frames per second.
quint32 fromFrames(qint64 frames);
// The frame count of a BCD code (-1 when it is not a valid code).
qint64 toFrames(quint32 bcd);

} // namespace dvtimecode
