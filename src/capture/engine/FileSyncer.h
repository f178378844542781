#pragma once

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// Forces a file's written data onto the disk at a fixed interval from a
// thread of its own, so neither the UI nor the streaming threads wait for the
// disk. The last sync runs when it goes away.
class FileSyncer {
public:
    FileSyncer(const QString &fileName, int intervalMs);
    ~FileSyncer();
    FileSyncer(const FileSyncer &) = delete;
    FileSyncer &operator=(const FileSyncer &) = delete;

    int syncCount() const;

private:
    void run();
    bool syncOnce();

    QString m_fileName;
    int m_intervalMs;
    int m_fd = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    int m_syncs = 0;
    std::thread m_thread;
};
