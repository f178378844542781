#pragma once

#include <QString>

#include <gst/gst.h>

#include <vector>

struct CodecInfo {
    QString name; // what the user sees
    QString factory; // GStreamer element factory
};

// The installed video and audio encoders whose output the AVI container
// accepts, with names a user recognises, in a stable order (known codecs in a
// fixed order first, other usable ones after them by name).
class CodecCatalog {
public:
    CodecCatalog();

    const std::vector<CodecInfo> &videoCodecs() const { return m_video; }
    const std::vector<CodecInfo> &audioCodecs() const { return m_audio; }
    const CodecInfo *video(int index) const;
    const CodecInfo *audio(int index) const;

    // Sets the encoder's quality controls from a 0..100 quality for the given
    // picture (video) or ignores the picture (audio).
    static void configureVideoEncoder(
        GstElement *encoder, int quality, int width, int height, int fps);
    static void configureAudioEncoder(GstElement *encoder, int quality);

private:
    static std::vector<CodecInfo> scan(
        const char *muxPadTemplate, GstElementFactoryListType type, bool video);

    std::vector<CodecInfo> m_video;
    std::vector<CodecInfo> m_audio;
};
