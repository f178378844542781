/*
 * Builds and runs one live GStreamer pipeline for an opened device. A video chain ends in a tee
 * that always feeds a leaky preview branch into the frame sink, an optional sound chain ends in
 * its own tee, and for a DV camcorder a demuxer's untouched frames and sound get tees of their
 * own. Each tee is wrapped in a RecordPort. Recording adds a RecordBin to the running pipeline and
 * schedules the suitable ports onto its pads at the pipeline's running time, so files start,
 * switch and stop without stopping the source. Replaced bins wait in m_finishing until they report
 * finished or a timer reaps them, and open must succeed before any recording call.
 */
#include "LiveSession.h"

#include "ColorFormats.h"
#include "GstUtil.h"
#include "RecordPort.h"

#include <QPointer>
#include <QTimer>

using gstutil::make;

namespace {

// Longest wait, in milliseconds, for the new pipeline to reach PLAYING in open.
constexpr int kStartTimeoutMs = 8000;
// Bound per port in settlePorts for a pending switch to take effect; past it the switch is forced.
constexpr int kSwitchTimeoutMs = 1500;
// Bound for a file to finish in stopRecording, and the delay after which retire reaps every
// finishing bin.
constexpr int kFinishTimeoutMs = 6000;

// Makes a capsfilter fixed to the given caps text; returns null when make fails.
GstElement *capsFilter(const QString &caps, QString *error)
{
    GstElement *f = make("capsfilter", error);
    if (f) {
        CapsRef c(gst_caps_from_string(caps.toUtf8().constData()));
        g_object_set(f, "caps", c.get(), nullptr);
    }
    return f;
}

// Whether the source can deliver the caps (asked in READY, where devices
// report what they really offer).
bool sourceOffers(GstElement *source, const QString &capsText)
{
    // Caps text that does not parse counts as not offered.
    CapsRef wanted(gst_caps_from_string(capsText.toUtf8().constData()));
    if (!wanted)
        return false;
    if (gst_element_set_state(source, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE)
        return false;
    GstRef<GstPad> pad(gst_element_get_static_pad(source, "src"));
    CapsRef offered(pad ? gst_pad_query_caps(pad.get(), nullptr) : nullptr);
    // The source goes back to NULL before the answer is given, so the probe leaves no state
    // behind; a failed READY returns earlier and skips this.
    gst_element_set_state(source, GST_STATE_NULL);
    // A source without a src pad, or whose pad reports no caps, answers false.
    return offered && gst_caps_can_intersect(offered.get(), wanted.get());
}

} // namespace

LiveSession::LiveSession(QObject *parent)
    : QObject(parent)
{
}

LiveSession::~LiveSession()
{
    // Tears the pipeline down, finishing any recording first.
    shutdown();
}

void LiveSession::shutdown()
{
    // Returns at once before open has succeeded or after a previous shutdown.
    if (!m_pipeline)
        return;
    // The recording is stopped while the pipeline still runs, so the file can receive its end;
    // stopRecording waits up to kFinishTimeoutMs.
    if (m_current)
        stopRecording();
    m_frames->disconnect();
    gstutil::detachBus(m_pipeline.get());
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    releasePorts();
    // Bins still finishing are dropped without reaping, since the whole pipeline, them included,
    // has already gone to NULL.
    m_finishing.clear();
    m_current.reset();
    m_pipeline.reset();
    // These elements are owned by the pipeline's bin, so they are only cleared, never unreffed.
    m_videoTee = m_audioTee = m_overlay = m_rate = m_dvTee = m_dvAudioIn = nullptr;
}

void LiveSession::releasePorts()
{
    // The routing pointers are cleared first because they point at the ports reset just below.
    m_recordVideo = m_recordAudio = nullptr;
    m_videoPort.reset();
    m_audioPort.reset();
    m_dvVideoPort.reset();
    m_dvAudioPort.reset();
    // A new device starts with no camcorder sound assumed until onDvPad links an audio pad.
    m_dvAudioSeen = false;
}

std::vector<RecordPort *> LiveSession::ports() const
{
    // Collects the existing ports in a fixed order (raw video, device sound, DV frames, DV sound)
    // and skips absent ones, so a session without sound or without a camcorder yields fewer.
    std::vector<RecordPort *> out;
    for (RecordPort *p :
        { m_videoPort.get(), m_audioPort.get(), m_dvVideoPort.get(), m_dvAudioPort.get() })
        if (p)
            out.push_back(p);
    return out;
}

GstElement *LiveSession::videoSource(const LiveConfig &config, QString *error)
{
    // Dereferences config.videoDevice; open checks that it is set before building.
    return DeviceCatalog::createVideoSource(*config.videoDevice, config.videoInput, error);
}

bool LiveSession::buildVideo(const LiveConfig &config, QString *error)
{
    GstElement *source = videoSource(config, error);
    if (!source)
        return false;
    // Added to the pipeline at once, so the bin owns it even if a later step fails.
    gst_bin_add(GST_BIN(m_pipeline.get()), source);

    // The chosen colour format when the device has it; otherwise the device's
    // own. A camcorder sends DV and nothing else.
    const bool camcorder = config.videoDevice->deck != nullptr;
    const QString formatCaps = camcorder ? QString() : colorformats::deviceCaps(config.colorFormat);
    QString deviceCaps = formatCaps;
    // Tried in order: format at the chosen size, then the format at any size, then no constraint.
    // For a format F at 640×480, the filter gets F,width=640,height=480 when the device has it,
    // otherwise F alone when the device has the format, otherwise no filter and the device
    // chooses.
    if (!deviceCaps.isEmpty()) {
        deviceCaps += QStringLiteral(",width=%1,height=%2").arg(config.width).arg(config.height);
        if (!sourceOffers(source, deviceCaps))
            deviceCaps = sourceOffers(source, formatCaps) ? formatCaps : QString();
    }
    // For a camcorder formatCaps is empty, so deviceCaps stays empty and no filter follows dvdec.
    GstElement *last = camcorder ? buildDvInput(source, error) : source;
    if (!last)
        return false;
    if (!deviceCaps.isEmpty()) {
        GstElement *filter = capsFilter(deviceCaps, error);
        // The filter is added on its own and then linked by hand, because `last` is already in the
        // bin.
        if (!filter || !gstutil::addAndLink(GST_BIN(m_pipeline.get()), { filter }, error)
            || !gst_element_link(last, filter))
            return false;
        last = filter;
    }
    // All elements are made even on the raw path; an unused decodebin is freed below.
    GstElement *decode = make("decodebin", error);
    GstElement *convert = make("videoconvert", error);
    GstElement *scale = make("videoscale", error);
    // Kept in a member so droppedFrames can read its drop counter.
    m_rate = make("videorate", error);
    // Fixes what the tee hands on: planar I420 at the configured size, a whole-number rate and
    // square pixels, for example 320×240 at 30/1. videoscale and videorate adapt the device's
    // output to it.
    GstElement *format = capsFilter(QStringLiteral("video/x-raw,format=I420,width=%1,height=%2,"
                                                   "framerate=%3/1,pixel-aspect-ratio=1/1")
                                        .arg(config.width)
                                        .arg(config.height)
                                        .arg(config.fps),
        error);
    m_overlay = make("textoverlay", error);
    m_videoTee = make("tee", error);
    if (!decode || !convert || !scale || !m_rate || !format || !m_overlay || !m_videoTee)
        return false;
    // Starts silent with empty text, so frames pass untouched until setOverlay gives it text. With
    // wait-text off it does not hold video back waiting for a text stream, and left/top alignment
    // makes xpad and ypad offsets from the top-left corner.
    g_object_set(m_overlay, "silent", TRUE, "text", "", "wait-text", FALSE, "draw-shadow", FALSE,
        "draw-outline", FALSE, "halignment", 0 /*left*/, "valignment", 2 /*top*/, nullptr);
    // Lets the tee keep pushing while no record or webcast branch is linked to it.
    g_object_set(m_videoTee, "allow-not-linked", TRUE, nullptr);
    // Compressed device output (MJPEG, DV) needs decoding first; raw passes through.
    const bool compressed = deviceCaps.startsWith(QLatin1String("image/"))
        || deviceCaps.startsWith(QLatin1String("video/x-dv"));
    GstBin *bin = GST_BIN(m_pipeline.get());
    // Decodebin's output pad appears only once it knows the stream, so convert is linked in
    // pad-added. Only the first pad is taken; later ones find convert's sink already linked and
    // are ignored.
    if (compressed) {
        gst_bin_add(bin, decode);
        if (!gst_element_link(last, decode))
            return false;
        g_signal_connect(decode, "pad-added",
            G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer conv) {
                GstRef<GstPad> sink(gst_element_get_static_pad(GST_ELEMENT(conv), "sink"));
                if (!gst_pad_is_linked(sink.get()))
                    gst_pad_link(pad, sink.get());
            }),
            convert);
    } else {
        // The unused decodebin is still floating; ref_sink followed by unref frees it.
        gst_object_unref(gst_object_ref_sink(decode));
    }
    // Fixed order: convert, scale, rate, format filter, optional vertical flip, overlay, tee. The
    // flip therefore acts on the final-sized picture, and the overlay text is drawn after it and
    // stays unflipped.
    std::vector<GstElement *> chain = { convert, scale, m_rate, format };
    if (config.flip) {
        GstElement *flip = make("videoflip", error);
        if (!flip)
            return false;
        gst_util_set_object_arg(G_OBJECT(flip), "method", "vertical-flip");
        chain.push_back(flip);
    }
    chain.push_back(m_overlay);
    chain.push_back(m_videoTee);
    // On the compressed path convert's input comes from decodebin's pad, so the first element gets
    // no static link.
    GstElement *previous = compressed ? nullptr : last;
    for (GstElement *e : chain) {
        gst_bin_add(bin, e);
        // Any link failure in the chain is reported with the configured size, since the format
        // filter carries it.
        if (previous && !gst_element_link(previous, e)) {
            if (error)
                *error = QStringLiteral("The video device cannot deliver %1 × %2 pictures.")
                             .arg(config.width)
                             .arg(config.height);
            return false;
        }
        previous = e;
    }

    // Preview and frame tap: never holds the source up.
    GstElement *queue = make("queue", error);
    GstElement *toRgb = make("videoconvert", error);
    GstElement *sink = m_frames->createSink(false, error);
    if (!queue || !toRgb || !sink)
        return false;
    // Leaky downstream with two buffers: when the preview lags, the oldest queued frames are
    // dropped rather than the tee blocking. Byte and time limits are off, so only the buffer count
    // applies.
    g_object_set(queue, "leaky", 2 /*downstream*/, "max-size-buffers", 2u, "max-size-bytes", 0u,
        "max-size-time", static_cast<guint64>(0), nullptr);
    if (!gstutil::addAndLink(bin, { queue, toRgb, sink }, error))
        return false;
    if (!gst_element_link(m_videoTee, queue))
        return false;
    // Record port on the raw video tee; recompressed files are fed from here.
    m_videoPort = std::make_unique<RecordPort>(m_videoTee, 0);
    return true;
}

