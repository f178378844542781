/*
 * Runs a webcast from either a live capture pipeline or a file, with a BroadcastStream behind the
 * BroadcastServer. startLive() adds the stream's bin to the caller's pipeline and joins it to the
 * caller's video and audio tees from the current running time. startFile() builds its own pipeline
 * (decoder, frame rate fixing, clock sync) that feeds the bin, and setFilePlaying() and seekFile()
 * drive it. The server asks route() for each path's outlet, which may build the browser stream on
 * demand. stop() undoes either mode: it detaches from the tees and sends an end of stream so the
 * copy file is finished, or it shuts down the file pipeline; then it closes the viewers and drops
 * every reference.
 */
#include "Broadcaster.h"

#include "BroadcastStream.h"
#include "GstUtil.h"

#include <QFileInfo>

#include <gst/pbutils/pbutils.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

using gstutil::make;

namespace {

// Milliseconds: how long stop() waits for the copy file to finish, how long each tee output may
// stay busy before it is unlinked anyway, and how long a file may take to reach PAUSED.
constexpr int kCopyFinishMs = 5000;
constexpr int kDetachMs = 1000;
constexpr int kFileStartMs = 8000;

// A page a browser or phone opens to watch the browser stream.
const char kWatchPage[] = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Framewarden webcast</title>
<style>body{margin:0;background:#000}video{width:100%;height:100vh}</style></head>
<body><video id="v" src="/webm@QUERY@" autoplay muted playsinline controls></video></body></html>
)";

// What inspect() learns of a file; an fps of 0 means the rate is unknown.
struct FileStreams {
    bool video = false;
    bool audio = false;
    int width = 0;
    int height = 0;
    int fps = 0;
};

bool inspect(const QString &fileName, FileStreams *out, QString *error)
{
    GError *raw = nullptr;
    // The discoverer gives up on a file after 5 seconds.
    GstRef<GstDiscoverer> discoverer(gst_discoverer_new(5 * GST_SECOND, &raw));
    ErrorRef err(raw);
    GStringRef uri(gst_filename_to_uri(
        QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData(), nullptr));
    // The first error now belongs to err, and the next call needs a null pointer to write into.
    raw = nullptr;
    GstRef<GstDiscovererInfo> info(discoverer && uri
            ? gst_discoverer_discover_uri(discoverer.get(), uri.get(), &raw)
            : nullptr);
    ErrorRef discoverError(raw);
    if (!info || gst_discoverer_info_get_result(info.get()) != GST_DISCOVERER_OK) {
        *error = QStringLiteral("The file \"%1\" cannot be played.").arg(fileName);
        return false;
    }
    GList *videos = gst_discoverer_info_get_video_streams(info.get());
    if (videos) {
        auto *v = GST_DISCOVERER_VIDEO_INFO(videos->data);
        out->video = true;
        out->width = static_cast<int>(gst_discoverer_video_info_get_width(v));
        out->height = static_cast<int>(gst_discoverer_video_info_get_height(v));
        const guint n = gst_discoverer_video_info_get_framerate_num(v);
        const guint d = gst_discoverer_video_info_get_framerate_denom(v);
        // The frame rate is rounded to whole frames: 30000/1001 gives (30000 + 500) / 1001 = 30,
        // and 24000/1001 gives 24.
        out->fps = d > 0 && n > 0 ? static_cast<int>((n + d / 2) / d) : 0;
    }
    gst_discoverer_stream_info_list_free(videos);
    GList *audios = gst_discoverer_info_get_audio_streams(info.get());
    // For sound, only its presence is recorded; the stream resamples it to the profile anyway.
    out->audio = audios != nullptr;
    gst_discoverer_stream_info_list_free(audios);
    // A file with sound alone is refused, because the stream needs pictures.
    if (!out->video || out->width <= 0 || out->height <= 0) {
        *error = QStringLiteral("The file \"%1\" has no picture to broadcast.").arg(fileName);
        return false;
    }
    return true;
}

// Links a decoded stream of uridecodebin to the chain that takes its kind.
void onDecodedPad(GstElement *, GstPad *pad, gpointer data)
{
    // inputs is the two-entry array from startFile(): [0] video, [1] audio, which is nullptr when
    // sound is not broadcast.
    auto *inputs = static_cast<GstElement **>(data);
    CapsRef caps(gst_pad_get_current_caps(pad));
    // A pad that has no fixed caps yet is judged by the caps it can produce.
    if (!caps)
        caps = CapsRef(gst_pad_query_caps(pad, nullptr));
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    GstElement *target = g_str_has_prefix(name, "video/") ? inputs[0]
        : g_str_has_prefix(name, "audio/")                ? inputs[1]
                                                          : nullptr;
    if (!target)
        return;
    GstRef<GstPad> sink(gst_element_get_static_pad(target, "sink"));
    // Only the first decoded pad of each kind is linked. Later pads of the same kind, and pads of
    // any other kind, stay unlinked.
    if (!gst_pad_is_linked(sink.get()))
        gst_pad_link(pad, sink.get());
}

} // namespace

