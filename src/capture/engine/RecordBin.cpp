/*
 * Assembles the GStreamer bin that writes one recording file: a muxer (asfmux for WMV, avimux
 * otherwise) feeding a filesink. A video branch and optionally an audio branch feed the muxer;
 * each branch starts with a deep queue whose sink pad is ghosted onto the bin. build() links the
 * muxer and sink first, then adds each branch and links its last element to a muxer request pad.
 * Last, it puts an EOS probe on the filesink's sink pad. That probe sets the shared Finish state,
 * wakes waitFinished() and runs the callback from setFinishedCallback(). Bins are named
 * "record-N", which isRecordBin() depends on.
 */
#include "RecordBin.h"

#include "CodecCatalog.h"
#include "GstUtil.h"

#include <QFile>

#include <atomic>
#include <chrono>

using gstutil::make;

bool RecordSpec::isWmvName(const QString &fileName)
{
    // Compared without case, so "Clip.WMV" and "a.Asf" both count.
    return fileName.endsWith(QLatin1String(".wmv"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".asf"), Qt::CaseInsensitive);
}

std::unique_ptr<RecordBin> RecordBin::create(const RecordSpec &spec, QString *error)
{
    std::unique_ptr<RecordBin> rb(new RecordBin);
    // On failure the unique_ptr destroys the partly built object together with its reference to
    // the bin.
    if (!rb->build(spec, error))
        return nullptr;
    return rb;
}

RecordBin::~RecordBin() = default;

namespace {

GstElement *capsFilter(const char *caps, QString *error)
{
    GstElement *f = make("capsfilter", error);
    if (f) {
        CapsRef c(gst_caps_from_string(caps));
        g_object_set(f, "caps", c.get(), nullptr);
    }
    return f;
}

// A queue deep enough to ride out a slow disk or encoder for a few seconds.
GstElement *recordQueue(QString *error)
{
    // The buffer and byte limits are off, so only the four seconds of stream time bound the queue.
    GstElement *q = make("queue", error);
    if (q)
        g_object_set(q, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
            static_cast<guint64>(4 * GST_SECOND), nullptr);
    return q;
}

bool acceptsI420(const QString &factory)
{
    // Checks the factory's pad templates, so no element has to be created to answer.
    GstRef<GstElementFactory> f(gst_element_factory_find(factory.toUtf8().constData()));
    if (!f)
        return false;
    CapsRef i420(gst_caps_from_string("video/x-raw,format=I420"));
    return gst_element_factory_can_sink_any_caps(f.get(), i420.get());
}

// Exposes the first element's sink pad on the bin (after it is in the bin).
GstRef<GstPad> ghost(GstElement *bin, GstElement *inner, const char *name)
{
    // The inner element must already be in the bin, because the ghost pad is added to the bin and
    // targets a pad inside it.
    GstRef<GstPad> target(gst_element_get_static_pad(inner, "sink"));
    GstPad *pad = gst_ghost_pad_new(name, target.get());
    gst_element_add_pad(bin, pad);
    return gstShare(pad);
}

} // namespace