// source → dvdemux, whose DV frames go to a tee (recorded as they are, and
// decoded for the picture) and whose sound, when the stream has any, to a
// tee of its own. Returns the decoder, which delivers the raw picture.
GstElement *LiveSession::buildDvInput(GstElement *source, QString *error)
{
    GstBin *bin = GST_BIN(m_pipeline.get());
    GstElement *demux = make("dvdemux", error);
    GstElement *queue = make("queue", error);
    GstElement *decode = make("dvdec", error);
    GstElement *audioConvert = make("audioconvert", error);
    // DV sound is normalised to 16-bit little-endian stereo before its tee; no rate is fixed, so
    // the camcorder's own rate passes through.
    GstElement *audioFormat
        = capsFilter(QStringLiteral("audio/x-raw,format=S16LE,channels=2"), error);
    GstElement *audioTee = make("tee", error);
    // Kept in members because onDvPad links the demuxer's pads to them later.
    m_dvTee = make("tee", error);
    m_dvAudioIn = make("queue", error);
    if (!demux || !queue || !decode || !audioConvert || !audioFormat || !audioTee || !m_dvTee
        || !m_dvAudioIn)
        return nullptr;
    g_object_set(m_dvTee, "allow-not-linked", TRUE, nullptr);
    g_object_set(audioTee, "allow-not-linked", TRUE, nullptr);
    // dvdemux has no output pads until it sees the stream. The frame chain starts at m_dvTee and
    // the sound chain at m_dvAudioIn, and both stay unlinked upstream until onDvPad runs.
    gst_bin_add(bin, demux);
    if (!gst_element_link(source, demux)
        || !gstutil::addAndLink(bin, { m_dvTee, queue, decode }, error)
        || !gstutil::addAndLink(bin, { m_dvAudioIn, audioConvert, audioFormat, audioTee }, error))
        return nullptr;
    g_signal_connect(demux, "pad-added", G_CALLBACK(+[](GstElement *, GstPad *pad, gpointer self) {
        static_cast<LiveSession *>(self)->onDvPad(pad);
    }),
        this);
    // Both DV ports exist even when the stream carries no sound; m_dvAudioSeen tells routePorts
    // whether the DV sound port is fed.
    m_dvVideoPort = std::make_unique<RecordPort>(m_dvTee, 0);
    m_dvAudioPort = std::make_unique<RecordPort>(audioTee, 0);
    // dvdec's raw output is what buildVideo continues from.
    return decode;
}

