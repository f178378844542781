#pragma once

#include <gst/gst.h>

#include <memory>

// Gives a file's decoded streams, after a flushing seek, running times that
// go on from a chosen point instead of starting again from 0. Watched pads
// see the seek's flush and then a new segment, whose base is set to the
// chosen running time: what follows the seek plays at its own speed from
// that moment on, after everything sent before it.
class SeekRetimer {
public:
    SeekRetimer();
    // Watches a pad that carries a decoded stream downstream.
    void watch(GstPad *pad);
    // The next segment after a flush on each watched pad starts at runningTime.
    void arm(GstClockTime runningTime);

private:
    struct State;
    struct PadWatch;
    std::shared_ptr<State> m_state;
};
