/*
 * Describes the Windows Media encoding settings that are offered: a fixed list of named profiles,
 * a default profile, and profiles read from .prx XML text. parse goes through the XML elements in
 * order and remembers the type of the last stream-config element it saw. A later format element
 * fills in audio or video fields only if it matches that type. After reading, parse rejects
 * profiles it cannot use and fills in default audio values.
 */
#include "WmProfile.h"

#include <QXmlStreamReader>

namespace {

WmProfile make(
    const char *name, int w, int h, int videoBitrate, int audioBitrate, int rate, int channels)
{
    WmProfile p;
    p.name = QString::fromUtf8(name);
    p.width = w;
    p.height = h;
    p.videoBitrate = videoBitrate;
    p.audioBitrate = audioBitrate;
    p.audioRate = rate;
    p.audioChannels = channels;
    return p;
}

// Names are compared without regard to case. A missing attribute, or one that is not a number,
// gives 0.
int intAttribute(const QXmlStreamAttributes &a, const char *name)
{
    for (const QXmlStreamAttribute &attr : a) {
        if (attr.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return attr.value().toInt();
    }
    return 0;
}

QString stringAttribute(const QXmlStreamAttributes &a, const char *name)
{
    for (const QXmlStreamAttribute &attr : a) {
        if (attr.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return attr.value().toString();
    }
    return {};
}

// Windows Media major types: "auds" and "vids" GUIDs.
bool isAudioType(const QString &majorType)
{
    return majorType.startsWith(QLatin1String("{73647561"), Qt::CaseInsensitive);
}

bool isVideoType(const QString &majorType)
{
    return majorType.startsWith(QLatin1String("{73646976"), Qt::CaseInsensitive);
}

} // namespace

const std::vector<WmProfile> &WmProfile::builtIn()
{
    // Built once on first use. A width and height of 0 mean the capture size is kept.
    static const std::vector<WmProfile> profiles = {
        make(
            "Windows Media Video 8 for Dial-up Modems (56 Kbps)", 176, 144, 40000, 16000, 22050, 1),
        make("Windows Media Video 8 for Local Area Network (384 Kbps)", 320, 240, 350000, 32000,
            32000, 2),
        make("Windows Media Video 8 for Local Area Network (768 Kbps)", 640, 480, 700000, 64000,
            44100, 2),
        make("Windows Media Video 8 for Broadband (NTSC, 1400 Kbps)", 640, 480, 1300000, 128000,
            44100, 2),
        make("Windows Media Video 8 for Color Pocket PCs (225 Kbps)", 208, 160, 190000, 32000,
            32000, 2),
        make("Windows Media Video 8 High Quality (capture size, 2 Mbps)", 0, 0, 2000000, 128000,
            44100, 2),
    };
    return profiles;
}

WmProfile WmProfile::defaultProfile()
{
    // A video bitrate of 0 leaves the choice of bitrate to the picture size.
    return make("Default Profile", 0, 0, 0, 64000, 44100, 2);
}

std::optional<WmProfile> WmProfile::parse(const QString &text, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<WmProfile> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    // Trimmed so that text before an XML declaration cannot make the reader fail.
    QXmlStreamReader xml(text.trimmed());
    WmProfile p;
    // Stream flags start as false, so only stream-config elements actually found in the text turn
    // them on.
    p.hasAudio = false;
    p.hasVideo = false;
    bool sawProfile = false;
    enum { None, Audio, Video } stream = None;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // Tags are matched in lower case, so element names may use any case.
        const QString tag = xml.name().toString().toLower();
        const QXmlStreamAttributes a = xml.attributes();
        if (tag == QLatin1String("profile")) {
            sawProfile = true;
            p.name = stringAttribute(a, "name").trimmed();
        } else if (tag == QLatin1String("streamconfig")) {
            const QString major = stringAttribute(a, "majortype");
            // A stream of any other type resets the state to None, so the format elements that
            // follow it are ignored.
            stream = isAudioType(major) ? Audio : isVideoType(major) ? Video : None;
            if (stream == Audio) {
                p.hasAudio = true;
                p.audioBitrate = intAttribute(a, "bitrate");
            } else if (stream == Video) {
                p.hasVideo = true;
                p.videoBitrate = intAttribute(a, "bitrate");
            }
        } else if (tag == QLatin1String("waveformatex") && stream == Audio) {
            p.audioChannels = intAttribute(a, "nChannels");
            p.audioRate = intAttribute(a, "nSamplesPerSec");
        } else if (tag == QLatin1String("bitmapinfoheader") && stream == Video) {
            p.width = intAttribute(a, "biwidth");
            // Uses the absolute value because a negative bitmap height is valid and means a
            // top-down image.
            p.height = std::abs(intAttribute(a, "biheight"));
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("The profile is not valid XML: %1").arg(xml.errorString()));
    if (!sawProfile)
        return fail(QStringLiteral("The text is not a Windows Media profile."));
    if (p.name.isEmpty())
        return fail(QStringLiteral("The profile has no name."));
    if (!p.hasAudio && !p.hasVideo)
        return fail(QStringLiteral("The profile has no audio or video stream."));
    // Width and height must both be 0 (keep the capture size) or both be non-zero, and neither may
    // exceed 4096. So 320×0 is rejected.
    if (p.width < 0 || p.height < 0 || p.width > 4096 || p.height > 4096
        || (p.width == 0) != (p.height == 0))
        return fail(QStringLiteral("The profile's frame size is not usable."));
    // Out-of-range audio values are replaced rather than rejected. For example, 6 channels becomes
    // 2 and 96000 Hz becomes 44100. The video bitrate is left as read, and 0 is allowed.
    if (p.hasAudio) {
        if (p.audioChannels < 1 || p.audioChannels > 2)
            p.audioChannels = 2;
        if (p.audioRate < 8000 || p.audioRate > 48000)
            p.audioRate = 44100;
        if (p.audioBitrate <= 0)
            p.audioBitrate = 64000;
    }
    return p;
}
