#pragma once

#include "DvDeck.h"

#include <QtGlobal>

#include <functional>
#include <mutex>
#include <vector>

// The tape of the simulated camcorder: about an hour of tape whose position
// moves with the transport (play speed, winding at kWindSpeed times that,
// frame steps) and whose time code is the position at 25 frames per second,
// except after one break: a few seconds of blank tape after which the code
// starts again from 00:00:00 00, as on a tape recorded in two sessions.
// Thread-safe: the transport runs on the Qt thread, the picture reads the
// position on a streaming thread.
class DvTape {
public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static constexpr int kFps = 25;
    static constexpr qint64 kLengthFrames = qint64(62) * 60 * kFps;
    static constexpr qint64 kBreakAt = qint64(45) * 60 * kFps;
    static constexpr qint64 kBreakFrames = 5 * kFps;
    static constexpr int kWindSpeed = 40;

    explicit DvTape(Clock clock = {});

    // Puts a tape in, wound to the frame given (a tape is rarely at its start),
    // stopped; or takes it out.
    void insert(qint64 frame = 0);
    void eject();
    bool hasTape() const;

    // DvDeck::mode without the device check.
    int command(int mode);
    int state() const;

    qint64 position() const; // frames from the tape's start
    // BCD time code at the current position.
    quint32 timecode() const;
    static quint32 timecodeAt(qint64 frame);
    // Whether the frame lies in the blank stretch of the break.
    static bool isBlank(qint64 frame);
    // Whether the frame was recorded over by a record command.
    bool isWritten(qint64 frame) const;

private:
    qint64 nowMs() const;
    // Brings the position up to now; stops at either end of the tape.
    void settle() const;
    void setMotion(int state, int speed);
    void markWritten(qint64 from, qint64 to) const;

    Clock m_clock;
    mutable std::mutex m_mutex;
    mutable int m_state = DvDeck::NoTape;
    mutable int m_speed = 0; // frames of tape per frame of time
    mutable qint64 m_baseMs = 0; // tape position in milliseconds at m_sinceMs
    mutable qint64 m_sinceMs = 0;
    mutable qint64 m_writeFrom = -1; // recording since this frame
    mutable std::vector<std::pair<qint64, qint64>> m_written; // [from, to)
};
