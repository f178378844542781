#pragma once

#include <QString>

#include <atomic>
#include <functional>

// Copying and moving files safely: a copy is written beside its target
// under a temporary name and renamed into place, so a failure (disk full, no
// permission) never leaves a partial target behind. The target must not
// exist yet. The data is copied inside the kernel where it can be (no trip
// through our memory; a clone on filesystems that share blocks).
class FileTransfer {
public:
    using Progress = std::function<void(qint64 bytesDone)>;

    enum class Durability {
        // On the disk before the target appears: for a copy whose source is
        // deleted next (moves), so a power cut can never lose both.
        Synced,
        // Left to the system's write-back, as any file copy is: for copies
        // whose source stays where it is (imports, exports).
        Cached,
    };

    // error: a short reason on failure.
    static bool copy(const QString &from, const QString &to, QString *error,
        const Progress &progress = {}, const std::atomic<bool> *cancel = nullptr,
        Durability durability = Durability::Synced);
    // Rename when both lie on one filesystem, otherwise copy and delete the
    // source; a source that cannot be deleted leaves everything as it was.
    static bool move(const QString &from, const QString &to, QString *error);
};