// Every path ghosts its queue as "video" and returns the branch's last element, which build()
// links to the muxer. It returns nullptr when an element is missing or a link fails.
GstElement *RecordBin::videoBranch(const RecordSpec &spec, QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    GstElement *queue = recordQueue(error);
    GstElement *convert = make("videoconvert", error);
    if (!queue || !convert)
        return nullptr;
    if (spec.dvPassthrough) {
        // The DV path writes frames as they come, so the converter made above is not used and is
        // destroyed while it is still floating.
        gst_object_unref(gst_object_ref_sink(convert));
        GstElement *filter = capsFilter("video/x-dv,systemstream=(boolean)false", error);
        if (!filter || !gstutil::addAndLink(bin, { queue, filter }, error))
            return nullptr;
        m_videoPad = ghost(m_bin.get(), queue, "video");
        return filter;
    }
    if (spec.wmv) {
        const WmProfile &p = spec.profile;
        // Profile sizes of zero or less fall back to the spec's size.
        const int w = p.width > 0 ? p.width : spec.width;
        const int h = p.height > 0 ? p.height : spec.height;
        GstElement *scale = make("videoscale", error);
        GstElement *filter = capsFilter(
            QStringLiteral("video/x-raw,format=I420,width=%1,height=%2").arg(w).arg(h).toUtf8(),
            error);
        GstElement *encoder = make("avenc_wmv2", error);
        // The muxer needs stream times that start from the recording's own start.
        GstElement *single = make("identity", error);
        if (!scale || !filter || !encoder || !single)
            return nullptr;
        const int bitrate
            = p.videoBitrate > 0 ? p.videoBitrate : std::max(300000, w * h * spec.fps / 10);
        g_object_set(encoder, "bitrate", bitrate, "gop-size", spec.fps * 2, nullptr);
        g_object_set(single, "single-segment", TRUE, nullptr);
        if (!gstutil::addAndLink(bin, { queue, convert, scale, filter, encoder, single }, error))
            return nullptr;
        m_videoPad = ghost(m_bin.get(), queue, "video");
        return single;
    }
    if (spec.videoEncoder.isEmpty()) {
        // Uncompressed output: the raw I420 frames go straight to the muxer.
        GstElement *filter = capsFilter("video/x-raw,format=I420", error);
        if (!filter)
            return nullptr;
        if (!gstutil::addAndLink(bin, { queue, convert, filter }, error))
            return nullptr;
        m_videoPad = ghost(m_bin.get(), queue, "video");
        return filter;
    }
    GstElement *encoder = make(spec.videoEncoder.toUtf8().constData(), error);
    GstElement *filter = capsFilter(
        acceptsI420(spec.videoEncoder) ? "video/x-raw,format=I420" : "video/x-raw", error);
    if (!encoder || !filter)
        return nullptr;
    CodecCatalog::configureVideoEncoder(encoder, spec.quality, spec.width, spec.height, spec.fps);
    if (!gstutil::addAndLink(bin, { queue, convert, filter, encoder }, error))
        return nullptr;
    m_videoPad = ghost(m_bin.get(), queue, "video");
    return encoder;
}

// Mirrors videoBranch: a queue ghosted as "audio", then a path chosen by WMV, PCM or a named
// encoder, returning the element to link to the muxer.
GstElement *RecordBin::audioBranch(const RecordSpec &spec, QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    GstElement *queue = recordQueue(error);
    GstElement *convert = make("audioconvert", error);
    GstElement *resample = make("audioresample", error);
    if (!queue || !convert || !resample)
        return nullptr;
    if (spec.wmv) {
        const WmProfile &p = spec.profile;
        // The profile's rate and channel count are imposed; audioconvert and audioresample adapt
        // the source to them.
        GstElement *filter = capsFilter(QStringLiteral("audio/x-raw,rate=%1,channels=%2")
                                            .arg(p.audioRate)
                                            .arg(p.audioChannels)
                                            .toUtf8(),
            error);
        GstElement *encoder = make("avenc_wmav2", error);
        GstElement *single = make("identity", error);
        if (!filter || !encoder || !single)
            return nullptr;
        // The WMA encoder refuses rates below about 32 kbit/s.
        g_object_set(encoder, "bitrate", std::max(p.audioBitrate, 32000), nullptr);
        g_object_set(single, "single-segment", TRUE, nullptr);
        if (!gstutil::addAndLink(bin, { queue, convert, resample, filter, encoder, single }, error))
            return nullptr;
        m_audioPad = ghost(m_bin.get(), queue, "audio");
        return single;
    }
    // DV passthrough always records PCM, even when an audio encoder is named.
    if (spec.audioEncoder.isEmpty() || spec.dvPassthrough) {
        GstElement *filter = capsFilter("audio/x-raw,format=S16LE", error);
        if (!filter || !gstutil::addAndLink(bin, { queue, convert, resample, filter }, error))
            return nullptr;
        m_audioPad = ghost(m_bin.get(), queue, "audio");
        return filter;
    }
    GstElement *encoder = make(spec.audioEncoder.toUtf8().constData(), error);
    if (!encoder)
        return nullptr;
    CodecCatalog::configureAudioEncoder(encoder, spec.quality);
    // No caps filter is used here, so the encoder negotiates its own raw format through the
    // converter and resampler.
    if (!gstutil::addAndLink(bin, { queue, convert, resample, encoder }, error))
        return nullptr;
    m_audioPad = ghost(m_bin.get(), queue, "audio");
    return encoder;
}

