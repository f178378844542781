#pragma once

#include "GstRef.h"
#include "ViewerSink.h"
#include "WmProfile.h"

#include <QString>

#include <memory>

// What a webcast is encoded with.
struct BroadcastSpec {
    WmProfile profile;
    int width = 320; // of the pictures that come in; the profile may scale
    int height = 240;
    int fps = 30;
    bool withAudio = true;
    // Drops pictures and sound when the encoder falls behind, so that a live
    // source and its preview are never held up.
    bool live = true;
    // A Windows Media copy written while broadcasting ("" none).
    QString copyFile;
};

// The encoding side of a webcast, one GStreamer bin with a raw "video" and
// (with sound) "audio" sink pad. Pictures and sound are encoded once to
// Windows Media (WMV and WMA in ASF, from the profile) and fanned out to
// every viewer; the same encoded streams go into the local copy. A second,
// browser-friendly stream (WebM: VP8 and Vorbis) is encoded from the same
// input once its first viewer asks for it.
class BroadcastStream {
public:
    static std::unique_ptr<BroadcastStream> create(const BroadcastSpec &spec, QString *error);
    // Makes what leaves pad (a tee's output that joins a running stream)
    // start at time 0 from the running time start; earlier data is dropped.
    static void startAt(GstPad *pad, GstClockTime start);
    ~BroadcastStream();
    BroadcastStream(const BroadcastStream &) = delete;
    BroadcastStream &operator=(const BroadcastStream &) = delete;

    GstElement *bin() const { return m_bin.get(); }
    GstPad *videoPad() const { return m_videoPad.get(); }
    GstPad *audioPad() const { return m_audioPad.get(); }
    const BroadcastSpec &spec() const { return m_spec; }

    ViewerSink &asf() const { return *m_asf; }
    // The browser stream, built on first use while the bin runs (nullptr
    // with a reason when it cannot be). runningTime: the bin's running time now.
    ViewerSink *webm(GstClockTime runningTime, QString *error);
    int viewerCount() const;

    // Whether the local copy's file writer has seen the end of the stream.
    bool waitCopyFinished(int timeoutMs) const;
    // Closes the viewers' sockets; call once the bin has stopped.
    void closeViewers();

private:
    BroadcastStream() = default;
    bool build(const BroadcastSpec &spec, QString *error);
    GstElement *rawVideo(QString *error);
    GstElement *rawAudio(QString *error);
    bool buildAsf(GstElement *videoTee, GstElement *audioTee, QString *error);
    GstElement *encodedTee(GstElement *rawTee, bool video, QString *error);
    bool buildWebm(GstClockTime runningTime, QString *error);

    struct CopyDone;

    BroadcastSpec m_spec;
    GstRef<GstElement> m_bin;
    GstRef<GstPad> m_videoPad;
    GstRef<GstPad> m_audioPad;
    GstElement *m_rawVideoTee = nullptr;
    GstElement *m_rawAudioTee = nullptr;
    std::unique_ptr<ViewerSink> m_asf;
    std::unique_ptr<ViewerSink> m_webm;
    bool m_webmFailed = false;
    std::shared_ptr<CopyDone> m_copyDone;
};
