#pragma once

#include <QRect>
#include <QString>

// What the player remembers between commands. Positions and lengths are in
// milliseconds.
struct PlaybackState {
    QString playedFile;
    QString playedId;
    QString playedDescription;
    // Row of the library item being played (-1: a favourite or nothing).
    qint64 playedLibraryKey = -1;
    int videoLength = 0;
    int segmentStart = 0;
    // 0: no end limit.
    int segmentEnd = 0;
    int markIn = 0;
    int markOut = 0;
    QRect markedView;
    int playerState = 0;

    enum class SegmentAction { None, SeekToStart, Stop };
    // What the position timer does at pos: at or past the segment's end it
    // loops (repeat) or stops.
    SegmentAction segmentAction(int position, bool repeat) const
    {
        if (segmentEnd == 0 || position < segmentEnd)
            return SegmentAction::None;
        return repeat ? SegmentAction::SeekToStart : SegmentAction::Stop;
    }
};