Broadcaster::Broadcaster(QObject *parent)
    : QObject(parent)
{
    // The server calls back into this object for outlets and viewer counts, and it is a member, so
    // these callbacks never outlive it.
    m_server.setRouter([this](const QByteArray &path) { return route(path); });
    m_server.setCounter([this] { return viewerCount(); });
    m_server.setWatchPage(QByteArray(kWatchPage));
}

Broadcaster::~Broadcaster()
{
    stop();
}

bool Broadcaster::listen(const BroadcastSettings &settings, QString *error)
{
    // Fewer than 1 viewer is refused before the server is configured.
    if (settings.maxViewers < 1) {
        *error = QStringLiteral("The number of viewers must be at least 1.");
        return false;
    }
    m_server.setMaxViewers(settings.maxViewers);
    m_server.setPassword(settings.password);
    return m_server.listen(settings.port, settings.allInterfaces, error);
}

BroadcastOutlet *Broadcaster::route(const QByteArray &path)
{
    // With no stream running, every path is answered as unknown.
    if (!m_stream)
        return nullptr;
    if (path == "/" || path == "/stream.asf" || path == "/stream.wmv")
        return &m_stream->asf();
    if (path == "/webm" || path == "/stream.webm") {
        QString error;
        // The browser stream is built at the webcast's current time. On failure, failed() carries
        // the reason and the path is answered as unknown.
        ViewerSink *webm = m_stream->webm(streamTime(), &error);
        if (!webm)
            emit failed(error);
        return webm;
    }
    return nullptr;
}

GstClockTime Broadcaster::streamTime() const
{
    const GstClockTime now = gstutil::runningTime(m_pipeline.get());
    // Clamped to 0, so a pipeline running time below the start never wraps around.
    return now > m_startTime ? now - m_startTime : 0;
}

