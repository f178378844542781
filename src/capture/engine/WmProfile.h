#pragma once

#include <QString>

#include <optional>
#include <vector>

// A Windows Media profile: what a WMV recording is encoded with.
// Width/height 0 keep the capture size; bitrates are bits per second
// (video 0: chosen from the picture size).
struct WmProfile {
    QString name;
    int width = 0;
    int height = 0;
    int videoBitrate = 0;
    bool hasVideo = true;
    bool hasAudio = true;
    int audioBitrate = 64000;
    int audioRate = 44100;
    int audioChannels = 2;

    // The profiles offered by name, in a fixed order.
    static const std::vector<WmProfile> &builtIn();
    // The profile used when none is chosen.
    static WmProfile defaultProfile();
    // Reads profile XML text (.prx). Empty when the text is not a usable
    // profile; *error then says why.
    static std::optional<WmProfile> parse(const QString &text, QString *error);
};
