/*
 * Finds the mount a path lies on and works out what kind of medium it is. of climbs to the nearest
 * existing folder, asks QStorageInfo for its mount, and passes the filesystem type, together with
 * the removable flag that Linux sysfs reports for the device, to driveTypeFor. For types above
 * NoRootFolder it also reads the volume label, and takes the UUID from the links in
 * /dev/disk/by-uuid.
 */
#include "database/MediaLocation.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {

// Climbs one parent at a time until a path exists. At the root the parent is the same as the path
// itself, and that ends the loop with an empty result.
QString existingAncestor(const QString &path)
{
    QFileInfo info(QDir::cleanPath(QDir(path).absolutePath()));
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return QString();
        info = QFileInfo(parent);
    }
    return info.absoluteFilePath();
}

// /dev/sdb1 -> the "removable" flag of the whole disk sdb.
bool isRemovableDevice(const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    const QString real = QFileInfo(device).canonicalFilePath();
    const QString name = QFileInfo(real.isEmpty() ? device : real).fileName();
    QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sysPath.isEmpty())
        return false;
    // A partition's folder lies inside its disk's folder.
    if (QFile::exists(sysPath + QStringLiteral("/partition")))
        sysPath = QFileInfo(sysPath).absolutePath();
    QFile flag(sysPath + QStringLiteral("/removable"));
    return flag.open(QIODevice::ReadOnly) && flag.readAll().trimmed() == "1";
}

QString uuidOf(const QString &device)
{
    const QString real = QFileInfo(device).canonicalFilePath();
    if (real.isEmpty())
        return QString();
    // Each link in the folder is named after a filesystem UUID; the one that resolves to the same
    // device gives the result, and an empty string means no link matched.
    QDirIterator it(QStringLiteral("/dev/disk/by-uuid"), QDir::System | QDir::Files);
    while (it.hasNext()) {
        const QString link = it.next();
        if (QFileInfo(link).canonicalFilePath() == real)
            return QFileInfo(link).fileName();
    }
    return QString();
}

} // namespace

int MediaLocation::driveTypeFor(const QString &fileSystemType, bool removableDevice)
{
    // The order of the checks matters: memory, network and optical filesystems are classified
    // before the removable flag is looked at, so only the remaining types depend on it.
    const QString fs = fileSystemType.toLower();
    if (fs == QLatin1String("tmpfs") || fs == QLatin1String("ramfs"))
        return RamDisk;
    if (fs.startsWith(QLatin1String("nfs")) || fs == QLatin1String("cifs")
        || fs == QLatin1String("smb3") || fs == QLatin1String("smbfs")
        || fs.contains(QLatin1String("sshfs")) || fs == QLatin1String("9p"))
        return Network;
    if (fs == QLatin1String("iso9660") || fs == QLatin1String("udf"))
        return CdRom;
    if (fs.isEmpty())
        return Unknown;
    return removableDevice ? Removable : Fixed;
}

MediaLocation MediaLocation::of(const QString &filePath)
{
    MediaLocation loc;
    const QString existing = existingAncestor(filePath);
    if (existing.isEmpty()) {
        loc.driveType = NoRootFolder;
        return loc;
    }
    const QStorageInfo storage(existing);
    if (!storage.isValid()) {
        loc.driveType = NoRootFolder;
        return loc;
    }
    loc.drive = storage.rootPath();
    const QString device = QString::fromLocal8Bit(storage.device());
    loc.driveType
        = driveTypeFor(QString::fromLatin1(storage.fileSystemType()), isRemovableDevice(device));
    // Unknown (0) and NoRootFolder (1) get neither a label nor a UUID.
    if (loc.driveType > NoRootFolder) {
        loc.volume = storage.name();
        loc.serial = uuidOf(device);
    }
    return loc;
}

MediaLocation MediaLocation::videoTape()
{
    MediaLocation loc;
    loc.drive = QStringLiteral("VCR");
    loc.driveType = VideoTape;
    return loc;
}

bool MediaLocation::missingFileMayBeRemoved(int driveType)
{
    return driveType == Fixed || driveType == Unknown;
}
