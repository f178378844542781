#pragma once

#include <QString>

// Where a media file lies: the mount point it is on (DRIVE), the kind of
// medium (DRIVETYPE), the volume label (VOL) and the filesystem UUID
// (DISCSN). VOL and DISCSN are filled only for types above 1.
struct MediaLocation {
    enum DriveType {
        Unknown = 0,
        NoRootFolder = 1,
        Removable = 2,
        Fixed = 3,
        Network = 4,
        CdRom = 5,
        RamDisk = 6,
        VideoTape = 99
    };

    QString drive;
    int driveType = Unknown;
    QString volume;
    QString serial;

    // The location of a file (or of the nearest existing folder above it).
    static MediaLocation of(const QString &filePath);
    // Tape items recorded from a camcorder.
    static MediaLocation videoTape();

    // Drive type for a filesystem type and whether its block device is
    // removable.
    static int driveTypeFor(const QString &fileSystemType, bool removableDevice);
    // A record whose file is missing may be dropped from the catalogue only
    // when it lay on a fixed disk or an unknown drive, and is not a tape item.
    static bool missingFileMayBeRemoved(int driveType);
};
