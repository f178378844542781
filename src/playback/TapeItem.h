#pragma once

#include <QString>

#include <optional>

// A library item that stands for a stretch of camcorder tape. Its file text
// is "VCR: Mark in [HH:MM:SS:FF] Mark out [HH:MM:SS:FF]".
struct TapeItem {
    static QString itemId() { return QStringLiteral("VCR"); }

    struct Timecode {
        QString text; // "HH:MM:SS:FF"
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
        int frames = 0;
        // The eight digits read as one number, hours first: 01:02:03:04 -> 1020304.
        int tag() const { return ((hours * 100 + minutes) * 100 + seconds) * 100 + frames; }
    };

    Timecode in;
    Timecode out;

    // nullopt when the text does not hold two timecodes where they belong.
    static std::optional<TapeItem> parse(const QString &fileText);
};
