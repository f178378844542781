#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Copying and moving files safely: a copy is written beside its target
// under a temporary name, synced, and renamed into place, so a failure (disk
// full, no permission) never leaves a partial target behind. The target must
// not exist yet.
class FileTransfer {
public:
    using Progress = std::function<void(qint64 bytesDone)>;

    // error: a short reason on failure.
    static bool copy(const QString &from, const QString &to, QString *error,
        const Progress &progress = {}, const std::atomic<bool> *cancel = nullptr);
    // Rename when both lie on one filesystem, otherwise copy and delete the
    // source; a source that cannot be deleted leaves everything as it was.
    static bool move(const QString &from, const QString &to, QString *error);
};
