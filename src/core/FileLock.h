#pragma once

#include <QString>

// An exclusive lock on a file, held by the kernel for as long as this object
// keeps the file open. A process that dies, however it dies, lets go of it at
// once, so a lock can never be left stale and nothing has to guess from
// process numbers whether its holder still runs.
class FileLock {
public:
    enum class Result {
        Locked, // we hold the lock now
        Held, // another open of the file holds it
        Failed, // the file cannot be opened or locked (errorText)
    };

    explicit FileLock(QString path);
    ~FileLock();
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    Result tryLock();
    void unlock();
    bool isLocked() const { return m_fd >= 0; }
    QString errorText() const { return m_error; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
