/*
 * Plays one media file through playbin, sending the picture through videoconvert to a FrameSink
 * and the sound to playbin's own output. open prerolls to PAUSED, reads size and frame rate,
 * reapplies the stored volume and mute, and reports stateChanged(1); close reports 0, and entering
 * PLAYING reports 2. Seeks are flushing and accurate, and each posts a marker message on the bus,
 * so onBusMessage can tell an end left over from before a seek from one that follows it. Frame
 * numbers and times convert through the stream's rational rate, or 25 fps when none is stated, and
 * calls other than open return early while nothing is open.
 */
#include "PlayerSession.h"

#include "GstUtil.h"

#include <QFileInfo>

#include <gst/audio/streamvolume.h>
#include <gst/pbutils/pbutils.h>
#include <gst/video/video.h>

using gstutil::make;

namespace {
// Bound for prerolling a file in open.
constexpr int kOpenTimeoutMs = 10000;
// Bound for a seek or pause to settle.
constexpr int kSeekTimeoutMs = 3000;
// Name of the application message posted behind each seek.
constexpr const char *kSeekMarker = "framewarden-seek-done";
} // namespace

PlayerSession::PlayerSession(QObject *parent)
    : QObject(parent)
{
}

PlayerSession::~PlayerSession()
{
    close();
}

bool PlayerSession::open(const QString &fileName, QString *error)
{
    // Any previous file is closed first; volume and mute survive in their members.
    close();
    // A fresh FrameSink is made for each open, before the file check.
    m_frames = std::make_unique<FrameSink>(this, [this] { emit frameArrived(); });
    const QFileInfo info(fileName);
    if (!info.isFile() || !info.isReadable()) {
        if (error)
            *error = QStringLiteral("The file \"%1\" cannot be read.").arg(fileName);
        return false;
    }
    GstElement *playbin = make("playbin", error);
    if (!playbin)
        return false;
    m_pipeline = gstAdopt(playbin);

    // The video sink is a bin of videoconvert into the frame sink, exposed through a ghost sink
    // pad so playbin sees one element.
    GstElement *videoBin = gst_bin_new(nullptr);
    GstElement *convert = make("videoconvert", error);
    GstElement *sink = m_frames->createSink(true, error);
    if (!convert || !sink) {
        // The empty bin is still floating; ref_sink followed by unref frees it.
        gst_object_unref(gst_object_ref_sink(videoBin));
        m_pipeline.reset();
        return false;
    }
    gstutil::addAndLink(GST_BIN(videoBin), { convert, sink }, error);
    GstRef<GstPad> target(gst_element_get_static_pad(convert, "sink"));
    gst_element_add_pad(videoBin, gst_ghost_pad_new("sink", target.get()));

    GError *uriError = nullptr;
    GStringRef uri(
        gst_filename_to_uri(QFile::encodeName(info.absoluteFilePath()).constData(), &uriError));
    ErrorRef uriErr(uriError);
    g_object_set(playbin, "uri", uri.get(), "video-sink", videoBin, nullptr);
    // The URI is kept so inspectLength can examine the same file separately.
    m_uri = QByteArray(uri.get());
    m_inspectedLengthMs = -1;
    // No subtitles or visualisations: picture and sound only.
    gst_util_set_object_arg(G_OBJECT(playbin), "flags", "video+audio+soft-volume");

    // Prerolling to PAUSED within 10 s is what shows the file can be played; on failure the
    // pipeline is dropped.
    if (!gstutil::setStateAndWait(playbin, GST_STATE_PAUSED, kOpenTimeoutMs, error)) {
        gst_element_set_state(playbin, GST_STATE_NULL);
        m_frames->disconnect();
        m_pipeline.reset();
        return false;
    }
    gint videoStreams = 0;
    gint audioStreams = 0;
    g_object_get(playbin, "n-video", &videoStreams, "n-audio", &audioStreams, nullptr);
    // A file with neither kind of stream is refused even though it prerolled.
    if (videoStreams == 0 && audioStreams == 0) {
        if (error)
            *error = QStringLiteral("The file has nothing to play.");
        close();
        return false;
    }
    // After preroll the video pad carries its negotiated caps.
    readStreamInfo();
    // Settings made before open, or kept from a previous file, go to the new playbin.
    setVolume(m_volume);
    setMute(m_mute);
    gstutil::attachBus(m_pipeline.get(), this, [this](GstMessage *m) { onBusMessage(m); });
    m_lastSeek = 0;
    m_atEnd = false;
    m_seekMarkers = 0;
    // GST_SEQNUM_INVALID matches no real message, so no end is taken for a seek's end yet.
    m_seekSeqnum = GST_SEQNUM_INVALID;
    emit stateChanged(1);
    return true;
}

