#pragma once

#include "GstRef.h"

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

// One tee output that feeds the recording. Buffers are routed on the
// streaming thread: each goes to exactly one file, so switching files loses
// and repeats nothing. A scheduled change takes effect with the first buffer
// whose running time is at or after the given time; from then on the new
// file's times start at 0. While paused, buffers are dropped and the paused
// stretch is taken out of the file's times.
class RecordPort {
public:
    // extraOffset (ns) moves this stream later in the file (audio delay).
    RecordPort(GstElement *tee, gint64 extraOffset);
    ~RecordPort();
    RecordPort(const RecordPort &) = delete;
    RecordPort &operator=(const RecordPort &) = delete;

    // From running time `at`, send to `peer` (nullptr: nowhere). The previous
    // peer, if any, gets an end-of-stream.
    void schedule(GstClockTime at, GstPad *peer);
    // Waits until the scheduled change has happened.
    bool waitSwitched(int timeoutMs);
    // Carries out a scheduled change now (the stream has stalled). Without
    // endPrevious the previous peer gets no end-of-stream (its file is lost).
    void switchNow(bool endPrevious = true);

    void setPaused(bool paused);
    // Applies from the next scheduled change.
    void setExtraOffset(gint64 offset);
    // Stops feeding the recording after a write failure (set from any thread).
    void setBroken(bool broken);

    quint64 buffersRouted() const;

private:
    GstPadProbeReturn onData(GstPad *pad, GstClockTime runningTime);
    void performLocked(GstRef<GstPad> *endedPeer);

    GstRef<GstElement> m_tee;
    GstRef<GstPad> m_teePad;
    gulong m_probe = 0;
    gint64 m_extraOffset = 0;

    mutable std::mutex m_mutex;
    std::condition_variable m_switched;
    GstRef<GstPad> m_peer;
    bool m_pending = false;
    GstClockTime m_switchAt = 0;
    GstRef<GstPad> m_nextPeer;
    bool m_paused = false;
    bool m_inPause = false;
    GstClockTime m_pauseStart = 0;
    bool m_broken = false;
    quint64 m_routed = 0;
};
