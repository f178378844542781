#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

// Names of the files the wizards make. Imports go to the media folder's day
// folder ("MM_DD_YYYY") as "i" + stamp + a suffix ("~" + source name, or
// ".avi" for recompressed videos); when that name is taken (two files of one
// name in the same second) the next free second is used, as recordings do.
class TransferNames {
public:
    // mediaFolder ends in '/'; the result too.
    static QString dayFolder(const QString &mediaFolder, const QDate &day);
    // Creates the folder with its parents; an existing folder counts.
    static bool makeFolder(const QString &folder);

    struct Name {
        QString file; // full path
        QString stamp; // "YYYYMMDDHHMMSS" of the name taken
    };
    // taken: names already handed out but not yet written.
    static Name freeName(const QString &dayFolder, const QDateTime &now, const QString &suffix,
        const QSet<QString> *taken = nullptr);

    // The library record's ID: stamp + "~" + the library file's name.
    static QString recordId(const QDateTime &now, const QString &libraryFile);

    // A file's name with its extension (as long as the source's) replaced
    // by "." + type; with no type the name stays as it is.
    static QString withType(const QString &fileName, const QString &type);
};
