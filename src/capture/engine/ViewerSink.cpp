#include "ViewerSink.h"

#include "GstUtil.h"

#include <unistd.h>

namespace {
// GstMultiHandleSink enums.
constexpr int kSyncLatestKeyframe = 2;
constexpr int kRecoverKeyframe = 3;
// A viewer this many buffers behind (several seconds of stream) is moved on
// to the latest key frame, and dropped at the hard limit. Counted in buffers,
// which costs nothing per buffer, where counting time would.
constexpr int kSoftMaxBuffers = 150;
constexpr int kMaxBuffers = 600;
} // namespace

GstElement *ViewerSink::createSink(QString *error)
{
    GstElement *sink = gstutil::make("multifdsink", error);
    if (!sink)
        return nullptr;
    // Live: no waiting for the clock or for a first buffer.
    g_object_set(sink, "sync", FALSE, "async", FALSE, "qos", FALSE, "sync-method",
        kSyncLatestKeyframe, "recover-policy", kRecoverKeyframe, "unit-format", GST_FORMAT_BUFFERS,
        "units-soft-max", static_cast<gint64>(kSoftMaxBuffers), "units-max",
        static_cast<gint64>(kMaxBuffers), nullptr);
    return sink;
}

ViewerSink::ViewerSink(GstElement *sink, const QByteArray &contentType)
    : m_sink(gstShare(sink))
    , m_contentType(contentType)
{
    m_handler
        = g_signal_connect(sink, "client-fd-removed", G_CALLBACK(&ViewerSink::onRemoved), this);
}

ViewerSink::~ViewerSink()
{
    g_signal_handler_disconnect(m_sink.get(), m_handler);
    closeAll();
}

bool ViewerSink::addViewer(int socket)
{
    {
        std::lock_guard lock(m_mutex);
        m_sockets.insert(socket);
        ++m_count;
    }
    g_signal_emit_by_name(m_sink.get(), "add", socket);
    return true;
}

void ViewerSink::onRemoved(GstElement *, gint fd, gpointer self)
{
    static_cast<ViewerSink *>(self)->removed(fd);
}

void ViewerSink::removed(int fd)
{
    // The sink is done with the socket: it is ours to close.
    std::lock_guard lock(m_mutex);
    if (m_sockets.erase(fd) == 0)
        return;
    --m_count;
    ::close(fd);
}

void ViewerSink::closeAll()
{
    std::lock_guard lock(m_mutex);
    for (int fd : m_sockets)
        ::close(fd);
    m_sockets.clear();
    m_count = 0;
}
