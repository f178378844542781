/*
 * Reads a tape item's file text by fixed positions: two eleven-character timecodes at characters
 * 15 and 38, each split into four two-digit numbers.
 */
#include "TapeItem.h"

namespace {

// The eleven characters from position (counted from 1).
std::optional<TapeItem::Timecode> timecodeAt(const QString &text, int position)
{
    const QString code = text.mid(position - 1, 11);
    if (code.size() != 11)
        return std::nullopt;
    TapeItem::Timecode t;
    t.text = code;
    int *parts[] = { &t.hours, &t.minutes, &t.seconds, &t.frames };
    // The fields start at offsets 0, 3, 6 and 9, which skips the separators. Any field that is not
    // a number, or is negative, rejects the whole text.
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        *parts[i] = code.mid(i * 3, 2).toInt(&ok);
        if (!ok || *parts[i] < 0)
            return std::nullopt;
    }
    return t;
}

} // namespace

std::optional<TapeItem> TapeItem::parse(const QString &fileText)
{
    const auto in = timecodeAt(fileText, 15);
    const auto out = timecodeAt(fileText, 38);
    if (!in || !out)
        return std::nullopt;
    return TapeItem { *in, *out };
}
