#pragma once

#include <QString>

// What a file's streams are, as GStreamer's discoverer reads them from the
// container (no decoding): the media type of the first video and audio
// stream and the picture size.
struct StreamCaps {
    bool ok = false;
    QString error;
    QString video; // e.g. "video/x-dv"; empty without a video stream
    int width = 0;
    int height = 0;
    QString audio; // e.g. "audio/x-raw"; empty without sound

    static StreamCaps of(const QString &fileName);
};