// On the streaming thread, while the pipeline starts.
void LiveSession::onDvPad(GstPad *pad)
{
    // Pads whose names begin with "audio" go to the sound chain; any other goes to the DV frame
    // tee.
    const bool audio = g_str_has_prefix(GST_PAD_NAME(pad), "audio");
    GstRef<GstPad> sink(gst_element_get_static_pad(audio ? m_dvAudioIn : m_dvTee, "sink"));
    // A second pad of the same kind, or a failed link, is left unlinked.
    if (!sink || gst_pad_is_linked(sink.get()) || gst_pad_link(pad, sink.get()) != GST_PAD_LINK_OK)
        return;
    if (audio) {
        // Set here and read by addRecordBin and routePorts on the Qt thread, hence the atomic
        // member.
        m_dvAudioSeen = true;
        return;
    }
    // The demuxer gives some streams frame lengths that make no sense; the
    // frame rate says it better.
    gst_pad_add_probe(
        pad, GST_PAD_PROBE_TYPE_BUFFER,
        [](GstPad *, GstPadProbeInfo *info, gpointer) -> GstPadProbeReturn {
            GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            // Buffers claiming more than one second lose their duration, so downstream works from
            // timestamps and the rate; a 40 ms frame keeps its duration, one stamped 3 s does not.
            if (GST_BUFFER_DURATION_IS_VALID(buffer) && GST_BUFFER_DURATION(buffer) > GST_SECOND) {
                // Making the buffer writable can yield a different buffer, which must be put back
                // into the probe info.
                buffer = gst_buffer_make_writable(buffer);
                GST_BUFFER_DURATION(buffer) = GST_CLOCK_TIME_NONE;
                GST_PAD_PROBE_INFO_DATA(info) = buffer;
            }
            return GST_PAD_PROBE_OK;
        },
        nullptr, nullptr);
}

