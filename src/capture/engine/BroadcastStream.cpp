/*
 * Builds the encoding side of a webcast as one GStreamer bin. build() makes the raw chains (queue,
 * convert, scale or resample, format caps, tee) behind the ghost pads "video" and "audio".
 * buildAsf() then hangs one encoder per kind off each raw tee and feeds the encoded tee into the
 * viewers' ASF muxer and, when a copy file is set, into a second muxer that writes that file.
 * webm() builds a VP8 and Vorbis branch from the same raw tees the first time it is asked, while
 * the bin runs, and startAt() shifts that late branch so its times begin at 0. Pad probes keep a
 * file's stream going across seeks, report the copy's end of stream to waitCopyFinished(), and
 * drop data from before a late branch's start.
 */
#include "BroadcastStream.h"

#include "AsfKeyFrames.h"
#include "GstUtil.h"

#include <QFile>

#include <gst/video/video.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

using gstutil::make;

// Shared by the copy file's end-of-stream probe, which runs on a streaming thread, and
// waitCopyFinished(). done only ever turns true, and it is read and written under mutex. The probe
// holds its own shared_ptr, so the object lives as long as either side needs it.
struct BroadcastStream::CopyDone {
    mutable std::mutex mutex;
    mutable std::condition_variable cv;
    bool done = false;
};

namespace {

// Returns nullptr when make fails, with error set by it; the caps are parsed from the string's
// UTF-8 form.
GstElement *capsFilter(const QString &caps, QString *error)
{
    GstElement *f = make("capsfilter", error);
    if (f) {
        CapsRef c(gst_caps_from_string(caps.toUtf8().constData()));
        g_object_set(f, "caps", c.get(), nullptr);
    }
    return f;
}

// leakyMs > 0: old data is dropped once that much is waiting.
GstElement *queue(QString *error, int leakyMs = 0)
{
    // Neither kind of queue limits buffers or bytes, only time. A leaky queue throws away its
    // oldest data past leakyMs (1000 keeps one second). The other kind blocks upstream once 3
    // seconds are waiting, so nothing is lost.
    GstElement *q = make("queue", error);
    if (!q)
        return nullptr;
    if (leakyMs > 0)
        g_object_set(q, "leaky", 2 /*downstream*/, "max-size-buffers", 0u, "max-size-bytes", 0u,
            "max-size-time", static_cast<guint64>(leakyMs) * GST_MSECOND, nullptr);
    else
        g_object_set(q, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
            static_cast<guint64>(3 * GST_SECOND), nullptr);
    return q;
}

GstElement *tee(QString *error)
{
    // allow-not-linked keeps the tee reporting success while none of its outputs is linked, as
    // during the build, before a branch is joined.
    GstElement *t = make("tee", error);
    if (t)
        g_object_set(t, "allow-not-linked", TRUE, nullptr);
    return t;
}

// Links a new output of tee to the sink pad of next. A stream that joins
// late (start > 0, a running time) starts at 0 from there.
bool linkTee(GstElement *tee, GstElement *next, GstClockTime start = 0)
{
    // The offset and the drop probe are set before the link, so the very first buffer that crosses
    // is already shifted and checked.
    GstRef<GstPad> src(gst_element_request_pad_simple(tee, "src_%u"));
    GstRef<GstPad> sink(gst_element_get_static_pad(next, "sink"));
    if (!src || !sink)
        return false;
    if (start > 0)
        BroadcastStream::startAt(src.get(), start);
    return gst_pad_link(src.get(), sink.get()) == GST_PAD_LINK_OK;
}

GstRef<GstPad> ghost(GstElement *bin, GstElement *inner, const char *name)
{
    // The bin owns the ghost pad; the returned reference is what the stream keeps in m_videoPad or
    // m_audioPad.
    GstRef<GstPad> target(gst_element_get_static_pad(inner, "sink"));
    GstPad *pad = gst_ghost_pad_new(name, target.get());
    gst_element_add_pad(bin, pad);
    return gstShare(pad);
}

// Stream times from 0 at the start of what the muxer sees.
GstElement *singleSegment(QString *error)
{
    // With single-segment, identity rewrites buffers into one segment of running time, so a flush
    // or a new segment upstream never reaches the muxer as a restart.
    GstElement *e = make("identity", error);
    if (e)
        g_object_set(e, "single-segment", TRUE, nullptr);
    return e;
}

// Asks the encoders behind a ghost pad for a key frame next.
void forceKeyFrame(GstPad *ghostPad)
{
    // The event is sent into the bin's first element, so it travels through the raw chain and the
    // tee to every encoder behind it.
    GstRef<GstPad> target(gst_ghost_pad_get_target(GST_GHOST_PAD(ghostPad)));
    if (target)
        gst_pad_send_event(target.get(),
            gst_video_event_new_downstream_force_key_unit(
                GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, GST_CLOCK_TIME_NONE, TRUE, 0));
}

// A file's stream is flushed when the player seeks. The encoders and the
// viewers' muxer must not start again (the viewers would get a second header
// and times from 0): the flush stops at the bin, and the first picture after
// it is made a key frame, so nothing refers to the pictures from before.
void keepAcrossSeeks(GstPad *pad, bool video)
{
    // Only video also watches buffers, because only pictures need a new key frame; sound just has
    // its flush events swallowed.
    gst_pad_add_probe(
        pad,
        GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_FLUSH | (video ? GST_PAD_PROBE_TYPE_BUFFER : 0)),
        [](GstPad *p, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            // The flag is owned by the probe and freed by the destroy callback when the probe
            // goes. It is atomic because flush events and buffers may arrive on different threads.
            auto *keyFrameDue = static_cast<std::atomic<bool> *>(data);
            if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
                // exchange clears the flag, so only the first buffer after a flush asks for a key
                // frame.
                if (keyFrameDue->exchange(false))
                    forceKeyFrame(p);
                return GST_PAD_PROBE_OK;
            }
            switch (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info))) {
            case GST_EVENT_FLUSH_STOP:
                // The flag is set on FLUSH_STOP because the data that follows comes from the new
                // position.
                keyFrameDue->store(true);
                // Dropping both flush events keeps the queues and encoders inside the bin from
                // being flushed.
                return GST_PAD_PROBE_DROP;
            case GST_EVENT_FLUSH_START:
                return GST_PAD_PROBE_DROP;
            default:
                return GST_PAD_PROBE_OK;
            }
        },
        new std::atomic<bool>(false),
        [](gpointer data) { delete static_cast<std::atomic<bool> *>(data); });
}