bool RecordBin::build(const RecordSpec &spec, QString *error)
{
    m_fileName = spec.fileName;
    // A process-wide atomic counter gives unique names such as record-1 and record-2, even when
    // bins are built on different threads.
    static std::atomic<unsigned> counter { 0 };
    const QByteArray name = "record-" + QByteArray::number(++counter);
    m_bin = gstAdopt(gst_bin_new(name.constData()));
    GstElement *mux = make(spec.wmv ? "asfmux" : "avimux", error);
    GstElement *sink = make("filesink", error);
    if (!mux || !sink)
        return false;
    // Unbuffered: what the muxer has produced is in the file at once, so a
    // killed process loses as little as possible.
    g_object_set(sink, "location", QFile::encodeName(spec.fileName).constData(), "async", FALSE,
        "sync", FALSE, nullptr);
    gst_util_set_object_arg(G_OBJECT(sink), "buffer-mode", "unbuffered");
    if (spec.wmv)
        g_object_set(mux, "streamable", FALSE, nullptr);
    if (!gstutil::addAndLink(GST_BIN(m_bin.get()), { mux, sink }, error))
        return false;

    if (spec.withVideo) {
        GstElement *videoEnd = videoBranch(spec, error);
        if (!videoEnd)
            return false;
        // Requests a new muxer pad from the template; a failure here means the branch's output
        // caps do not fit the container.
        if (!gst_element_link_pads(videoEnd, "src", mux, "video_%u")) {
            if (error)
                *error
                    = QStringLiteral("The chosen video codec cannot be written to this file type.");
            return false;
        }
    }
    // A WMV profile without audio drops the sound even when the source has some.
    const bool audio = spec.withAudio && (!spec.wmv || spec.profile.hasAudio);
    if (audio) {
        GstElement *audioEnd = audioBranch(spec, error);
        if (!audioEnd)
            return false;
        if (!gst_element_link_pads(audioEnd, "src", mux, "audio_%u")) {
            if (error)
                *error
                    = QStringLiteral("The chosen audio codec cannot be written to this file type.");
            return false;
        }
    }

    GstRef<GstPad> sinkPad(gst_element_get_static_pad(sink, "sink"));
    // The probe gets its own heap copy of the shared pointer, freed by the destroy callback.
    // Finish therefore stays valid even after the RecordBin is gone.
    auto finish = m_finish;
    gst_pad_add_probe(
        sinkPad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
        [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            GstEvent *event = GST_PAD_PROBE_INFO_EVENT(info);
            if (GST_EVENT_TYPE(event) != GST_EVENT_EOS)
                return GST_PAD_PROBE_OK;
            auto *f = static_cast<std::shared_ptr<Finish> *>(data);
            std::function<void()> callback;
            {
                std::lock_guard lock((*f)->mutex);
                (*f)->done = true;
                // The callback is copied under the lock and called after it is released, so the
                // callback can call isFinished() or setFinishedCallback() without deadlocking.
                callback = (*f)->callback;
            }
            (*f)->cv.notify_all();
            if (callback)
                callback();
            return GST_PAD_PROBE_OK;
        },
        new std::shared_ptr<Finish>(finish),
        [](gpointer data) { delete static_cast<std::shared_ptr<Finish> *>(data); });
    if (spec.syncIntervalMs > 0)
        m_syncer = std::make_unique<FileSyncer>(spec.fileName, spec.syncIntervalMs);
    return true;
}

// The callback is invoked only from the EOS probe; one set after the end has passed never runs, so
// check isFinished() afterwards.
void RecordBin::setFinishedCallback(std::function<void()> callback)
{
    std::lock_guard lock(m_finish->mutex);
    m_finish->callback = std::move(callback);
}

bool RecordBin::isFinished() const
{
    std::lock_guard lock(m_finish->mutex);
    return m_finish->done;
}

bool RecordBin::waitFinished(int timeoutMs) const
{
    std::unique_lock lock(m_finish->mutex);
    // The predicate covers an EOS that came before the wait as well as spurious wake-ups. The
    // result is false only when the timeout expires first.
    return m_finish->cv.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return m_finish->done; });
}

bool RecordBin::isRecordBin(GstObject *object)
{
    // Relies on the "record-" naming in build(); any other bin with that prefix also matches.
    return GST_IS_BIN(object) && g_str_has_prefix(GST_OBJECT_NAME(object), "record-");
}

bool RecordBin::contains(GstObject *object) const
{
    // Walks up the parent chain, so the bin itself and any element nested anywhere inside it both
    // count.
    for (GstObject *o = object; o; o = GST_OBJECT_PARENT(o)) {
        if (o == GST_OBJECT(m_bin.get()))
            return true;
    }
    return false;
}
