#include "capture/CaptureNames.h"

#include "database/TextForms.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

CaptureNames make(const QString &folder, const QDateTime &now, const QString &prefix,
    const QString &extension, const QStringList &takenExtensions)
{
    // A name is never used twice: a second recording or picture within the
    // same second takes the next free second instead of overwriting the
    // first one's file (and sharing its ID).
    constexpr int kMaxTries = 3600;
    CaptureNames n;
    for (int i = 0; i < kMaxTries; ++i) {
        const QDateTime at = now.addSecs(i);
        n.dayFolder = withSlash(withSlash(folder) + TextForms::dayFolderName(at.date()));
        n.stamp = TextForms::stamp(at);
        n.file = n.dayFolder + prefix + n.stamp + extension;
        const bool taken
            = std::any_of(takenExtensions.begin(), takenExtensions.end(), [&](const QString &ext) {
                  return QFileInfo::exists(n.dayFolder + prefix + n.stamp + ext);
              });
        if (!taken)
            break;
    }
    return n;
}

} // namespace

CaptureNames CaptureNames::recording(const QString &videoFolder, const QDateTime &now, bool wmv)
{
    // Both kinds share the ID space, so neither name may be taken.
    return make(videoFolder, now, QStringLiteral("C"),
        wmv ? QStringLiteral(".wmv") : QStringLiteral(".avi"),
        { QStringLiteral(".avi"), QStringLiteral(".wmv") });
}

CaptureNames CaptureNames::frame(const QString &pictureFolder, const QDateTime &now)
{
    return make(pictureFolder, now, QStringLiteral("i"), QStringLiteral(".JPG"),
        { QStringLiteral(".JPG") });
}

bool CaptureNames::makeDayFolder() const
{
    if (QFileInfo(dayFolder).isDir())
        return QFileInfo(dayFolder).isWritable();
    return QDir().mkpath(dayFolder) && QFileInfo(dayFolder).isWritable();
}