bool LiveSession::buildAudio(const LiveConfig &config, QString *error)
{
    // Sound chain: source, conversion, resampling, then fixed S16LE at the configured rate and
    // channels (44100 Hz stereo by default) into the audio tee.
    GstElement *source
        = DeviceCatalog::createAudioSource(*config.audioDevice, config.audioInput, error);
    GstElement *convert = make("audioconvert", error);
    GstElement *resample = make("audioresample", error);
    GstElement *format = capsFilter(QStringLiteral("audio/x-raw,format=S16LE,rate=%1,channels=%2")
                                        .arg(config.sampleRate)
                                        .arg(config.channels),
        error);
    m_audioTee = make("tee", error);
    if (!source || !convert || !resample || !format || !m_audioTee)
        return false;
    g_object_set(m_audioTee, "allow-not-linked", TRUE, nullptr);
    if (!gstutil::addAndLink(
            GST_BIN(m_pipeline.get()), { source, convert, resample, format, m_audioTee }, error))
        return false;
    // This is the port to which startRecording gives the extra delay offset.
    m_audioPort = std::make_unique<RecordPort>(m_audioTee, 0);
    return true;
}

bool LiveSession::open(const LiveConfig &config, QString *error)
{
    // Reopening first drops the previous pipeline, including any recording.
    shutdown();
    if (!config.videoDevice) {
        if (error)
            *error = QStringLiteral("No video device is chosen.");
        return false;
    }
    // The FrameSink is made before building because buildVideo creates its sink.
    m_frames = std::make_unique<FrameSink>(this, [this] { emit frameArrived(); });
    m_pipeline = gstAdopt(gst_pipeline_new("live"));
    // Sound is built only when a sound device is chosen; hasAudio then reports it through
    // m_audioTee.
    const bool built
        = buildVideo(config, error) && (!config.audioDevice || buildAudio(config, error));
    if (!built
        || !gstutil::setStateAndWait(m_pipeline.get(), GST_STATE_PLAYING, kStartTimeoutMs, error)) {
        m_frames->disconnect();
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
        releasePorts();
        m_pipeline.reset();
        m_videoTee = m_audioTee = m_overlay = m_rate = m_dvTee = m_dvAudioIn = nullptr;
        return false;
    }
    // The bus is attached only after PLAYING is reached, so onBusMessage cannot run for errors
    // raised during startup.
    gstutil::attachBus(
        m_pipeline.get(), this, [this](GstMessage *m) { onBusMessage(m); },
        [this](GstMessage *m) { onSyncMessage(m); });
    return true;
}