// Viewers of the muxer's stream join at a video key frame; queue feeds the
// muxer's video.
void alignKeyFrames(GstElement *queue, GstElement *mux)
{
    // q was linked to a request pad of the muxer; its peer is that pad, and the name of the peer
    // gives the stream number.
    GstRef<GstPad> out(gst_element_get_static_pad(queue, "src"));
    GstRef<GstPad> in(gst_pad_get_peer(out.get()));
    GstRef<GstPad> muxed(gst_element_get_static_pad(mux, "src"));
    // When the name does not match, nothing is attached to the muxer's output.
    int stream = 0;
    // The muxer names its pads after their stream numbers ("video_1").
    if (in && muxed && std::sscanf(GST_PAD_NAME(in.get()), "video_%d", &stream) == 1)
        AsfKeyFrames::attach(muxed.get(), stream);
}

// A profile size of 0 or less keeps the incoming size: a profile width of 0 with a spec width of
// 640 gives 640.
int profileWidth(const BroadcastSpec &s)
{
    return s.profile.width > 0 ? s.profile.width : s.width;
}

int profileHeight(const BroadcastSpec &s)
{
    return s.profile.height > 0 ? s.profile.height : s.height;
}

} // namespace

void BroadcastStream::startAt(GstPad *pad, GstClockTime start)
{
    // A negative offset takes start away from this pad's running times: with start at 10 s, a
    // buffer at running time 10.5 s leaves at 0.5 s.
    gst_pad_set_offset(pad, -static_cast<gint64>(start));
    // What was on its way before the start would get a time below 0, which
    // the muxers cannot take: it is dropped until the first buffer at or
    // after the start.
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *p, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
            // The probe owns its copy of start, and the destroy callback frees it when the probe
            // is removed.
            const GstClockTime from = *static_cast<GstClockTime *>(data);
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            EventRef event(gst_pad_get_sticky_event(p, GST_EVENT_SEGMENT, 0));
            // A buffer with no segment or no PTS cannot be placed in time, so it is dropped as
            // well.
            if (!event || !GST_BUFFER_PTS_IS_VALID(buffer))
                return GST_PAD_PROBE_DROP;
            const GstSegment *segment = nullptr;
            gst_event_parse_segment(event.get(), &segment);
            const guint64 time
                = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
            // With start at 10 s, a buffer at running time 9.96 s is dropped.
            if (time == GST_CLOCK_TIME_NONE || time < from)
                return GST_PAD_PROBE_DROP;
            // The first buffer at or after the start removes the probe, so later buffers are no
            // longer checked.
            return GST_PAD_PROBE_REMOVE;
        },
        new GstClockTime(start), [](gpointer data) { delete static_cast<GstClockTime *>(data); });
}

