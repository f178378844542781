#include "FileSyncer.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>

FileSyncer::FileSyncer(const QString &fileName, int intervalMs)
    : m_fileName(fileName)
    , m_intervalMs(std::max(intervalMs, 10))
    , m_thread(&FileSyncer::run, this)
{
}

FileSyncer::~FileSyncer()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    syncOnce();
    if (m_fd >= 0)
        ::close(m_fd);
}

int FileSyncer::syncCount() const
{
    std::lock_guard lock(m_mutex);
    return m_syncs;
}

bool FileSyncer::syncOnce()
{
    // Any descriptor of the file flushes all of its dirty pages; the writer's
    // own is inside GStreamer. The file appears once the writer has started.
    if (m_fd < 0)
        m_fd = ::open(QFile::encodeName(m_fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    return ::fdatasync(m_fd) == 0;
}

void FileSyncer::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_wake.wait_for(
        lock, std::chrono::milliseconds(m_intervalMs), [this] { return m_stop; })) {
        lock.unlock();
        const bool synced = syncOnce();
        lock.lock();
        if (synced)
            ++m_syncs;
    }
}