bool LiveSession::addRecordBin(
    const RecordSpec &spec, std::unique_ptr<RecordBin> *out, QString *error)
{
    // DV passthrough needs the DV frame port, which only buildDvInput creates.
    if (spec.dvPassthrough && !offersDvFrames()) {
        if (error)
            *error = QStringLiteral("Only a DV camcorder can be recorded without recompression.");
        return false;
    }
    RecordSpec effective = spec;
    // Sound is recorded only when requested and some sound exists: a sound device, or for
    // passthrough the camcorder's own sound once seen. With a camcorder, no sound device and a
    // silent stream, both kinds of file record picture only.
    effective.withAudio = spec.withAudio && (hasAudio() || (spec.dvPassthrough && m_dvAudioSeen));
    std::unique_ptr<RecordBin> bin = RecordBin::create(effective, error);
    if (!bin)
        return false;
    gst_bin_add(GST_BIN(m_pipeline.get()), bin->bin());
    // The bin joins a running pipeline and must be brought up to its state; if that fails it is
    // removed and reported as an unwritable file.
    if (!gst_element_sync_state_with_parent(bin->bin())) {
        gst_element_set_state(bin->bin(), GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline.get()), bin->bin());
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be written.").arg(spec.fileName);
        return false;
    }
    // The QPointer drops the callback if the session is gone, and the queued call runs reaping on
    // the session's thread.
    QPointer<LiveSession> self(this);
    bin->setFinishedCallback([self] {
        if (self)
            QMetaObject::invokeMethod(
                self.data(), [self] { self->reapFinished(false); }, Qt::QueuedConnection);
    });
    *out = std::move(bin);
    return true;
}

void LiveSession::settlePorts()
{
    // A change that has not happened yet must happen before the next one is
    // scheduled, or the file it starts would never be fed and never finish.
    // With a live source this takes at most one frame.
    for (RecordPort *port : ports()) {
        if (!port->waitSwitched(kSwitchTimeoutMs))
            port->switchNow(); // the stream has stalled: end the file from here
    }
}