std::unique_ptr<BroadcastStream> BroadcastStream::create(const BroadcastSpec &spec, QString *error)
{
    // The constructor is private, so create() is the only way to get a stream. A failed build
    // destroys the object, and the partly built bin goes with it.
    std::unique_ptr<BroadcastStream> s(new BroadcastStream);
    if (!s->build(spec, error))
        return nullptr;
    return s;
}

BroadcastStream::~BroadcastStream()
{
    // A stream that is destroyed without an explicit closeViewers() still closes its viewers'
    // sockets here.
    closeViewers();
}

GstElement *BroadcastStream::rawVideo(QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    // Live input gets a one-second leaky queue, so a slow encoder drops old pictures instead of
    // holding back the capture. A file gets the blocking queue, so no picture is lost.
    GstElement *in = queue(error, m_spec.live ? 1000 : 0);
    GstElement *convert = make("videoconvert", error);
    GstElement *scale = make("videoscale", error);
    // Every encoder behind the tee gets I420 at the profile size with square pixels, so the scaler
    // fills exactly that width and height.
    GstElement *format = capsFilter(
        QStringLiteral("video/x-raw,format=I420,width=%1,height=%2,pixel-aspect-ratio=1/1")
            .arg(profileWidth(m_spec))
            .arg(profileHeight(m_spec)),
        error);
    GstElement *out = tee(error);
    if (!in || !convert || !scale || !format || !out
        || !gstutil::addAndLink(bin, { in, convert, scale, format, out }, error))
        return nullptr;
    m_videoPad = ghost(m_bin.get(), in, "video");
    return out;
}

GstElement *BroadcastStream::rawAudio(QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    const WmProfile &p = m_spec.profile;
    GstElement *in = queue(error, m_spec.live ? 1000 : 0);
    GstElement *convert = make("audioconvert", error);
    GstElement *resample = make("audioresample", error);
    // Sound is converted and resampled to the profile's rate and channel count once, before the
    // tee, for every encoder behind it.
    GstElement *format = capsFilter(
        QStringLiteral("audio/x-raw,rate=%1,channels=%2").arg(p.audioRate).arg(p.audioChannels),
        error);
    GstElement *out = tee(error);
    if (!in || !convert || !resample || !format || !out
        || !gstutil::addAndLink(bin, { in, convert, resample, format, out }, error))
        return nullptr;
    m_audioPad = ghost(m_bin.get(), in, "audio");
    return out;
}

// raw tee → encoder → tee of the encoded stream (for the viewers and the copy).
GstElement *BroadcastStream::encodedTee(GstElement *rawTee, bool video, QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    const WmProfile &p = m_spec.profile;
    GstElement *q = queue(error);
    GstElement *encoder = make(video ? "avenc_wmv2" : "avenc_wmav2", error);
    GstElement *single = singleSegment(error);
    GstElement *out = tee(error);
    if (!q || !encoder || !single || !out)
        return nullptr;
    if (video) {
        const int w = profileWidth(m_spec);
        const int h = profileHeight(m_spec);
        // With no profile bitrate, the rate is derived from the picture size. At 320×240 and 30
        // fps this gives 230400, which is raised to 300000; at 640×480 and 30 fps it gives 921600.
        // An fps of 0 still sets a gop-size of 1.
        const int bitrate
            = p.videoBitrate > 0 ? p.videoBitrate : std::max(300000, w * h * m_spec.fps / 10);
        // A key frame each second: a viewer who joins sees a picture soon.
        g_object_set(encoder, "bitrate", bitrate, "gop-size", std::max(m_spec.fps, 1), nullptr);
    } else {
        // The WMA encoder refuses rates below about 32 kbit/s.
        g_object_set(encoder, "bitrate", std::max(p.audioBitrate, 32000), nullptr);
    }
    // The raw tee is linked last, once the chain through to the encoded tee is whole.
    if (!gstutil::addAndLink(bin, { q, encoder, single, out }, error) || !linkTee(rawTee, q))
        return nullptr;
    return out;
}

