/*
 * Runs GStreamer's discoverer on a local file and fills a StreamCaps from what the container
 * reports. No frames are decoded. The file name is made absolute and turned into a file URI, and
 * discovery runs synchronously with a fifteen-second limit. On success only the first video stream
 * and the first audio stream are read: the caps name of each comes from mediaType, and the video's
 * width and height come from its video info. Each failure path leaves ok false and puts GLib's
 * error message, or a fixed text, in error.
 */
#include "StreamCaps.h"

#include <QFileInfo>
#include <QUrl>

#include <gst/pbutils/pbutils.h>

namespace {

// Returns the name of the first structure in the stream's caps. It is empty when the stream has no
// caps or the caps hold no structure. The caps reference taken here is released before returning.
QString mediaType(GstDiscovererStreamInfo *stream)
{
    GstCaps *caps = gst_discoverer_stream_info_get_caps(stream);
    if (!caps)
        return {};
    const QString name = gst_caps_get_size(caps) > 0
        ? QString::fromUtf8(gst_structure_get_name(gst_caps_get_structure(caps, 0)))
        : QString();
    gst_caps_unref(caps);
    return name;
}

} // namespace

StreamCaps StreamCaps::of(const QString &fileName)
{
    StreamCaps out;
    // GStreamer is initialised here, so callers need not set it up before asking for a file's
    // caps.
    gst_init(nullptr, nullptr);
    GError *error = nullptr;
    GstDiscoverer *discoverer = gst_discoverer_new(15 * GST_SECOND, &error);
    if (!discoverer) {
        out.error = error ? QString::fromUtf8(error->message) : QStringLiteral("no discoverer");
        g_clear_error(&error);
        return out;
    }
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath()).toEncoded();
    GstDiscovererInfo *info = gst_discoverer_discover_uri(discoverer, uri.constData(), &error);
    // An info whose result is not OK counts as unreadable too, even when no GError was set; error
    // then gets the fixed text.
    if (!info || gst_discoverer_info_get_result(info) != GST_DISCOVERER_OK) {
        out.error = error ? QString::fromUtf8(error->message) : QStringLiteral("not readable");
    } else {
        out.ok = true;
        GList *videos = gst_discoverer_info_get_video_streams(info);
        if (videos) {
            auto *video = static_cast<GstDiscovererStreamInfo *>(videos->data);
            out.video = mediaType(video);
            out.width = static_cast<int>(
                gst_discoverer_video_info_get_width(GST_DISCOVERER_VIDEO_INFO(video)));
            out.height = static_cast<int>(
                gst_discoverer_video_info_get_height(GST_DISCOVERER_VIDEO_INFO(video)));
        }
        // Both lists are freed whether or not they were empty. The strings and sizes already
        // copied into out do not depend on them.
        gst_discoverer_stream_info_list_free(videos);
        GList *audios = gst_discoverer_info_get_audio_streams(info);
        if (audios)
            out.audio = mediaType(static_cast<GstDiscovererStreamInfo *>(audios->data));
        gst_discoverer_stream_info_list_free(audios);
    }
    g_clear_error(&error);
    if (info)
        gst_discoverer_info_unref(info);
    g_object_unref(discoverer);
    return out;
}