bool Broadcaster::startLive(GstElement *pipeline, GstElement *videoTee, GstElement *audioTee,
    int width, int height, const BroadcastSettings &settings, QString *error)
{
    // Any earlier webcast is stopped first, so only one stream and one listening server exist at a
    // time.
    stop();
    if (!pipeline || !videoTee) {
        *error = QStringLiteral("The capture device is not connected.");
        return false;
    }
    if (!listen(settings, error))
        return false;
    BroadcastSpec spec;
    spec.profile = settings.profile;
    spec.width = width;
    spec.height = height;
    spec.fps = settings.fps;
    // Sound is included only when it is asked for and the caller has given an audio tee.
    spec.withAudio = settings.withAudio && audioTee;
    spec.live = true;
    spec.copyFile = settings.copyFile;
    std::unique_ptr<BroadcastStream> stream = BroadcastStream::create(spec, error);
    if (!stream) {
        m_server.close();
        return false;
    }
    m_pipeline = gstShare(pipeline);
    m_live = true;
    gst_bin_add(GST_BIN(pipeline), stream->bin());
    // When the bin cannot reach the pipeline's state, it is stopped and removed, and the server is
    // closed. A copy file that cannot be opened is the likely cause, hence the hint in the
    // message.
    if (!gst_element_sync_state_with_parent(stream->bin())) {
        gst_element_set_state(stream->bin(), GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), stream->bin());
        m_pipeline.reset();
        m_server.close();
        *error = QStringLiteral("The webcast cannot start.");
        if (!spec.copyFile.isEmpty())
            *error += QStringLiteral(" Is \"%1\" writable?").arg(spec.copyFile);
        return false;
    }
    // The webcast's times start from 0 now.
    m_startTime = gstutil::runningTime(pipeline);
    auto join = [this](GstElement *tee, GstPad *binPad, GstRef<GstPad> &teePad) {
        // The tee output is kept so that stop() can unlink and release it. startAt() comes before
        // the link: with the pipeline at 42 s, a buffer at 42.5 s reaches the bin at 0.5 s.
        teePad = GstRef<GstPad>(gst_element_request_pad_simple(tee, "src_%u"));
        BroadcastStream::startAt(teePad.get(), m_startTime);
        return gst_pad_link(teePad.get(), binPad) == GST_PAD_LINK_OK;
    };
    // The stream and tee are stored before linking, so the stop() in the failure path detaches
    // whatever did link.
    m_stream = std::move(stream);
    m_videoTee = gstShare(videoTee);
    bool linked = join(videoTee, m_stream->videoPad(), m_videoTeePad);
    if (linked && m_stream->audioPad()) {
        m_audioTee = gstShare(audioTee);
        linked = join(audioTee, m_stream->audioPad(), m_audioTeePad);
    }
    if (!linked) {
        stop();
        *error = QStringLiteral("The webcast cannot be joined to the live picture.");
        return false;
    }
    return true;
}

bool Broadcaster::startFile(
    const QString &fileName, const BroadcastSettings &settings, QString *error)
{
    stop();
    if (!gstutil::ensureInitialised(error))
        return false;
    FileStreams streams;
    if (!inspect(fileName, &streams, error))
        return false;
    if (!listen(settings, error))
        return false;
    BroadcastSpec spec;
    spec.profile = settings.profile;
    spec.width = streams.width;
    spec.height = streams.height;
    // A file whose frame rate is unknown uses the rate from the settings.
    spec.fps = streams.fps > 0 ? streams.fps : settings.fps;
    spec.withAudio = settings.withAudio && streams.audio;
    spec.live = false;
    std::unique_ptr<BroadcastStream> stream = BroadcastStream::create(spec, error);
    GstElement *decode = make("uridecodebin", error);
    GstElement *vconvert = make("videoconvert", error);
    GstElement *rate = make("videorate", error);
    GstElement *rateCaps = make("capsfilter", error);
    GstElement *vclock = make("identity", error);
    if (!stream || !decode || !vconvert || !rate || !rateCaps || !vclock) {
        // These elements were never added to a bin; taking their floating reference and then
        // releasing it frees them. The stream is freed by its unique_ptr.
        for (GstElement *e : { decode, vconvert, rate, rateCaps, vclock })
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        m_server.close();
        return false;
    }
    m_pipeline = gstAdopt(gst_pipeline_new("broadcast-file"));
    auto *bin = GST_BIN(m_pipeline.get());
    GStringRef uri(gst_filename_to_uri(
        QFile::encodeName(QFileInfo(fileName).absoluteFilePath()).constData(), nullptr));
    g_object_set(decode, "uri", uri.get(), nullptr);
    // videorate drops or repeats pictures to reach this fixed rate: a 29.97 fps file is sent at
    // 30/1.
    CapsRef fps(gst_caps_from_string(
        QStringLiteral("video/x-raw,framerate=%1/1").arg(spec.fps).toUtf8().constData()));
    g_object_set(rateCaps, "caps", fps.get(), nullptr);
    // Played at its own speed, as a viewer would watch it. The encoders get
    // running times, which keep rising when the player seeks back.
    g_object_set(vclock, "sync", TRUE, "single-segment", TRUE, nullptr);
    gst_bin_add(bin, decode);
    gst_bin_add(bin, stream->bin());
    bool ok = gstutil::addAndLink(bin, { vconvert, rate, rateCaps, vclock }, error)
        && gst_element_link_pads(vclock, "src", stream->bin(), "video");
    // The decoder's outputs: [0] video, [1] audio.
    auto *inputs = new GstElement *[2] { vconvert, nullptr };
    if (ok && stream->audioPad()) {
        GstElement *aconvert = make("audioconvert", error);
        GstElement *aclock = make("identity", error);
        ok = aconvert && aclock;
        if (ok) {
            g_object_set(aclock, "sync", TRUE, "single-segment", TRUE, nullptr);
            ok = gstutil::addAndLink(bin, { aconvert, aclock }, error)
                && gst_element_link_pads(aclock, "src", stream->bin(), "audio");
            inputs[1] = aconvert;
        }
    }
    // Connected before the pipeline is paused, so the pads that appear during preroll are already
    // linked.
    g_signal_connect_data(
        decode, "pad-added", G_CALLBACK(onDecodedPad), inputs,
        [](gpointer data, GClosure *) { delete[] static_cast<GstElement **>(data); },
        GConnectFlags(0));
    m_stream = std::move(stream);
    m_live = false;
    // The decoder's video output is found through this pad when seeking; both input pads are
    // watched by m_retimer.
    m_fileVideoIn = GstRef<GstPad>(gst_element_get_static_pad(vconvert, "sink"));
    if (inputs[1])
        m_fileAudioIn = GstRef<GstPad>(gst_element_get_static_pad(inputs[1], "sink"));
    for (GstPad *pad : { m_fileVideoIn.get(), m_fileAudioIn.get() })
        if (pad)
            m_retimer.watch(pad);
    // PAUSED, not PLAYING: the file waits for setFilePlaying(true). Preroll may take up to 8
    // seconds. On failure, stop() releases everything, and an error left empty gets a general
    // message.
    if (!ok || !gstutil::setStateAndWait(m_pipeline.get(), GST_STATE_PAUSED, kFileStartMs, error)) {
        stop();
        if (error && error->isEmpty())
            *error = QStringLiteral("The file \"%1\" cannot be played.").arg(fileName);
        return false;
    }
    gstutil::attachBus(m_pipeline.get(), this, [this](GstMessage *m) { onFileBus(m); });
    return true;
}

