/*
 * Decodes a file completely with a decodebin pipeline and fills a MediaProbe with the frame count,
 * frame size, first and last video time stamps, kept pictures, and the audio length and loudness.
 * The pad-added callback gives each decoded stream its own converter and appsink, and records the
 * sinks in a Context that decode shares with it. decode prerolls the pipeline so that those sinks
 * exist, then pulls from both sinks in turn until each reaches end-of-stream or the bus reports an
 * error.
 */
#include "MediaProbe.h"

#include <QFile>

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <cmath>

namespace {

// Shared between decode and padAdded: the pipeline that branches are added to, and the appsinks
// padAdded creates. A sink stays null when the file lacks that kind of stream.
struct Context {
    GstElement *pipeline = nullptr;
    GstElement *videoSink = nullptr;
    GstElement *audioSink = nullptr;
};

void padAdded(GstElement *, GstPad *pad, gpointer data)
{
    auto *c = static_cast<Context *>(data);
    GstCaps *caps = gst_pad_query_caps(pad, nullptr);
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    // Only the name of the first caps structure is checked, and anything that is not video is
    // treated as audio.
    const bool video = g_str_has_prefix(name, "video/");
    gst_caps_unref(caps);
    GstElement *convert
        = gst_element_factory_make(video ? "videoconvert" : "audioconvert", nullptr);
    GstElement *sink = gst_element_factory_make("appsink", nullptr);
    GstCaps *want = gst_caps_from_string(
        video ? "video/x-raw,format=BGRx" : "audio/x-raw,format=S16LE,layout=interleaved");
    // sync=false lets a sink hand out buffers as fast as they decode. max-buffers caps each sink's
    // queue at 8, so a sink that is not pulled holds back its stream.
    g_object_set(sink, "caps", want, "sync", FALSE, "max-buffers", 8u, nullptr);
    gst_caps_unref(want);
    gst_bin_add_many(GST_BIN(c->pipeline), convert, sink, nullptr);
    gst_element_link(convert, sink);
    // The new elements join a pipeline that is already changing state, so they are brought to the
    // parent's state before data reaches them.
    gst_element_sync_state_with_parent(convert);
    gst_element_sync_state_with_parent(sink);
    GstPad *target = gst_element_get_static_pad(convert, "sink");
    gst_pad_link(pad, target);
    gst_object_unref(target);
    (video ? c->videoSink : c->audioSink) = sink;
}

} // namespace

