#include "capture/CaptureNames.h"

#include "database/TextForms.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

CaptureNames make(
    const QString &folder, const QDateTime &now, const QString &prefix, const QString &extension)
{
    CaptureNames n;
    n.dayFolder = withSlash(withSlash(folder) + TextForms::dayFolderName(now.date()));
    n.stamp = TextForms::stamp(now);
    n.file = n.dayFolder + prefix + n.stamp + extension;
    return n;
}

} // namespace

CaptureNames CaptureNames::recording(const QString &videoFolder, const QDateTime &now, bool wmv)
{
    return make(videoFolder, now, QStringLiteral("C"),
        wmv ? QStringLiteral(".wmv") : QStringLiteral(".avi"));
}

CaptureNames CaptureNames::frame(const QString &pictureFolder, const QDateTime &now)
{
    return make(pictureFolder, now, QStringLiteral("i"), QStringLiteral(".JPG"));
}

bool CaptureNames::makeDayFolder() const
{
    if (QFileInfo(dayFolder).isDir())
        return QFileInfo(dayFolder).isWritable();
    return QDir().mkpath(dayFolder) && QFileInfo(dayFolder).isWritable();
}
