#pragma once

#include "BroadcastServer.h"
#include "GstRef.h"

#include <atomic>
#include <mutex>
#include <set>

// The fan-out of one encoded stream: a multifdsink that writes every buffer
// to each viewer's socket. A new viewer gets the stream's header and starts
// at a key frame; a viewer that closes, errs or falls more than a few
// seconds behind is dropped (and its socket closed) without holding up the
// others.
class ViewerSink : public BroadcastOutlet {
public:
    // nullptr with a reason when the element is missing.
    static GstElement *createSink(QString *error);

    // sink: a multifdsink made by createSink (a reference is taken).
    ViewerSink(GstElement *sink, const QByteArray &contentType);
    ~ViewerSink() override;
    ViewerSink(const ViewerSink &) = delete;
    ViewerSink &operator=(const ViewerSink &) = delete;

    QByteArray contentType() const override { return m_contentType; }
    bool addViewer(int socket) override;
    int viewerCount() const override { return m_count.load(); }

    // Closes the sockets the sink still holds (after it has stopped).
    void closeAll();

private:
    static void onRemoved(GstElement *sink, gint fd, gpointer self);
    void removed(int fd);

    GstRef<GstElement> m_sink;
    QByteArray m_contentType;
    gulong m_handler = 0;
    mutable std::mutex m_mutex;
    std::set<int> m_sockets;
    std::atomic<int> m_count { 0 };
};