bool BroadcastStream::buildAsf(GstElement *videoTee, GstElement *audioTee, QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    GstElement *mux = make("asfmux", error);
    GstElement *sink = ViewerSink::createSink(error);
    if (!mux || !sink)
        return false;
    // Streamable: the header goes out once (every viewer gets it first) and
    // no index is written.
    g_object_set(mux, "streamable", TRUE, nullptr);
    if (!gstutil::addAndLink(bin, { mux, sink }, error))
        return false;
    // Viewers are served from this sink with the ASF content type.
    m_asf = std::make_unique<ViewerSink>(sink, "video/x-ms-asf");

    GstElement *copyMux = nullptr;
    if (!m_spec.copyFile.isEmpty()) {
        copyMux = make("asfmux", error);
        GstElement *file = make("filesink", error);
        if (!copyMux || !file)
            return false;
        // async FALSE keeps the file writer from holding up the bin's state change while it waits
        // for data; sync FALSE makes it write data as soon as it arrives rather than waiting on
        // the clock.
        g_object_set(file, "location", QFile::encodeName(m_spec.copyFile).constData(), "async",
            FALSE, "sync", FALSE, nullptr);
        if (!gstutil::addAndLink(bin, { copyMux, file }, error))
            return false;
        GstRef<GstPad> pad(gst_element_get_static_pad(file, "sink"));
        m_copyDone = std::make_shared<CopyDone>();
        // The probe sits on the file writer's input, so done means the end of stream reached the
        // file and not merely the muxer.
        gst_pad_add_probe(
            pad.get(), GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
            [](GstPad *, GstPadProbeInfo *info, gpointer data) -> GstPadProbeReturn {
                if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_EOS) {
                    auto &done = *static_cast<std::shared_ptr<CopyDone> *>(data);
                    {
                        std::lock_guard lock(done->mutex);
                        done->done = true;
                    }
                    done->cv.notify_all();
                }
                return GST_PAD_PROBE_OK;
            },
            new std::shared_ptr<CopyDone>(m_copyDone),
            [](gpointer data) { delete static_cast<std::shared_ptr<CopyDone> *>(data); });
    }

    // A null audio tee means the stream has no sound, and its pass is skipped.
    for (auto [rawTee, video] : { std::pair { videoTee, true }, std::pair { audioTee, false } }) {
        if (!rawTee)
            continue;
        GstElement *encoded = encodedTee(rawTee, video, error);
        if (!encoded)
            return false;
        // Each encoded stream gets its own queue in front of each muxer (the viewers' and, if set,
        // the copy's), so each muxer is fed from its own thread.
        for (GstElement *m : { mux, copyMux }) {
            if (!m)
                continue;
            GstElement *q = queue(error);
            if (!q)
                return false;
            gst_bin_add(bin, q);
            if (!linkTee(encoded, q)
                || !gst_element_link_pads(q, "src", m, video ? "video_%u" : "audio_%u")) {
                if (error)
                    *error = QStringLiteral("The Windows Media stream cannot be put together.");
                return false;
            }
            // Only the viewers' video is aligned to key frames; the copy file is written from its
            // beginning.
            if (video && m == mux)
                alignKeyFrames(q, mux);
        }
    }
    return true;
}

bool BroadcastStream::build(const BroadcastSpec &spec, QString *error)
{
    m_spec = spec;
    m_bin = gstAdopt(gst_bin_new("broadcast"));
    m_rawVideoTee = rawVideo(error);
    if (!m_rawVideoTee)
        return false;
    // Sound is built only when both the spec and the profile want it. Otherwise m_rawAudioTee
    // stays nullptr, and buildAsf() and buildWebm() read that as "no sound".
    if (spec.withAudio && spec.profile.hasAudio) {
        m_rawAudioTee = rawAudio(error);
        if (!m_rawAudioTee)
            return false;
    }
    // Only a file is seeked, so only a stream that is not live needs the seek probes.
    if (!spec.live) {
        keepAcrossSeeks(m_videoPad.get(), true);
        if (m_audioPad)
            keepAcrossSeeks(m_audioPad.get(), false);
    }
    return buildAsf(m_rawVideoTee, m_rawAudioTee, error);
}

