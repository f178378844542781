#pragma once

#include <QString>
#include <QStringList>

// The video and the picture library are twins; this says what differs.
enum class LibraryKind { Video, Picture };

struct LibraryTraits {
    LibraryKind kind;
    QString table; // "V_Lib" / "I_Lib"
    QString workingTreeFile; // in the database folder
    QString defaultTreeFile; // in the program folder
    int userImage; // icons of categories the user adds
    int userStateImage;
    QStringList defaultCategories; // children of " ALL CATEGORIES" in the built-in tree
    QString thumbnailField; // "MinFrame" / "Thumbnail"
    QString nothingToDeleteMessage;

    static const LibraryTraits &of(LibraryKind kind);
};