MediaProbe MediaProbe::decode(const QString &fileName, const QList<int> &keepFrames)
{
    MediaProbe result;
    gst_init(nullptr, nullptr);
    Context c;
    c.pipeline = gst_pipeline_new(nullptr);
    GstElement *src = gst_element_factory_make("filesrc", nullptr);
    GstElement *decode = gst_element_factory_make("decodebin", nullptr);
    g_object_set(src, "location", QFile::encodeName(fileName).constData(), nullptr);
    gst_bin_add_many(GST_BIN(c.pipeline), src, decode, nullptr);
    gst_element_link(src, decode);
    g_signal_connect(decode, "pad-added", G_CALLBACK(padAdded), &c);
    gst_element_set_state(c.pipeline, GST_STATE_PAUSED);
    // Preroll waits up to 15 s. ASYNC after that timeout means preroll did not finish, and it is
    // handled like a failure: nothing is read.
    GstStateChangeReturn ret = gst_element_get_state(c.pipeline, nullptr, nullptr, 15 * GST_SECOND);
    if (ret == GST_STATE_CHANGE_FAILURE || ret == GST_STATE_CHANGE_ASYNC) {
        result.error = QStringLiteral("cannot preroll");
        gst_element_set_state(c.pipeline, GST_STATE_NULL);
        gst_object_unref(c.pipeline);
        return result;
    }
    gst_element_set_state(c.pipeline, GST_STATE_PLAYING);
    double sumSquares = 0;
    qint64 samples = 0;
    int rate = 0;
    int channels = 1;
    // A missing sink counts as already done, so a file with only one kind of stream still leaves
    // the loop.
    bool videoDone = c.videoSink == nullptr;
    bool audioDone = c.audioSink == nullptr;
    while (!videoDone || !audioDone) {
        if (!videoDone) {
            // Each sink is polled for at most 20 ms before the loop turns to the other, so a full
            // queue on one stream is not left waiting while the other is drained.
            GstSample *s
                = gst_app_sink_try_pull_sample(GST_APP_SINK(c.videoSink), 20 * GST_MSECOND);
            if (s) {
                GstBuffer *b = gst_sample_get_buffer(s);
                // Time stamps become whole milliseconds, and a buffer without one gives -1.
                const qint64 pts = GST_BUFFER_PTS_IS_VALID(b)
                    ? static_cast<qint64>(GST_BUFFER_PTS(b) / GST_MSECOND)
                    : -1;
                if (result.firstVideoPtsMs < 0)
                    result.firstVideoPtsMs = pts;
                result.lastVideoPtsMs = pts;
                GstVideoInfo info;
                gst_video_info_from_caps(&info, gst_sample_get_caps(s));
                result.width = info.width;
                result.height = info.height;
                // videoFrames is this frame's index before it is counted, so keepFrames {0, 5}
                // keeps the first and sixth frames, in decode order.
                if (keepFrames.contains(result.videoFrames)) {
                    GstVideoFrame frame;
                    if (gst_video_frame_map(&frame, &info, b, GST_MAP_READ)) {
                        QImage img(
                            static_cast<const uchar *>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                            info.width, info.height, GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0),
                            QImage::Format_RGB32);
                        // The QImage only wraps the mapped plane and its stride, so it is copied
                        // before the frame is unmapped.
                        result.keptFrames << img.copy();
                        gst_video_frame_unmap(&frame);
                    }
                }
                ++result.videoFrames;
                gst_sample_unref(s);
            } else if (gst_app_sink_is_eos(GST_APP_SINK(c.videoSink))) {
                videoDone = true;
            }
        }
        if (!audioDone) {
            GstSample *s
                = gst_app_sink_try_pull_sample(GST_APP_SINK(c.audioSink), 20 * GST_MSECOND);
            if (s) {
                GstStructure *st = gst_caps_get_structure(gst_sample_get_caps(s), 0);
                gst_structure_get_int(st, "rate", &rate);
                gst_structure_get_int(st, "channels", &channels);
                GstMapInfo map;
                GstBuffer *b = gst_sample_get_buffer(s);
                if (gst_buffer_map(b, &map, GST_MAP_READ)) {
                    const auto *data = reinterpret_cast<const qint16 *>(map.data);
                    // The count covers the samples of all channels together, two bytes each.
                    const size_t n = map.size / 2;
                    for (size_t i = 0; i < n; ++i)
                        sumSquares += double(data[i]) * data[i];
                    samples += static_cast<qint64>(n);
                    gst_buffer_unmap(b, &map);
                }
                gst_sample_unref(s);
            } else if (gst_app_sink_is_eos(GST_APP_SINK(c.audioSink))) {
                audioDone = true;
            }
        }
        // Errors are taken off the bus without waiting. The first one ends the loop and leaves the
        // counts as far as they got.
        GstBus *bus = gst_element_get_bus(c.pipeline);
        GstMessage *err = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
        if (err) {
            result.error = QStringLiteral("decode error");
            gst_message_unref(err);
            break;
        }
    }
    if (rate > 0 && channels > 0) {
        // samples spans all channels, so 88200 samples on 2 channels at 44100 Hz give 1000 ms. RMS
        // is divided by full scale, so full-scale sound comes out near 1.
        result.audioMs = samples / channels * 1000 / rate;
        result.audioRms = samples ? std::sqrt(sumSquares / samples) / 32768.0 : 0;
    }
    gst_element_set_state(c.pipeline, GST_STATE_NULL);
    gst_object_unref(c.pipeline);
    // ok needs no error and some decoded video or audio. A file that failed preroll or yielded
    // nothing is not ok.
    result.ok = result.error.isEmpty() && (result.videoFrames > 0 || result.audioMs > 0);
    return result;
}