void PlayerSession::readStreamInfo()
{
    m_fps = 0;
    m_fpsN = 0;
    m_fpsD = 1;
    m_size = QSize();
    GstPad *rawPad = nullptr;
    // Asks playbin for the pad of video stream 0. Without video it is null, which leaves the size
    // invalid and the rate 0.
    g_signal_emit_by_name(m_pipeline.get(), "get-video-pad", 0, &rawPad);
    GstRef<GstPad> pad(rawPad);
    if (!pad)
        return;
    CapsRef caps(gst_pad_get_current_caps(pad.get()));
    GstVideoInfo info;
    if (caps && gst_video_info_from_caps(&info, caps.get())) {
        m_size = QSize(info.width, info.height);
        // A 0/1 rate (variable or unknown) leaves m_fps at 0 and frameDuration on its 25 fps
        // default; 30000/1001 gives m_fps ≈ 29.97.
        if (info.fps_n > 0 && info.fps_d > 0) {
            m_fpsN = info.fps_n;
            m_fpsD = info.fps_d;
            m_fps = double(info.fps_n) / info.fps_d;
        }
    }
}

void PlayerSession::close()
{
    if (!m_pipeline)
        return;
    gstutil::detachBus(m_pipeline.get());
    gst_element_set_state(m_pipeline.get(), GST_STATE_NULL);
    m_frames->disconnect();
    m_pipeline.reset();
    // m_playing is cleared directly; stateChanged(0) marks the session closed.
    m_playing = false;
    emit stateChanged(0);
}

void PlayerSession::play()
{
    if (!m_pipeline)
        return;
    // Playing again after the end restarts from the beginning.
    if (m_atEnd) {
        seekTo(0);
        m_atEnd = false;
    }
    gst_element_set_state(m_pipeline.get(), GST_STATE_PLAYING);
}

void PlayerSession::pause()
{
    if (!m_pipeline)
        return;
    gst_element_set_state(m_pipeline.get(), GST_STATE_PAUSED);
    // Waits up to kSeekTimeoutMs for the pause to complete, so a following positionMs reads the
    // shown frame.
    gst_element_get_state(m_pipeline.get(), nullptr, nullptr, kSeekTimeoutMs * GST_MSECOND);
}

qint64 PlayerSession::lengthMs()
{
    if (!m_pipeline)
        return 0;
    gint64 duration = 0;
    // A stated duration wins, converted from ns to ms: 90,500,000,000 ns gives 90,500 ms.
    if (gst_element_query_duration(m_pipeline.get(), GST_FORMAT_TIME, &duration) && duration > 0)
        return duration / GST_MSECOND;
    // Streams without a stated length (MP3 without a header that says it,
    // cut-off files): the media inspector estimates it once.
    if (m_inspectedLengthMs < 0)
        m_inspectedLengthMs = inspectLength();
    return m_inspectedLengthMs;
}

qint64 PlayerSession::inspectLength() const
{
    GError *raw = nullptr;
    // Discoverer with a 5 s timeout, run synchronously on the caller's thread.
    GstRef<GstDiscoverer> discoverer(gst_discoverer_new(5 * GST_SECOND, &raw));
    ErrorRef err(raw);
    if (!discoverer)
        return 0;
    raw = nullptr;
    GstRef<GstDiscovererInfo> info(
        gst_discoverer_discover_uri(discoverer.get(), m_uri.constData(), &raw));
    ErrorRef discoverError(raw);
    if (!info)
        return 0;
    const GstClockTime duration = gst_discoverer_info_get_duration(info.get());
    return GST_CLOCK_TIME_IS_VALID(duration) ? static_cast<qint64>(duration / GST_MSECOND) : 0;
}

qint64 PlayerSession::positionMs()
{
    if (!m_pipeline)
        return 0;
    gint64 position = 0;
    // While playing, a failed or negative query gives the last seek target.
    if (!m_playing || !gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &position)
        || position < 0) {
        if (m_playing)
            return static_cast<qint64>(m_lastSeek / GST_MSECOND);
        // Paused: the position is exactly where the last seek put it, or the
        // shown frame's time after playing.
        if (gst_element_query_position(m_pipeline.get(), GST_FORMAT_TIME, &position)
            && position >= 0)
            return position / GST_MSECOND;
        return static_cast<qint64>(m_lastSeek / GST_MSECOND);
    }
    return position / GST_MSECOND;
}

GstClockTime PlayerSession::frameDuration() const
{
    // Without a stated rate a frame lasts 40 ms; otherwise fpsD/fpsN seconds, so 1001/30000 gives
    // about 33,366,666 ns.
    if (m_fpsN <= 0)
        return GST_SECOND / 25;
    return gst_util_uint64_scale(GST_SECOND, m_fpsD, m_fpsN);
}

