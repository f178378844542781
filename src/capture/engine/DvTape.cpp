/*
 * Simulates a DV tape transport whose position is worked out from a clock. It keeps a state, a
 * speed and a base position in milliseconds anchored at a clock reading; settle, run under the
 * mutex by every reader and by command, moves the base by speed × elapsed time and stops the
 * transport at either end of the tape. Recording opens a span at m_writeFrom, which is closed into
 * m_written when recording ends. Timecodes count frames up to a blank stretch at kBreakAt and
 * restart from zero after it.
 */
#include "DvTape.h"

#include "DvTimecode.h"

#include <QElapsedTimer>

#include <memory>

namespace {

// The frame length is truncated to whole milliseconds, and the tape length is derived from that
// truncated value.
constexpr qint64 kFrameMs = 1000 / DvTape::kFps;
constexpr qint64 kLengthMs = DvTape::kLengthFrames * kFrameMs;

} // namespace

DvTape::DvTape(Clock clock)
    : m_clock(std::move(clock))
{
    // Without a supplied clock, a timer started here is used; the lambda holds it through a shared
    // pointer, so copies of the clock share one timer.
    if (!m_clock) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock = [timer] { return timer->elapsed(); };
    }
}

qint64 DvTape::nowMs() const
{
    return m_clock();
}

void DvTape::insert(qint64 frame)
{
    std::lock_guard lock(m_mutex);
    m_state = DvDeck::Stopped;
    m_speed = 0;
    // A newly inserted tape starts stopped at the clamped frame with no written spans.
    m_baseMs = qBound<qint64>(0, frame, kLengthFrames) * kFrameMs;
    m_sinceMs = nowMs();
    m_writeFrom = -1;
    m_written.clear();
}

void DvTape::eject()
{
    std::lock_guard lock(m_mutex);
    m_state = DvDeck::NoTape;
    m_speed = 0;
    m_writeFrom = -1;
}

bool DvTape::hasTape() const
{
    std::lock_guard lock(m_mutex);
    return m_state != DvDeck::NoTape;
}

// For example, at speed 1 with a base of 1000 ms and 400 ms elapsed, the base becomes 1400 ms. A
// rewind that would go below 0 is clamped to 0 and leaves the transport stopped, closing any open
// recording span. Callers must hold the mutex.
void DvTape::settle() const
{
    const qint64 now = nowMs();
    if (m_speed != 0) {
        const qint64 moved = m_baseMs + m_speed * (now - m_sinceMs);
        m_baseMs = qBound<qint64>(0, moved, kLengthMs);
        if (moved != m_baseMs) { // an end of the tape: the transport stops there
            if (m_writeFrom >= 0)
                markWritten(m_writeFrom, m_baseMs / kFrameMs);
            m_writeFrom = -1;
            m_state = DvDeck::Stopped;
            m_speed = 0;
        }
    }
    m_sinceMs = now;
}

void DvTape::markWritten(qint64 from, qint64 to) const
{
    if (to > from)
        m_written.emplace_back(from, to);
}

// The caller must have settled first so that here is the current frame. Entering Recording while
// already recording keeps the open span; any other state closes it.
void DvTape::setMotion(int state, int speed)
{
    const qint64 here = m_baseMs / kFrameMs;
    if (m_writeFrom >= 0 && state != DvDeck::Recording) {
        markWritten(m_writeFrom, here);
        m_writeFrom = -1;
    }
    if (state == DvDeck::Recording && m_writeFrom < 0)
        m_writeFrom = here;
    m_state = state;
    m_speed = speed;
}

int DvTape::command(int mode)
{
    std::lock_guard lock(m_mutex);
    settle();
    // Without a tape every command is ignored and NoTape is returned.
    if (m_state == DvDeck::NoTape)
        return m_state;
    const qint64 frame = m_baseMs / kFrameMs;
    switch (mode) {
    case DvDeck::Play:
        setMotion(DvDeck::Playing, 1);
        break;
    case DvDeck::Stop:
        setMotion(DvDeck::Stopped, 0);
        break;
    case DvDeck::Pause:
        setMotion(DvDeck::Paused, 0);
        break;
    case DvDeck::Wind:
        setMotion(DvDeck::Winding, kWindSpeed);
        break;
    case DvDeck::Rewind:
        setMotion(DvDeck::Rewinding, -kWindSpeed);
        break;
    case DvDeck::Record:
        setMotion(DvDeck::Recording, 1);
        break;
    case DvDeck::RecordPause:
        setMotion(DvDeck::RecordPaused, 0);
        break;
    case DvDeck::RecordFrame:
    case DvDeck::FrameForward:
    case DvDeck::FrameBack: {
        // A frame step leaves the tape paused on the next (previous) frame.
        const int paused = mode == DvDeck::RecordFrame ? DvDeck::RecordPaused : DvDeck::Paused;
        setMotion(paused, 0);
        // For example, RecordFrame at frame 100 marks 100..101 as written and leaves the tape
        // paused at 101. At the tape's end next equals frame, so nothing is marked.
        const qint64 next
            = qBound<qint64>(0, frame + (mode == DvDeck::FrameBack ? -1 : 1), kLengthFrames);
        if (mode == DvDeck::RecordFrame)
            markWritten(frame, next);
        m_baseMs = next * kFrameMs;
        break;
    }
    default:
        break;
    }
    return m_state;
}

int DvTape::state() const
{
    std::lock_guard lock(m_mutex);
    settle();
    return m_state;
}

qint64 DvTape::position() const
{
    std::lock_guard lock(m_mutex);
    settle();
    return m_baseMs / kFrameMs;
}

bool DvTape::isBlank(qint64 frame)
{
    return frame >= kBreakAt && frame < kBreakAt + kBreakFrames;
}

// Frames before the break count from 0; frames inside it repeat the code of frame kBreakAt − 1;
// frames after it count from 0 again at kBreakAt + kBreakFrames.
quint32 DvTape::timecodeAt(qint64 frame)
{
    if (frame < kBreakAt)
        return dvtimecode::fromFrames(frame);
    if (isBlank(frame)) // blank tape: the camcorder keeps the last code it read
        return dvtimecode::fromFrames(kBreakAt - 1);
    return dvtimecode::fromFrames(frame - kBreakAt - kBreakFrames);
}

quint32 DvTape::timecode() const
{
    std::lock_guard lock(m_mutex);
    settle();
    return m_state == DvDeck::NoTape ? 0 : timecodeAt(m_baseMs / kFrameMs);
}

bool DvTape::isWritten(qint64 frame) const
{
    std::lock_guard lock(m_mutex);
    settle();
    // An open recording span counts as written up to, but not including, the current frame.
    if (m_writeFrom >= 0 && frame >= m_writeFrom && frame < m_baseMs / kFrameMs)
        return true;
    for (const auto &[from, to] : m_written)
        if (frame >= from && frame < to)
            return true;
    return false;
}