bool BroadcastStream::buildWebm(GstClockTime runningTime, QString *error)
{
    auto *bin = GST_BIN(m_bin.get());
    GstElement *mux = make("webmmux", error);
    GstElement *sink = ViewerSink::createSink(error);
    // The WebM branch always uses a leaky one-second queue, even for a file, because it is encoded
    // on top of the ASF stream in real time.
    GstElement *vq = queue(error, 1000);
    GstElement *vp8 = make("vp8enc", error);
    GstElement *vSingle = singleSegment(error);
    if (!mux || !sink || !vq || !vp8 || !vSingle)
        return false;
    g_object_set(mux, "streamable", TRUE, nullptr);
    const int w = profileWidth(m_spec);
    const int h = profileHeight(m_spec);
    const int bitrate = m_spec.profile.videoBitrate > 0 ? m_spec.profile.videoBitrate
                                                        : std::max(300000, w * h * m_spec.fps / 10);
    // Real-time encoding; a key frame each second.
    g_object_set(vp8, "deadline", static_cast<gint64>(1), "cpu-used", 8, "threads", 2,
        "target-bitrate", bitrate, "keyframe-max-dist", std::max(m_spec.fps, 1), nullptr);
    gst_util_set_object_arg(G_OBJECT(vp8), "end-usage", "cbr");
    // When this fails, the elements that were already added stay in the bin unlinked; webm() then
    // makes sure no further attempt is made.
    if (!gstutil::addAndLink(bin, { mux, sink }, error)
        || !gstutil::addAndLink(bin, { vq, vp8, vSingle }, error)
        || !gst_element_link_pads(vSingle, "src", mux, "video_%u"))
        return false;
    std::vector<GstElement *> added = { mux, sink, vq, vp8, vSingle };
    GstElement *aq = nullptr;
    if (m_rawAudioTee) {
        aq = queue(error, 1000);
        GstElement *convert = make("audioconvert", error);
        GstElement *vorbis = make("vorbisenc", error);
        GstElement *aSingle = singleSegment(error);
        if (!aq || !convert || !vorbis || !aSingle
            || !gstutil::addAndLink(bin, { aq, convert, vorbis, aSingle }, error)
            || !gst_element_link_pads(aSingle, "src", mux, "audio_%u"))
            return false;
        added.insert(added.end(), { aq, convert, vorbis, aSingle });
    }
    // m_webm is set before the final links, so a link failure still leaves it set; webm() resets
    // it in that case.
    m_webm = std::make_unique<ViewerSink>(sink, "video/webm");
    // The bin is already running, so the new elements are brought to its state before the tees are
    // linked, and the first data finds them ready.
    for (GstElement *e : added)
        gst_element_sync_state_with_parent(e);
    // This stream starts now: its times start from 0 too.
    return linkTee(m_rawVideoTee, vq, runningTime)
        && (!aq || linkTee(m_rawAudioTee, aq, runningTime));
}

ViewerSink *BroadcastStream::webm(GstClockTime runningTime, QString *error)
{
    // After a failure, later calls return nullptr without a reason and leave error as it was.
    if (m_webmFailed)
        return nullptr;
    if (!m_webm && !buildWebm(runningTime, error)) {
        // Half-built elements stay unlinked and idle; no second try.
        m_webmFailed = true;
        // buildWebm() may have set m_webm before a link failed; resetting it means a failed
        // browser stream is treated as absent.
        m_webm.reset();
        return nullptr;
    }
    return m_webm.get();
}

int BroadcastStream::viewerCount() const
{
    // Viewers of both streams are counted together; a browser stream that has not been built
    // counts as 0.
    return (m_asf ? m_asf->viewerCount() : 0) + (m_webm ? m_webm->viewerCount() : 0);
}

bool BroadcastStream::waitCopyFinished(int timeoutMs) const
{
    // Without a copy file there is nothing to wait for.
    if (!m_copyDone)
        return true;
    std::unique_lock lock(m_copyDone->mutex);
    // Blocks for at most timeoutMs and returns false if the file writer has not seen the end of
    // stream by then. The predicate also covers an end of stream that arrived before the wait
    // began.
    return m_copyDone->cv.wait_for(
        lock, std::chrono::milliseconds(timeoutMs), [this] { return m_copyDone->done; });
}

void BroadcastStream::closeViewers()
{
    // The browser stream's viewers are closed only if that stream was built.
    if (m_asf)
        m_asf->closeAll();
    if (m_webm)
        m_webm->closeAll();
}
