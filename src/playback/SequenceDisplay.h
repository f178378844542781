#pragma once

#include <QRect>

// What a sequential run shows: the pictures of its two engines (0 and 1) and
// the length read-out. The player form provides it.
class SequenceDisplay {
public:
    virtual ~SequenceDisplay() = default;
    // Places and sizes an engine's picture in the player panel.
    virtual void placePicture(int engine, const QRect &rect) = 0;
    virtual void showInFront(int engine) = 0;
    virtual void hidePicture(int engine) = 0;
    // The length of the file last opened by the run.
    virtual void showLength(int milliseconds) = 0;
};