void PlayerSession::seekTo(GstClockTime time)
{
    if (!m_pipeline)
        return;
    m_lastSeek = time;
    // Flushing and accurate, so playback lands on the exact time rather than a keyframe; only the
    // start is set.
    GstEvent *seek = gst_event_new_seek(1.0, GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
        static_cast<gint64>(time), GST_SEEK_TYPE_NONE, 0);
    // The seqnum is kept so the end that follows this seek can be recognised.
    m_seekSeqnum = gst_event_get_seqnum(seek);
    gst_element_send_event(m_pipeline.get(), seek);
    // Blocks up to kSeekTimeoutMs for the new preroll.
    gst_element_get_state(m_pipeline.get(), nullptr, nullptr, kSeekTimeoutMs * GST_MSECOND);
    // An end queued on the bus before this seek no longer counts. A marker
    // behind it tells when the queue has been worked through.
    m_atEnd = false;
    ++m_seekMarkers;
    gst_element_post_message(m_pipeline.get(),
        gst_message_new_application(
            GST_OBJECT(m_pipeline.get()), gst_structure_new_empty(kSeekMarker)));
}

void PlayerSession::seekMs(qint64 ms)
{
    // Negative times clamp to 0.
    seekTo(static_cast<GstClockTime>(std::max<qint64>(ms, 0)) * GST_MSECOND);
}

int PlayerSession::frame()
{
    if (!m_pipeline)
        return 0;
    // The shown frame's timestamp is preferred to a position query.
    const GstClockTime pts = m_frames ? m_frames->latestPts() : GST_CLOCK_TIME_NONE;
    const GstClockTime duration = frameDuration();
    // A frame cut by an exact seek carries the seek time, inside the frame.
    if (GST_CLOCK_TIME_IS_VALID(pts))
        return static_cast<int>((pts + GST_MSECOND) / duration);
    return static_cast<int>(static_cast<GstClockTime>(positionMs()) * GST_MSECOND / duration);
}

void PlayerSession::setFrame(int frame)
{
    if (!m_pipeline)
        return;
    // Aim at the middle of the frame: it is then the one shown, whatever the
    // rounding of the file's time stamps.
    const GstClockTime duration = frameDuration();
    // Frame start from the rational rate: frame 10 at 25/1 starts at 400 ms, and the seek goes to
    // 420 ms.
    const GstClockTime start = gst_util_uint64_scale(static_cast<guint64>(std::max(frame, 0)),
        GST_SECOND * m_fpsD, static_cast<guint64>(m_fpsN > 0 ? m_fpsN : 25));
    if (m_fpsN > 0) {
        seekTo(start + duration / 2);
        return;
    }
    // Without a stated rate the frames carry no duration, so a frame begun
    // before the target is never shown: aim just before its start instead.
    seekTo(start > GST_MSECOND ? start - GST_MSECOND : 0);
}

QSize PlayerSession::nativeSize() const
{
    if (m_size.isValid())
        return m_size;
    // Size from caps first, otherwise from the latest shown frame, which is empty before any
    // frame.
    return m_frames ? m_frames->latest().size() : QSize();
}

void PlayerSession::setMute(bool mute)
{
    m_mute = mute;
    if (m_pipeline)
        g_object_set(m_pipeline.get(), "mute", mute ? TRUE : FALSE, nullptr);
}

void PlayerSession::setVolume(int volume)
{
    // Stored clamped even without a pipeline; open reapplies it.
    m_volume = std::clamp(volume, 0, 100);
    if (m_pipeline)
        gst_stream_volume_set_volume(
            GST_STREAM_VOLUME(m_pipeline.get()), GST_STREAM_VOLUME_FORMAT_CUBIC, m_volume / 100.0);
}

void PlayerSession::onBusMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        // One end per play: the pipeline posts EOS again when it goes back to
        // playing while its sinks are at the end, and a stale one may still be
        // queued from before a seek.
        if (m_atEnd || GST_MESSAGE_SRC(message) != GST_OBJECT(m_pipeline.get()))
            break;
        // While seek markers are still queued, only an end carrying the last seek's seqnum counts;
        // once every marker is consumed, any end from the pipeline counts.
        if (m_seekMarkers > 0 && GST_MESSAGE_SEQNUM(message) != m_seekSeqnum)
            break;
        m_atEnd = true;
        emit endOfStream();
        break;
    case GST_MESSAGE_APPLICATION:
        // A consumed marker means every message posted before its seek has been handled.
        if (m_seekMarkers > 0
            && gst_structure_has_name(gst_message_get_structure(message), kSeekMarker))
            --m_seekMarkers;
        break;
    case GST_MESSAGE_ERROR:
        // Errors are passed on without closing the session.
        emit failed(gstutil::errorText(message));
        break;
    case GST_MESSAGE_STATE_CHANGED: {
        // Only the pipeline's own transitions count; child elements post their own.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_pipeline.get()))
            break;
        GstState oldState;
        GstState newState;
        gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
        if (newState == oldState)
            break;
        const bool playing = newState == GST_STATE_PLAYING;
        // stateChanged fires only when the playing flag flips: 2 on entering PLAYING, 1 on leaving
        // it.
        if (playing != m_playing || newState == GST_STATE_PAUSED) {
            const bool changed = playing != m_playing;
            m_playing = playing;
            if (changed)
                emit stateChanged(playing ? 2 : 1);
        }
        break;
    }
    default:
        break;
    }
}
