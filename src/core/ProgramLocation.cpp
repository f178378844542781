/*
 * Chooses the program folder and the media defaults for one run and, for an installed program,
 * builds the per-user folder from the shipped files. resolve tries the folder option or
 * environment first, then a marker file beside the executable, then the installed layout. Only the
 * installed layout sets the shipped, video and picture fields. prepare works on a resolved
 * location: it copies the shipped tree into a temporary sibling folder and then renames that
 * folder into place.
 */
#include "core/ProgramLocation.h"

#include "core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifndef FW_SHIPPED_FROM_EXECUTABLE
// Relative to the executable's folder: "/usr/lib/framewarden" joined with this and cleaned gives
// "/usr/share/framewarden".
#define FW_SHIPPED_FROM_EXECUTABLE "../../share/framewarden"
#endif

namespace {

#define S QStringLiteral

// The file every program folder holds; its presence tells a program folder
// from any other folder.
const QString kMarker = S("System.dat");

QString userFolder(QStandardPaths::StandardLocation where, const QString &fallback)
{
    QString base = QStandardPaths::writableLocation(where);
    // When the platform reports no standard location, a folder under home is used instead, for
    // example "~/Videos/Framewarden".
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1Char('/') + fallback;
    return QDir::cleanPath(base + S("/Framewarden"));
}

// Copies every file and folder under `from` into `to` (which exists). The
// copies belong to the user and are writable by the user only.
bool copyInto(const QString &from, const QString &to, QString *error)
{
    const QDir source(from);
    QDirIterator it(
        from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // relativeFilePath keeps the source's subfolder layout, so "from/a/b.ini" lands at
        // "to/a/b.ini".
        const QString target = to + QLatin1Char('/') + source.relativeFilePath(path);
        if (info.isDir()) {
            if (!QDir().mkpath(target)) {
                *error = S("cannot make the folder '%1'").arg(target);
                return false;
            }
            continue;
        }
        QFile file(path);
        if (!file.copy(target)) {
            *error = S("cannot copy '%1' to '%2': %3").arg(path, target, file.errorString());
            return false;
        }
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return true;
}

} // namespace

QString ProgramLocation::installedShippedFolder(const QString &executableDir)
{
    // A marker beside the executable means a build tree or an unpacked folder, which is used in
    // place.
    if (QFileInfo::exists(QDir(executableDir).filePath(kMarker)))
        return {};
    const QString shipped
        = QDir::cleanPath(executableDir + QLatin1Char('/') + S(FW_SHIPPED_FROM_EXECUTABLE));
    if (!QFileInfo::exists(QDir(shipped).filePath(kMarker)))
        return {};
    return ProgramFolder::withSeparator(shipped);
}

QString ProgramLocation::perUserFolder()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + S("/.local/share");
    return ProgramFolder::withSeparator(base + S("/framewarden"));
}

ProgramLocation ProgramLocation::resolve(const QStringList &arguments, const QString &executableDir)
{
    ProgramLocation where;
    const QString chosen = ProgramFolder::overridden(arguments);
    if (!chosen.isEmpty()) {
        where.m_folder = ProgramFolder::withSeparator(chosen);
        return where;
    }
    where.m_shipped = installedShippedFolder(executableDir);
    if (where.m_shipped.isEmpty()) {
        where.m_folder = ProgramFolder::withSeparator(executableDir);
        return where;
    }
    where.m_folder = perUserFolder();
    where.m_video = userFolder(QStandardPaths::MoviesLocation, S("Videos"));
    where.m_image = userFolder(QStandardPaths::PicturesLocation, S("Pictures"));
    return where;
}

bool ProgramLocation::prepare(QString *error) const
{
    QString ignored;
    if (!error)
        error = &ignored;
    // Only a per-user location is ever built here; every other location returns true at once.
    if (!isPerUser() || QFileInfo::exists(m_folder))
        return true;

    const QString target = QDir::cleanPath(m_folder);
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent)) {
        *error = S("cannot make the folder '%1'").arg(parent);
        return false;
    }
    // Built beside the final place and renamed into it, so an interrupted
    // first run leaves no half-made program folder behind.
    QTemporaryDir building(parent + S("/.framewarden-new-XXXXXX"));
    if (!building.isValid()) {
        *error = building.errorString();
        return false;
    }
    if (!copyInto(QDir::cleanPath(m_shipped), building.path(), error))
        return false;
    if (std::rename(
            QFile::encodeName(building.path()).constData(), QFile::encodeName(target).constData())
        != 0) {
        // errno is saved before the QFileInfo call below can overwrite it.
        const int code = errno;
        // Another start made it at the same moment: use that one.
        if (QFileInfo::exists(QDir(target).filePath(kMarker)))
            return true;
        *error = S("cannot rename '%1' to '%2': %3")
                     .arg(building.path(), target, QString::fromLocal8Bit(std::strerror(code)));
        return false;
    }
    // Auto-removal is turned off once the folder has its final name, so the destructor leaves the
    // result alone.
    building.setAutoRemove(false);
    return true;
}
