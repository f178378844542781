/*
 * Decodes a recording through decodebin into fakesinks whose probes gather the span of buffer
 * times and the picture size, and rebuilds cut-off AVI files by remuxing them with avidemux and
 * avimux into a hidden file beside the original. aviNeedsIndex walks the RIFF chunks itself.
 * rebuildAviIndex decodes before and after the remux and swaps the files only when both decode to
 * within kSameLengthMs and the new one has an index, syncing the new file before the rename and
 * the directory after it.
 */
#include "RecordingRepair.h"

#include "GstUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <gst/video/video.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

using gstutil::make;

namespace {

// What the decode's streaming threads gather.
struct DecodeState {
    // Guards every field below, since a probe on each decoded pad may write them from its own
    // streaming thread.
    std::mutex mutex;
    // Stays NONE until a buffer with a valid PTS arrives, and decode() then reports no length.
    GstClockTime first = GST_CLOCK_TIME_NONE;
    GstClockTime end = 0;
    int width = 0;
    int height = 0;
    bool any = false;
};

GstPadProbeReturn countBuffer(GstPad *pad, GstPadProbeInfo *info, gpointer data)
{
    auto *state = static_cast<DecodeState *>(data);
    GstBuffer *buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    std::lock_guard lock(state->mutex);
    // Set before the PTS check, so a stream of untimed buffers still counts as decoding.
    state->any = true;
    if (!GST_CLOCK_TIME_IS_VALID(pts))
        return GST_PAD_PROBE_OK;
    // The end is the PTS plus the duration when known: a last buffer at 9.96 s lasting 40 ms ends
    // at 10.00 s.
    GstClockTime end = pts;
    if (GST_BUFFER_DURATION_IS_VALID(buffer))
        end += GST_BUFFER_DURATION(buffer);
    if (!GST_CLOCK_TIME_IS_VALID(state->first) || pts < state->first)
        state->first = pts;
    state->end = std::max(state->end, end);
    // Only the first buffer with readable video caps sets the size; audio pads fail
    // gst_video_info_from_caps and leave it at 0.
    if (state->width == 0) {
        CapsRef caps(gst_pad_get_current_caps(pad));
        GstVideoInfo video;
        if (caps && gst_video_info_from_caps(&video, caps.get())) {
            state->width = video.width;
            state->height = video.height;
        }
    }
    return GST_PAD_PROBE_OK;
}

void attachSink(GstElement *decode, GstPad *pad, gpointer data)
{
    // gst_element_get_parent returns a new reference, which owner drops on return.
    GstElement *pipeline = GST_ELEMENT(gst_element_get_parent(decode));
    GstRef<GstElement> owner(pipeline);
    GstElement *sink = gst_element_factory_make("fakesink", nullptr);
    if (!sink || !pipeline)
        return;
    // Without sync the sink takes buffers as fast as they decode; without async it does not make
    // the already playing pipeline wait for it to preroll.
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(pipeline), sink);
    // Pads appear while the pipeline is already changing state, so the new sink must be brought up
    // to the pipeline's state.
    gst_element_sync_state_with_parent(sink);
    GstRef<GstPad> sinkPad(gst_element_get_static_pad(sink, "sink"));
    // The probe goes on before the link so that no buffer passes uncounted.
    gst_pad_add_probe(sinkPad.get(), GST_PAD_PROBE_TYPE_BUFFER, countBuffer, data, nullptr);
    gst_pad_link(pad, sinkPad.get());
}

// Waits for the end or an error; false on timeout. The error text, if any,
// goes to error.
bool waitForEnd(GstElement *pipeline, qint64 timeoutMs, QString *error)
{
    GstRef<GstBus> bus(gst_element_get_bus(pipeline));
    MessageRef msg(
        gst_bus_timed_pop_filtered(bus.get(), static_cast<GstClockTime>(timeoutMs) * GST_MSECOND,
            static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR)));
    if (!msg) {
        if (error)
            *error = QStringLiteral("The file took too long to read.");
        return false;
    }
    if (GST_MESSAGE_TYPE(msg.get()) == GST_MESSAGE_ERROR) {
        if (error)
            *error = gstutil::errorText(msg.get());
        return false;
    }
    return true;
}

qint64 timeoutFor(const QString &fileName)
{
    // Decoding runs far faster than real time; a minute plus a second per
    // ten megabytes is ample even on a busy machine.
    return 60000 + QFileInfo(fileName).size() / 10000;
}

