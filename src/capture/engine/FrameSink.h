#pragma once

#include "GstRef.h"

#include <QImage>
#include <QObject>

#include <functional>
#include <memory>

// An appsink that turns video buffers into QImages (RGB32, stride kept) and
// hands the newest one to the Qt thread. When the Qt thread has not yet taken
// the previous frame, the newer frame replaces it: at most one delivery is
// queued at any time, so a slow UI drops preview frames instead of piling
// them up. onFrame runs on receiver's thread.
class FrameSink {
public:
    struct Shared;

    FrameSink(QObject *receiver, std::function<void()> onFrame);
    ~FrameSink();
    FrameSink(const FrameSink &) = delete;
    FrameSink &operator=(const FrameSink &) = delete;

    // The appsink element (floating reference until added to a bin); nullptr
    // when appsink is missing.
    GstElement *createSink(bool sync, QString *error);

    QImage latest() const;
    // Presentation time of latest() in its stream (GST_CLOCK_TIME_NONE when none).
    GstClockTime latestPts() const;
    void clear();

    // Stops deliveries (before the pipeline is torn down).
    void disconnect();

private:
    std::shared_ptr<Shared> m_shared;
};
