// Feeds arbitrary text to the Windows Media profile reader (".prx" files).
// A profile it accepts has a name, a usable frame size and sound settings.

#include "capture/engine/WmProfile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<WmProfile> profile = WmProfile::parse(text, &error);
    if (!profile) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    if (profile->width < 0 || profile->height < 0 || profile->width > 4096 || profile->height > 4096
        || profile->name.isEmpty())
        std::abort();
    if (profile->hasAudio
        && (profile->audioChannels < 1 || profile->audioChannels > 2 || profile->audioRate < 8000
            || profile->audioBitrate <= 0))
        std::abort();
    return 0;
}
