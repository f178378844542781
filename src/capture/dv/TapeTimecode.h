#pragma once

#include <QString>

// The camcorder's time-code edits and marks as the DVC control group keeps
// them.
namespace tapetimecode {

// Leaving the minute or second edit: a number of 60 or more becomes "59";
// then a text not exactly two characters long gets a leading "0".
QString leaveMinuteOrSecond(const QString &text);
// Leaving the frame edit: only the leading "0" rule.
QString leaveFrame(const QString &text);

// The four edits' texts joined and read as one decimal number (-1 when they
// do not make one).
int target(const QString &hh, const QString &mm, const QString &ss, const QString &ff);

// A time-code number (HHMMSSFF as a decimal number) as frames at 25 per
// second, so that distances along the tape can be measured (-1: none).
qint64 framesOfNumber(int number);

} // namespace tapetimecode