void LiveSession::schedulePorts(GstClockTime at, RecordBin *bin)
{
    // Only the ports routed to the current file are scheduled; a null bin detaches them at `at`.
    if (m_recordVideo)
        m_recordVideo->schedule(at, bin ? bin->videoPad() : nullptr);
    if (m_recordAudio)
        m_recordAudio->schedule(at, bin ? bin->audioPad() : nullptr);
}

void LiveSession::routePorts(GstClockTime at, RecordBin *bin, bool dvFrames)
{
    // dvFrames picks the untouched DV frames, otherwise the raw ones. Sound comes from the DV port
    // only for passthrough with sound seen; otherwise from the device port, which is null without
    // a sound device.
    RecordPort *video = dvFrames ? m_dvVideoPort.get() : m_videoPort.get();
    // The camcorder's own sound when its stream has some; else the sound device's.
    RecordPort *audio = dvFrames && m_dvAudioSeen ? m_dvAudioPort.get() : m_audioPort.get();
    // While a file runs, a port that fed it and does not suit the new one stops at the same time.
    // For example, switching from a recompressed file to a passthrough file stops the raw video
    // port as the DV frame port starts.
    if (m_current) {
        for (RecordPort *old : { m_recordVideo, m_recordAudio })
            if (old && old != video && old != audio)
                old->schedule(at, nullptr);
    }
    m_recordVideo = video;
    m_recordAudio = audio;
    schedulePorts(at, bin);
}

bool LiveSession::startRecording(const RecordSpec &spec, int audioDelayMs, QString *error)
{
    // Needs an open session and no file under way; in both failing cases it returns false without
    // setting error.
    if (!m_pipeline || m_current)
        return false;
    m_recordBroken = false;
    // Every port, not only the ones about to be used, loses any broken or paused state left by an
    // earlier recording.
    for (RecordPort *port : ports()) {
        port->setBroken(false);
        port->setPaused(false);
    }
    m_audioDelayMs = audioDelayMs;
    // The delay evens out a separate sound device; a camcorder's sound is in step.
    if (m_audioPort)
        m_audioPort->setExtraOffset(static_cast<gint64>(audioDelayMs) * GST_MSECOND);
    std::unique_ptr<RecordBin> bin;
    if (!addRecordBin(spec, &bin, error))
        return false;
    // m_current is set only after routing, so routePorts finds no previous file to stop.
    routePorts(gstutil::runningTime(m_pipeline.get()), bin.get(), spec.dvPassthrough);
    m_current = std::move(bin);
    return true;
}

bool LiveSession::switchRecording(const RecordSpec &spec, QString *error)
{
    // Works only while recording. If the new bin fails, the running file is untouched.
    if (!m_current)
        return false;
    std::unique_ptr<RecordBin> bin;
    if (!addRecordBin(spec, &bin, error))
        return false;
    // The new bin is built before settling, so a failure costs the current file nothing; settling
    // makes the last scheduled change happen before a new one is scheduled.
    settlePorts();
    routePorts(gstutil::runningTime(m_pipeline.get()), bin.get(), spec.dvPassthrough);
    // The old file is retired after routing, once its ports are already scheduled off it.
    retire(std::move(m_current));
    m_current = std::move(bin);
    return true;
}

bool LiveSession::stopRecording()
{
    if (!m_current)
        return false;
    // The first settle finishes any switch in flight and the schedule detaches every routed port
    // from now. The second settle waits until that detachment has happened, so the file gets no
    // more data before its end is awaited.
    settlePorts();
    schedulePorts(gstutil::runningTime(m_pipeline.get()), nullptr);
    settlePorts();
    // complete is false when the file did not finish within kFinishTimeoutMs; it is reaped anyway.
    const bool complete = m_current->waitFinished(kFinishTimeoutMs);
    retire(std::move(m_current));
    // Reaps every retired bin, including older ones still finishing from switches.
    reapFinished(true);
    return complete;
}

void LiveSession::setPaused(bool paused)
{
    // Affects all ports, routed or not.
    for (RecordPort *port : ports())
        port->setPaused(paused);
}

