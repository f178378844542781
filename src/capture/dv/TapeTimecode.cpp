/*
 * Turns the four time-code edit texts into tidy two-character text, into one HHMMSSFF number, and
 * into a frame count at 25 frames per second.
 */
#include "TapeTimecode.h"

namespace tapetimecode {

namespace {

QString padded(const QString &text)
{
    // Only the length is checked: "5" becomes "05" and an empty text becomes "0".
    return text.size() == 2 ? text : QStringLiteral("0") + text;
}

} // namespace

QString leaveMinuteOrSecond(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return padded(ok && value >= 60 ? QStringLiteral("59") : text);
}

QString leaveFrame(const QString &text)
{
    return padded(text);
}

int target(const QString &hh, const QString &mm, const QString &ss, const QString &ff)
{
    const QString joined = hh + mm + ss + ff;
    bool ok = false;
    // toInt fails on overflow, so a text too long for an int also gives -1.
    const int value = joined.toInt(&ok);
    // Only digits: a sign or blanks would make a number the edits do not show.
    for (const QChar c : joined)
        if (!c.isDigit())
            return -1;
    return ok && !joined.isEmpty() ? value : -1;
}

qint64 framesOfNumber(int number)
{
    if (number < 0)
        return -1;
    const qint64 ff = number % 100;
    const qint64 ss = (number / 100) % 100;
    const qint64 mm = (number / 10000) % 100;
    const qint64 hh = number / 1000000;
    // Example: 1020304 is 01:02:03 04, which gives ((1*60+2)*60+3)*25+4 = 93079 frames.
    return ((hh * 60 + mm) * 60 + ss) * 25 + ff;
}

} // namespace tapetimecode
