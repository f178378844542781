/*
 * Turns video buffers arriving in an appsink into QImages for the Qt thread. Streaming-thread
 * callbacks map each sample without copying and store it, with its stream time, in a Shared block
 * under a mutex. They then post at most one queued call to the receiver, and the Qt side reads
 * latest and latestPts. The FrameSink, the sink's callbacks and each queued call all hold Shared,
 * so it outlives whichever goes first. The alive flag stops work after disconnect.
 */
#include "FrameSink.h"

#include <QMetaObject>
#include <QPointer>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <atomic>
#include <mutex>

struct FrameSink::Shared {
    QPointer<QObject> receiver;
    std::function<void()> onFrame;
    // alive turns false once, on disconnect; deliveryQueued is true from the moment a delivery is
    // posted until the Qt thread runs it.
    std::atomic<bool> alive { true };
    std::atomic<bool> deliveryQueued { false };
    mutable std::mutex mutex;
    QImage latest;
    GstClockTime pts = GST_CLOCK_TIME_NONE;
    // The layout of the last caps seen, read again only when the caps change
    // (streaming thread only).
    CapsRef caps;
    GstVideoInfo info {};
};

namespace {

// Allocated on the heap so the QImage cleanup callback can unmap the frame once the last copy of
// the image is gone.
struct MappedFrame {
    GstVideoFrame frame;
};

void releaseFrame(void *info)
{
    auto *mapped = static_cast<MappedFrame *>(info);
    gst_video_frame_unmap(&mapped->frame);
    delete mapped;
}

// The frame layout of the sample's caps.
const GstVideoInfo *infoOf(GstSample *sample, FrameSink::Shared &shared)
{
    GstCaps *caps = gst_sample_get_caps(sample);
    if (!caps)
        return nullptr;
    // Caps are compared by pointer. The cache is cleared before parsing so a failure leaves no
    // stale layout, and the new caps are kept only when parsing succeeds.
    if (caps != shared.caps.get()) {
        shared.caps.reset();
        if (!gst_video_info_from_caps(&shared.info, caps))
            return nullptr;
        shared.caps.reset(gst_caps_ref(caps));
    }
    return &shared.info;
}

// Wraps the sample's buffer without copying; the buffer stays mapped as long
// as any copy of the image lives.
QImage imageFromSample(GstSample *sample, FrameSink::Shared &shared)
{
    const GstVideoInfo *info = infoOf(sample, shared);
    if (!info)
        return {};
    GstBuffer *buffer = gst_sample_get_buffer(sample);
    auto *mapped = new MappedFrame;
    if (!gst_video_frame_map(&mapped->frame, info, buffer, GST_MAP_READ)) {
        delete mapped;
        return {};
    }
    // Only plane 0 is used: the sink's caps ask for BGRx, which is one packed plane, read here as
    // Format_RGB32 with the buffer's own stride.
    return QImage(static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
        GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
        GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32, releaseFrame,
        mapped);
}

GstFlowReturn takeSample(
    GstAppSink *sink, bool preroll, const std::shared_ptr<FrameSink::Shared> &shared)
{
    SampleRef sample(preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink));
    // After disconnect the sample is still pulled, but nothing is stored or delivered.
    if (!sample || !shared->alive)
        return GST_FLOW_OK;
    QImage image = imageFromSample(sample.get(), *shared);
    if (image.isNull())
        return GST_FLOW_OK;
    {
        std::lock_guard lock(shared->mutex);
        shared->latest = std::move(image);
        // The file's own time of the frame: streams whose time stamps do not
        // start at zero (B-frame delays, MPEG-TS) carry it in their segment.
        GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample.get()));
        const GstSegment *segment = gst_sample_get_segment(sample.get());
        if (segment && segment->format == GST_FORMAT_TIME && GST_CLOCK_TIME_IS_VALID(pts)) {
            const GstClockTime streamTime
                = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
            if (GST_CLOCK_TIME_IS_VALID(streamTime))
                pts = streamTime;
        }
        shared->pts = pts;
    }
    // exchange sets the flag and returns its old value. When a delivery is already queued, it will
    // show the image just stored.
    if (shared->deliveryQueued.exchange(true))
        return GST_FLOW_OK; // the Qt thread has not taken the previous one yet
    QObject *receiver = shared->receiver.data();
    if (!receiver)
        return GST_FLOW_OK;
    QMetaObject::invokeMethod(
        receiver,
        [shared]() {
            // The flag is cleared before onFrame runs, so a frame arriving meanwhile queues one
            // more delivery instead of being missed.
            shared->deliveryQueued = false;
            if (shared->alive && shared->onFrame)
                shared->onFrame();
        },
        Qt::QueuedConnection);
    return GST_FLOW_OK;
}

} // namespace

FrameSink::FrameSink(QObject *receiver, std::function<void()> onFrame)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->receiver = receiver;
    m_shared->onFrame = std::move(onFrame);
}

FrameSink::~FrameSink()
{
    // Only stops deliveries; queued calls and the sink's callbacks keep Shared alive.
    disconnect();
}

void FrameSink::disconnect()
{
    m_shared->alive = false;
}

GstElement *FrameSink::createSink(bool sync, QString *error)
{
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    if (!sink) {
        if (error)
            *error = QStringLiteral("The GStreamer element \"appsink\" is not installed.");
        return nullptr;
    }
    CapsRef caps(gst_caps_from_string("video/x-raw,format=BGRx"));
    // max-buffers 1 with drop keeps only the newest buffer, and with enable-last-sample off the
    // sink holds no extra sample of its own.
    g_object_set(sink, "caps", caps.get(), "sync", sync ? TRUE : FALSE, "max-buffers", 1u, "drop",
        TRUE, "enable-last-sample", FALSE, "qos", FALSE, nullptr);
    // The callbacks keep the shared state alive until the sink goes away.
    auto *holder = new std::shared_ptr<Shared>(m_shared);
    GstAppSinkCallbacks callbacks {};
    callbacks.new_sample = [](GstAppSink *s, gpointer data) {
        return takeSample(s, false, *static_cast<std::shared_ptr<Shared> *>(data));
    };
    callbacks.new_preroll = [](GstAppSink *s, gpointer data) {
        return takeSample(s, true, *static_cast<std::shared_ptr<Shared> *>(data));
    };
    // The destroy notify deletes the holder when the callbacks are replaced or the sink is
    // finalised.
    gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, holder,
        [](gpointer data) { delete static_cast<std::shared_ptr<Shared> *>(data); });
    return sink;
}

QImage FrameSink::latest() const
{
    std::lock_guard lock(m_shared->mutex);
    // The copy shares the mapped buffer, which stays mapped until every copy is gone.
    return m_shared->latest;
}

GstClockTime FrameSink::latestPts() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->pts;
}

void FrameSink::clear()
{
    std::lock_guard lock(m_shared->mutex);
    m_shared->latest = QImage();
    m_shared->pts = GST_CLOCK_TIME_NONE;
}