quint32 le32(const char *p)
{
    // Reads unsigned bytes so values above 0x7F do not sign-extend; the bytes 01 02 00 00 give 1 |
    // 2 << 8 = 513.
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

void linkToMuxer(GstElement *demux, GstPad *pad, gpointer data)
{
    auto *mux = static_cast<GstElement *>(data);
    const gchar *name = GST_PAD_NAME(pad);
    // Demuxer pads named video… or audio… map to the matching muxer template; any other pad is
    // left unlinked.
    const char *templ = g_str_has_prefix(name, "video") ? "video_%u"
        : g_str_has_prefix(name, "audio")               ? "audio_%u"
                                                        : nullptr;
    if (!templ)
        return;
    GstElement *pipeline = GST_ELEMENT(gst_element_get_parent(demux));
    GstRef<GstElement> owner(pipeline);
    GstElement *queue = gst_element_factory_make("queue", nullptr);
    if (!queue || !pipeline)
        return;
    // Zero lifts the buffer and byte limits, so only ten seconds of queued data bound each stream
    // while the muxer interleaves them.
    g_object_set(queue, "max-size-buffers", 0u, "max-size-bytes", 0u, "max-size-time",
        static_cast<guint64>(10 * GST_SECOND), nullptr);
    gst_bin_add(GST_BIN(pipeline), queue);
    gst_element_sync_state_with_parent(queue);
    GstRef<GstPad> queueSink(gst_element_get_static_pad(queue, "sink"));
    GstRef<GstPad> queueSrc(gst_element_get_static_pad(queue, "src"));
    GstRef<GstPad> muxPad(gst_element_request_pad_simple(mux, templ));
    // The queue reaches the muxer before the demuxer pad is linked to the queue, so data starts to
    // flow only once the whole path exists.
    if (muxPad)
        gst_pad_link(queueSrc.get(), muxPad.get());
    gst_pad_link(pad, queueSink.get());
}

bool remuxAvi(const QString &source, const QString &target, QString *error)
{
    GstRef<GstElement> pipeline = gstAdopt(gst_pipeline_new("avi-index"));
    GstElement *src = make("filesrc", error);
    GstElement *demux = make("avidemux", error);
    GstElement *mux = make("avimux", error);
    GstElement *sink = make("filesink", error);
    if (!src || !demux || !mux || !sink) {
        // Elements not yet in a bin are floating; ref_sink then unref frees each one that was
        // made.
        for (GstElement *e : { src, demux, mux, sink })
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return false;
    }
    g_object_set(src, "location", QFile::encodeName(source).constData(), nullptr);
    g_object_set(sink, "location", QFile::encodeName(target).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), src, demux, mux, sink, nullptr);
    if (!gst_element_link(src, demux) || !gst_element_link(mux, sink)) {
        if (error)
            *error = QStringLiteral("The rewrite of the file cannot be set up.");
        return false;
    }
    // The demuxer adds its pads only after reading the headers, once the pipeline runs, so linking
    // to the muxer happens in linkToMuxer.
    g_signal_connect(demux, "pad-added", G_CALLBACK(linkToMuxer), mux);
    bool ok = gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE
        && waitForEnd(pipeline.get(), timeoutFor(source), error);
    // Back to NULL on every path after the start, which stops the elements and releases both files
    // before the target is decoded.
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    return ok;
}

