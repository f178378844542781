/*
 * Re-encodes one media file into a new recording file on a worker thread. discover() first asks
 * the GStreamer discoverer for the source's streams, picture size and rate. run() then builds a
 * RecordBin from the caller's spec with those facts written over it, and feeds it from a
 * uridecodebin whose pads linkDecoded() attaches as they appear; video passes through videorate
 * and a fixed-rate capsfilter. The worker polls the bus until end of stream, an error,
 * cancellation or a time limit, then reports through report(). report() queues finished() onto the
 * object's own thread and clears m_running there.
 */
#include "Recompressor.h"

#include "GstUtil.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <gst/pbutils/pbutils.h>

namespace {

// Filled by discover(); run() copies these facts into the RecordSpec and uses duration for the
// time limit.
struct SourceInfo {
    bool video = false;
    bool audio = false;
    int width = 0;
    int height = 0;
    int fps = 25; // the stream's own rate, or 25 when it states none
    GstClockTime duration = 0;
};

// Where the decoded streams go: the video through a rate converter, so that
// streams without a fixed frame rate get one the writer can state.
struct Targets {
    // Sink pad of the videorate element, or null when the source has no picture.
    GstPad *video = nullptr;
    // The record bin's audio pad, or null when that bin was built without audio.
    GstPad *audio = nullptr;
};

// Blocks for as long as the discoverer takes, which is bounded by its 20 second timeout. It uses
// only the first video stream and notes whether any audio stream exists. It fails when there is
// neither.
bool discover(const QString &uri, SourceInfo *info, QString *error)
{
    GError *raw = nullptr;
    GstDiscoverer *d = gst_discoverer_new(20 * GST_SECOND, &raw);
    // Takes ownership of any GError from creating the discoverer.
    ErrorRef err(raw);
    if (!d) {
        if (error)
            *error = QStringLiteral("The media inspector is not available.");
        return false;
    }
    GstRef<GstDiscoverer> discoverer(d);
    // GError out-parameters must be null on entry; the first error is already owned by err, so the
    // slot is cleared for the second call.
    raw = nullptr;
    GstDiscovererInfo *rawInfo
        = gst_discoverer_discover_uri(discoverer.get(), uri.toUtf8().constData(), &raw);
    ErrorRef discoverError(raw);
    GstRef<GstDiscovererInfo> result(rawInfo);
    // Any result other than OK fails, including a timeout. The discoverer's own message is used
    // when it gave one.
    if (!result || gst_discoverer_info_get_result(result.get()) != GST_DISCOVERER_OK) {
        if (error)
            *error = discoverError ? QString::fromUtf8(discoverError->message)
                                   : QStringLiteral("The source cannot be decoded.");
        return false;
    }
    info->duration = gst_discoverer_info_get_duration(result.get());
    GList *videos = gst_discoverer_info_get_video_streams(result.get());
    if (videos) {
        auto *v = GST_DISCOVERER_VIDEO_INFO(videos->data);
        info->video = true;
        info->width = static_cast<int>(gst_discoverer_video_info_get_width(v));
        info->height = static_cast<int>(gst_discoverer_video_info_get_height(v));
        const guint n = gst_discoverer_video_info_get_framerate_num(v);
        const guint dn = gst_discoverer_video_info_get_framerate_denom(v);
        if (n > 0 && dn > 0)
            info->fps = static_cast<int>((n + dn / 2) / dn);
    }
    gst_discoverer_stream_info_list_free(videos);
    GList *audios = gst_discoverer_info_get_audio_streams(result.get());
    info->audio = audios != nullptr;
    gst_discoverer_stream_info_list_free(audios);
    if (!info->video && !info->audio) {
        if (error)
            *error = QStringLiteral("The source has no picture or sound.");
        return false;
    }
    return true;
}

// Runs on a streaming thread for each pad the decoder adds, and picks a target by the caps'
// media-type prefix. Only the first video pad and the first audio pad are linked; a later pad of
// the same kind finds its target already linked and stays unlinked.
void linkDecoded(GstElement *, GstPad *pad, gpointer data)
{
    auto *targets = static_cast<Targets *>(data);
    CapsRef caps(gst_pad_get_current_caps(pad));
    // A newly added pad may not have fixed caps yet, so this falls back to the caps it could
    // produce.
    if (!caps)
        caps.reset(gst_pad_query_caps(pad, nullptr));
    const gchar *name = gst_structure_get_name(gst_caps_get_structure(caps.get(), 0));
    GstPad *target = nullptr;
    if (g_str_has_prefix(name, "video/"))
        target = targets->video;
    else if (g_str_has_prefix(name, "audio/"))
        target = targets->audio;
    if (target && !gst_pad_is_linked(target))
        gst_pad_link(pad, target);
}

// The recorder's queues hold seconds of pictures to ride out a slow disk
// while a camera keeps sending. A file waits for the encoder instead, so a
// few buffers are enough: deeper queues only let the decoder run ahead into
// fresh memory (hundreds of megabytes for a large picture size).
void shortenQueues(GstElement *bin)
{
    // Recurses into nested bins, so queues inside the video and audio branches are all reached.
    GstIterator *it = gst_bin_iterate_recurse(GST_BIN(bin));
    GValue item = G_VALUE_INIT;
    while (gst_iterator_next(it, &item) == GST_ITERATOR_OK) {
        auto *element = GST_ELEMENT(g_value_get_object(&item));
        GstElementFactory *factory = gst_element_get_factory(element);
        // Matched by factory name, so every queue is caught whatever its instance name.
        if (factory && g_str_equal(GST_OBJECT_NAME(factory), "queue"))
            g_object_set(element, "max-size-buffers", 4u, "max-size-bytes", 0u, "max-size-time",
                static_cast<guint64>(0), nullptr);
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(it);
}

// A file waits for the encoder, so the recorder's queue in front of it buys
// nothing here: the decoder's own thread (decodebin gives each stream one)
// can encode the picture it has just made. Handing every picture through a
// queue to another thread costs about a tenth more CPU (wake-ups, and the
// picture read cold on the other core). False when the pads cannot be
// relinked; a bin without that queue is left as it is.
bool encodeOnDecoderThread(RecordBin &bin)
{
    // The video pad is a ghost whose target is the first element of the branch. RecordBin's
    // branches begin with a queue, which is the case handled here.
    auto *entry = GST_GHOST_PAD(bin.videoPad());
    GstRef<GstPad> queueSink(gst_ghost_pad_get_target(entry));
    GstRef<GstElement> queue(queueSink ? gst_pad_get_parent_element(queueSink.get()) : nullptr);
    GstElementFactory *factory = queue ? gst_element_get_factory(queue.get()) : nullptr;
    if (!factory || !g_str_equal(GST_OBJECT_NAME(factory), "queue"))
        return true;
    GstRef<GstPad> queueSrc(gst_element_get_static_pad(queue.get(), "src"));
    GstRef<GstPad> next(gst_pad_get_peer(queueSrc.get()));
    // The queue's source pad is unlinked first, because the next pad can have only one peer before
    // the ghost pad is pointed at it.
    if (!next || !gst_pad_unlink(queueSrc.get(), next.get()))
        return false;
    if (!gst_ghost_pad_set_target(entry, next.get()))
        return false;
    // Removing the queue from the record bin that holds it releases the bin's reference to it.
    return gst_bin_remove(GST_BIN(GST_OBJECT_PARENT(queue.get())), queue.get());
}

} // namespace

Recompressor::Recompressor(QObject *parent)
    : QObject(parent)
{
}

Recompressor::~Recompressor()
{
    // Makes the bus loop in run() stop at its next 200 ms poll, so the join waits at most about
    // that long after a message.
    m_cancel = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool Recompressor::start(const QString &source, const QString &destination, const RecordSpec &spec)
{
    // m_running is cleared only when report()'s queued call runs on the Qt thread, so a second
    // start() before finished() is refused.
    if (m_running)
        return false;
    // A thread that has already returned still has to be joined before a new std::thread is
    // assigned, because assigning over a joinable thread calls std::terminate.
    if (m_thread.joinable())
        m_thread.join();
    m_running = true;
    m_cancel = false;
    m_thread = std::thread(&Recompressor::run, this, source, destination, spec);
    return true;
}

void Recompressor::report(bool ok, const QString &error)
{
    // The lambda runs on this object's thread; m_running is cleared before emitting, so a slot on
    // finished() can call start() again.
    QMetaObject::invokeMethod(
        this,
        [this, ok, error] {
            m_running = false;
            emit finished(ok, error);
        },
        Qt::QueuedConnection);
}

void Recompressor::run(QString source, QString destination, RecordSpec spec)
{
    QString error;
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile()) {
        report(false, QStringLiteral("The source file \"%1\" does not exist.").arg(source));
        return;
    }
    GError *raw = nullptr;
    GStringRef uri(
        gst_filename_to_uri(QFile::encodeName(sourceInfo.absoluteFilePath()).constData(), &raw));
    ErrorRef uriError(raw);
    SourceInfo info;
    if (!uri || !discover(QString::fromUtf8(uri.get()), &info, &error)) {
        report(false, error);
        return;
    }
    // The file name, the container and the streams come from the source and destination. Only the
    // codecs and quality are kept from the caller's spec.
    spec.fileName = destination;
    spec.wmv = false;
    spec.withVideo = info.video;
    spec.withAudio = info.audio;
    spec.width = info.width;
    spec.height = info.height;
    spec.fps = info.fps;
    std::unique_ptr<RecordBin> bin = RecordBin::create(spec, &error);
    GstElement *decode = gstutil::make("uridecodebin", &error);
    if (!bin || !decode) {
        // Sinking and then unreffing destroys the floating element, which no bin owns yet.
        if (decode)
            gst_object_unref(gst_object_ref_sink(decode));
        report(false, error);
        return;
    }
    // The queues are shortened before the video queue is taken out, so only the audio and the
    // remaining queues are affected by the four-buffer limit.
    shortenQueues(bin->bin());
    if (info.video && !encodeOnDecoderThread(*bin)) {
        gst_object_unref(gst_object_ref_sink(decode));
        report(false, QStringLiteral("The picture cannot be recompressed."));
        return;
    }
    GstRef<GstElement> pipeline = gstAdopt(gst_pipeline_new("recompress"));
    g_object_set(decode, "uri", uri.get(), nullptr);
    // The pipeline takes ownership of the decoder. The record bin stays referenced by the
    // RecordBin as well, which is why bin is reset only after the pipeline.
    gst_bin_add_many(GST_BIN(pipeline.get()), decode, bin->bin(), nullptr);
    Targets targets;
    targets.audio = bin->audioPad();
    GstRef<GstPad> rateSink;
    if (info.video) {
        GstElement *rate = gstutil::make("videorate", &error);
        GstElement *filter = gstutil::make("capsfilter", &error);
        if (!rate || !filter) {
            for (GstElement *e : { rate, filter })
                if (e)
                    gst_object_unref(gst_object_ref_sink(e));
            report(false, error);
            return;
        }
        CapsRef rateCaps(gst_caps_from_string(
            QStringLiteral("video/x-raw,framerate=%1/1").arg(info.fps).toUtf8().constData()));
        g_object_set(filter, "caps", rateCaps.get(), nullptr);
        gst_bin_add_many(GST_BIN(pipeline.get()), rate, filter, nullptr);
        GstRef<GstPad> filterSrc(gst_element_get_static_pad(filter, "src"));
        // The chain is videorate → capsfilter → the record bin's video pad, which leaves only the
        // videorate sink for the decoder to link to.
        if (!gst_element_link(rate, filter)
            || gst_pad_link(filterSrc.get(), bin->videoPad()) != GST_PAD_LINK_OK) {
            report(false, QStringLiteral("The picture cannot be recompressed."));
            return;
        }
        // Holds a reference while linkDecoded uses the raw pointer stored in targets.
        rateSink.reset(gst_element_get_static_pad(rate, "sink"));
        targets.video = rateSink.get();
    }
    // targets lives on this thread's stack. After this point no path returns before the pipeline
    // is set to NULL, so no pad-added call can outlive it.
    g_signal_connect(decode, "pad-added", G_CALLBACK(linkDecoded), &targets);

    bool ok = false;
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        error = QStringLiteral("The source cannot be decoded.");
    } else {
        // Generous but bounded: ten times the length plus a minute.
        const gint64 limitMs = 60000 + static_cast<gint64>(info.duration / GST_MSECOND) * 10;
        gint64 waitedMs = 0;
        GstRef<GstBus> bus(gst_element_get_bus(pipeline.get()));
        while (!m_cancel && waitedMs < limitMs) {
            MessageRef msg(gst_bus_timed_pop_filtered(bus.get(), 200 * GST_MSECOND,
                static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
            // Counts poll slices rather than measured time; a message that arrives early still
            // adds a full 200 ms before the loop breaks.
            waitedMs += 200;
            if (!msg)
                continue;
            if (GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_EOS)
                ok = true;
            else
                error = gstutil::errorText(msg.get());
            break;
        }
        // With no EOS and no error message, the loop ended either by cancellation or by the time
        // limit.
        if (!ok && error.isEmpty())
            error = m_cancel ? QStringLiteral("The recompression was cancelled.")
                             : QStringLiteral("The recompression took too long.");
    }
    // The pipeline goes to NULL before the references drop, which stops the streaming threads and
    // so ends any pad-added calls.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    pipeline.reset();
    bin.reset();
    if (!ok)
        QFile::remove(destination);
    report(ok, error);
}