void LiveSession::retire(std::unique_ptr<RecordBin> bin)
{
    if (!bin)
        return;
    // Each retire starts its own timer, and whichever fires reaps every bin still waiting,
    // including ones retired later; with this as context, a pending timer does not fire after the
    // session is destroyed.
    m_finishing.push_back(std::move(bin));
    // A file whose end never arrives is closed anyway after a while.
    QTimer::singleShot(kFinishTimeoutMs, this, [this] { reapFinished(true); });
}

void LiveSession::reapFinished(bool all)
{
    // With all false only bins reporting finished are removed; with all true every one is.
    for (auto it = m_finishing.begin(); it != m_finishing.end();) {
        RecordBin *bin = it->get();
        if (!all && !bin->isFinished()) {
            ++it;
            continue;
        }
        // Each bin is stopped before removal; after shutdown has reset the pipeline, removal is
        // skipped.
        gst_element_set_state(bin->bin(), GST_STATE_NULL);
        if (m_pipeline)
            gst_bin_remove(GST_BIN(m_pipeline.get()), bin->bin());
        it = m_finishing.erase(it);
    }
}

void LiveSession::setOverlay(const OverlaySpec &overlay)
{
    if (!m_overlay)
        return;
    const QColor c = overlay.colour;
    // Opaque ARGB built from the colour, so red (255,0,0) gives 0xFFFF0000; the colour's own alpha
    // is ignored.
    const guint argb
        = (255u << 24) | (guint(c.red()) << 16) | (guint(c.green()) << 8) | guint(c.blue());
    // A "family size" description with the size at least 1, for example "Sans 14", or "Sans 1" for
    // size 0.
    const QString font = QStringLiteral("%1 %2").arg(overlay.font).arg(std::max(overlay.size, 1));
    // Negative positions clamp to 0; empty text makes the overlay silent, so frames pass undrawn.
    g_object_set(m_overlay, "text", overlay.text.toUtf8().constData(), "font-desc",
        font.toUtf8().constData(), "xpad", std::max(overlay.x, 0), "ypad", std::max(overlay.y, 0),
        "color", argb, "silent", overlay.text.isEmpty(), nullptr);
}

quint64 LiveSession::droppedFrames() const
{
    // 0 before open or after shutdown; otherwise videorate's count of frames dropped to keep the
    // rate.
    if (!m_rate)
        return 0;
    guint64 dropped = 0;
    g_object_get(m_rate, "drop", &dropped, nullptr);
    return dropped;
}

void LiveSession::onSyncMessage(GstMessage *message)
{
    // A write failure must stop feeding the file before the error reaches the
    // source through the tee, or the preview would stop too.
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return;
    // Walks from the posting element up through its parents. An error anywhere inside a record bin
    // marks every port broken, not only the routed ones.
    for (GstObject *o = GST_MESSAGE_SRC(message); o; o = GST_OBJECT_PARENT(o)) {
        if (RecordBin::isRecordBin(o)) {
            m_recordBroken = true;
            for (RecordPort *port : ports())
                port->setBroken(true);
            return;
        }
    }
}

void LiveSession::onBusMessage(GstMessage *message)
{
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return;
    const QString text = gstutil::errorText(message);
    GstObject *src = GST_MESSAGE_SRC(message);
    // Covers errors from the current file and from any file still finishing.
    bool fromRecording = m_current && m_current->contains(src);
    for (const auto &bin : m_finishing)
        fromRecording = fromRecording || bin->contains(src);
    if (fromRecording) {
        if (m_current) {
            // Routing stops at running time 0, so at once, and each port switches immediately
            // rather than waiting for the stream.
            schedulePorts(0, nullptr);
            // The file cannot be finished properly; close it as it is.
            for (RecordPort *port : ports())
                port->switchNow(false);
            // The current bin is retired and all finishing bins reaped at once. An error from an
            // older finishing bin alone leaves the current file running but still emits
            // recordingFailed.
            retire(std::move(m_current));
            reapFinished(true);
        }
        emit recordingFailed(text);
        return;
    }
    // Any error from outside the recording bins is treated as a failure of the source.
    emit sourceFailed(text);
}