void Broadcaster::setFilePlaying(bool playing)
{
    // Only a file webcast can be paused; a live one follows the caller's pipeline.
    if (m_stream && !m_live && m_pipeline)
        gst_element_set_state(m_pipeline.get(), playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

GstClockTime Broadcaster::fileRunningTime() const
{
    GstState state = GST_STATE_NULL;
    // A timeout of 0 reads the current state without waiting for a change to finish.
    gst_element_get_state(m_pipeline.get(), &state, nullptr, 0);
    if (state == GST_STATE_PLAYING)
        return gstutil::runningTime(m_pipeline.get());
    // Paused: the time it was paused at, which it resumes from.
    const GstClockTime paused = gst_element_get_start_time(m_pipeline.get());
    return GST_CLOCK_TIME_IS_VALID(paused) ? paused : 0;
}

void Broadcaster::seekFile(qint64 ms)
{
    // Seeking needs a running file webcast whose video input is linked to the decoder.
    if (!m_stream || m_live || !m_pipeline || !m_fileVideoIn)
        return;
    // The seek goes to the decoder's output pad rather than to the pipeline, so the flush it
    // causes runs downstream from the decoder and is stopped at the bin's input.
    GstRef<GstPad> decoded(gst_pad_get_peer(m_fileVideoIn.get()));
    if (!decoded)
        return;
    // What the decoder sends from the new position is timed from now on, so
    // it plays at its own speed from here and follows what was sent before.
    m_retimer.arm(fileRunningTime());
    // A negative position is clamped to 0; 90000 ms becomes 90 s. ACCURATE starts at exactly that
    // time rather than at the key frame before it.
    gst_pad_send_event(decoded.get(),
        gst_event_new_seek(1.0, GST_FORMAT_TIME,
            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
            static_cast<gint64>(std::max<qint64>(ms, 0)) * GST_MSECOND, GST_SEEK_TYPE_NONE, -1));
}

void Broadcaster::onFileBus(GstMessage *message)
{
    // Only errors are acted on; every other bus message is ignored.
    if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR)
        return;
    const QString text = gstutil::errorText(message);
    // Not from inside the bus handler: stopping takes the bus away.
    QMetaObject::invokeMethod(
        this,
        [this, text] {
            stop();
            emit failed(QStringLiteral("The webcast stopped: %1").arg(text));
        },
        Qt::QueuedConnection);
}

void Broadcaster::detachFromTee(GstRef<GstPad> &teePad, GstElement *tee, GstPad *binPad)
{
    // A pad that was never requested, or that was already detached, is left alone.
    if (!teePad)
        return;
    // Unlinked between two buffers, so none is cut in half.
    struct Idle {
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
    };
    // Shared with the probe, so a probe that fires after the wait has timed out still finds the
    // object alive.
    auto idle = std::make_shared<Idle>();
    gst_pad_add_probe(
        teePad.get(), GST_PAD_PROBE_TYPE_IDLE,
        [](GstPad *, GstPadProbeInfo *, gpointer data) -> GstPadProbeReturn {
            auto &i = *static_cast<std::shared_ptr<Idle> *>(data);
            {
                std::lock_guard lock(i->mutex);
                i->done = true;
            }
            i->cv.notify_all();
            return GST_PAD_PROBE_REMOVE;
        },
        new std::shared_ptr<Idle>(idle),
        [](gpointer data) { delete static_cast<std::shared_ptr<Idle> *>(data); });
    {
        std::unique_lock lock(idle->mutex);
        // The wait is limited to one second; after that the pad is unlinked whether or not it
        // became idle.
        idle->cv.wait_for(lock, std::chrono::milliseconds(kDetachMs), [&] { return idle->done; });
    }
    gst_pad_unlink(teePad.get(), binPad);
    // The request pad is given back to the tee, so the caller's pipeline keeps no dangling output.
    gst_element_release_request_pad(tee, teePad.get());
    teePad.reset();
}

bool Broadcaster::stop()
{
    // The server closes first, so no viewer can join while the stream is being taken down.
    m_server.close();
    if (!m_stream)
        return true;
    // Only the live path waits for the copy file, so stop() returns false only when the copy's end
    // of stream was not seen within 5 seconds.
    bool complete = true;
    if (m_live) {
        detachFromTee(m_videoTeePad, m_videoTee.get(), m_stream->videoPad());
        if (m_audioTeePad)
            detachFromTee(m_audioTeePad, m_audioTee.get(), m_stream->audioPad());
        // The end of the stream finishes the local copy.
        for (GstPad *pad : { m_stream->videoPad(), m_stream->audioPad() })
            if (pad)
                gst_pad_send_event(pad, gst_event_new_eos());
        complete = m_stream->waitCopyFinished(kCopyFinishMs);
        // Only the webcast's bin is stopped and removed; the caller's pipeline keeps running.
        gst_element_set_state(m_stream->bin(), GST_STATE_NULL);
        gst_bin_remove(GST_BIN(m_pipeline.get()), m_stream->bin());
    } else if (m_pipeline) {
        // The bus watch is removed before the pipeline stops, so no message handler runs during
        // teardown.
        gstutil::detachBus(m_pipeline.get());
        gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    }
    // Viewers are closed after the bin has stopped, as closeViewers() requires.
    m_stream->closeViewers();
    m_stream.reset();
    // In live mode this drops this object's share of the caller's pipeline; in file mode it frees
    // the pipeline it built.
    m_pipeline.reset();
    m_fileVideoIn.reset();
    m_fileAudioIn.reset();
    m_videoTee.reset();
    m_audioTee.reset();
    m_live = false;
    return complete;
}

int Broadcaster::viewerCount() const
{
    // With no stream running, the server sees 0 viewers.
    return m_stream ? m_stream->viewerCount() : 0;
}

QString Broadcaster::copyFile() const
{
    // Empty when no webcast is running or it writes no copy.
    return m_stream ? m_stream->spec().copyFile : QString();
}