bool syncToDisk(const QString &fileName)
{
    // Opens directories as well as files, which rebuildAviIndex uses to make the rename itself
    // reach the disk.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

MediaCheck RecordingRepair::decode(const QString &fileName)
{
    MediaCheck result;
    QString error;
    // A failed initialisation leaves its reason in error; with error still empty the file itself
    // is missing.
    if (!gstutil::ensureInitialised(&error) || !QFileInfo(fileName).isFile()) {
        result.error
            = error.isEmpty() ? QStringLiteral("The file \"%1\" is missing.").arg(fileName) : error;
        return result;
    }
    GstRef<GstElement> pipeline = gstAdopt(gst_pipeline_new("recording-check"));
    GstElement *src = make("filesrc", &error);
    GstElement *decode = make("decodebin", &error);
    if (!src || !decode) {
        for (GstElement *e : { src, decode })
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        result.error = error;
        return result;
    }
    g_object_set(src, "location", QFile::encodeName(fileName).constData(), nullptr);
    gst_bin_add_many(GST_BIN(pipeline.get()), src, decode, nullptr);
    gst_element_link(src, decode);
    DecodeState state;
    // state lives on this stack frame; the pipeline is set to NULL before returning, which stops
    // the streaming threads that write into it.
    g_signal_connect(decode, "pad-added", G_CALLBACK(attachSink), &state);
    if (gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        error = QStringLiteral("The file cannot be decoded.");
    else
        result.complete = waitForEnd(pipeline.get(), timeoutFor(fileName), &error);
    gst_element_set_state(pipeline.get(), GST_STATE_NULL);
    // Taken only after the pipeline is back at NULL.
    std::lock_guard lock(state.mutex);
    result.error = error;
    result.decodes = state.any;
    // The length runs from the earliest PTS to the latest end: first 0 and end 10.0 s give 10000
    // ms.
    if (state.any && GST_CLOCK_TIME_IS_VALID(state.first))
        result.lengthMs = static_cast<qint64>((state.end - state.first) / GST_MSECOND);
    result.width = state.width;
    result.height = state.height;
    return result;
}

bool RecordingRepair::aviNeedsIndex(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    char header[12];
    if (file.read(header, 12) != 12 || memcmp(header, "RIFF", 4) != 0
        || memcmp(header + 8, "AVI ", 4) != 0)
        return false;
    // A finished file states its own size and carries an idx1 chunk after
    // the movie list; a cut-off one has neither.
    const qint64 riffEnd = 8 + qint64(le32(header + 4));
    // A size field reaching past the end of the file, or leaving no room for any chunk, means the
    // header was never finished.
    if (riffEnd > file.size() || riffEnd <= 12)
        return true;
    qint64 at = 12;
    // Each top-level chunk is an 8-byte id and size followed by a payload padded to even length: a
    // size of 5 moves on by 8 + 6 = 14 bytes.
    while (at + 8 <= riffEnd) {
        char chunk[8];
        // A chunk that cannot be read inside the stated size means the file was cut off.
        if (!file.seek(at) || file.read(chunk, 8) != 8)
            return true;
        if (memcmp(chunk, "idx1", 4) == 0)
            return false;
        at += 8 + ((qint64(le32(chunk + 4)) + 1) & ~qint64(1));
    }
    return true;
}

bool RecordingRepair::rebuildAviIndex(const QString &fileName, QString *error)
{
    QString reason;
    if (!gstutil::ensureInitialised(&reason)) {
        if (error)
            *error = reason;
        return false;
    }
    const QFileInfo info(fileName);
    // The hidden temporary sits in the same directory, so the rename below swaps it into the
    // original's place.
    const QString temporary
        = info.dir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".rebuild"));
    // Clears a leftover from an earlier failed rebuild.
    QFile::remove(temporary);
    const MediaCheck before = decode(fileName);
    // The remux runs only if the original decodes, and before.lengthMs is what the rewrite must
    // match.
    bool ok = before.decodes && remuxAvi(fileName, temporary, &reason);
    if (!before.decodes)
        reason
            = before.error.isEmpty() ? QStringLiteral("The file does not decode.") : before.error;
    if (ok) {
        const MediaCheck after = decode(temporary);
        // The rewrite must decode, last within kSameLengthMs of the original (250 ms either way),
        // and carry its own idx1 chunk.
        ok = after.decodes && std::abs(after.lengthMs - before.lengthMs) <= kSameLengthMs
            && !aviNeedsIndex(temporary);
        if (!ok)
            reason = QStringLiteral("The rewritten file is %1 ms long instead of %2 ms.")
                         .arg(after.lengthMs)
                         .arg(before.lengthMs);
    }
    // The new file reaches the disk before it takes the old one's place.
    if (ok
        && (!syncToDisk(temporary)
            || std::rename(QFile::encodeName(temporary).constData(),
                   QFile::encodeName(fileName).constData())
                != 0)) {
        ok = false;
        reason = QStringLiteral("The rewritten file cannot replace the original.");
    }
    if (!ok) {
        // On every failure the original is left untouched and only the temporary is removed.
        QFile::remove(temporary);
        if (error)
            *error = reason;
        return false;
    }
    // Syncing the directory stores the rename; its result is ignored because the new file is
    // already in place.
    syncToDisk(info.absolutePath());
    return true;
}
