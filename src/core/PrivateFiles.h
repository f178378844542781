#pragma once

#include <QString>

// Files and folders the program makes are the user's alone: new files are
// created 0600 and new folders 0700. Files and folders that exist keep the
// permissions they have.
class PrivateFiles {
public:
    // Makes path and any missing parent folders, each new one 0700.
    static bool makeFolders(const QString &path);
    // Creates an empty file 0600; false when it exists or cannot be made.
    static bool createEmpty(const QString &path);
};
