/*
 * Turns one motion reading into flags for the timer's tick, and changes the interval only when a
 * recording starts or stops.
 */
#include "capture/MotionCycle.h"

MotionCycle::Step MotionCycle::check(int amount, int threshold, Action action, bool capturing)
{
    Step s;
    s.motion = amount >= threshold;
    if (s.motion) {
        s.captureFrame = action == Action::CaptureFrame;
        // Motion during a running recording starts nothing and keeps the interval.
        if (action == Action::RecordVideo && !capturing) {
            s.startRecording = true;
            s.intervalMs = kRecordingIntervalMs;
        }
        return s;
    }
    if (capturing) {
        s.stopRecording = true;
        s.intervalMs = kWatchIntervalMs;
    }
    return s;
}
